#!/usr/bin/env bash
# tools/install-deps.sh waits while another process holds the package manager's lock, says so, goes on once
# the lock is free, gives up with advice past its limit, and never retries another failure. apt-get, dpkg and
# sudo are stand-ins on PATH: one package is missing and apt-get is "locked" for the number of calls asked.
set -euo pipefail
root=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/install-deps-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/dpkg" <<'STUB'
#!/bin/sh
[ "$2" = "xauth" ] && exit 1
exit 0
STUB
cat >"$work/bin/sudo" <<'STUB'
#!/bin/sh
exec "$@"
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
n=$(cat "$STUB_DIR/calls" 2>/dev/null || echo 0)
n=$((n + 1))
echo "$n" >"$STUB_DIR/calls"
echo "apt-get $*" >>"$STUB_DIR/log"
if [ "$n" -le "$STUB_LOCKED_CALLS" ]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
  exit 100
fi
if [ -n "${STUB_OTHER_FAILURE:-}" ]; then
  echo "E: Unable to locate package xauth" >&2
  exit 100
fi
exit 0
STUB
chmod +x "$work/bin/"*

failures=0
# name | locked calls | other failure | wait limit (s) | expected status | expected apt-get calls | text the output must hold
cases=(
  "lock free|0||300|0|2|"
  "lock held for two tries, then free|2||300|0|4|waiting (5 of 300 s)"
  "lock held past the limit|99||5|100|2|still busy after 5 s"
  "another failure is not waited for|0|yes|300|1|1|install these by hand"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name locked other limit status calls text <<<"$c"
  rm -f "$work/calls" "$work/log"
  rc=0
  out=$(PATH="$work/bin:$PATH" STUB_DIR="$work" STUB_LOCKED_CALLS="$locked" STUB_OTHER_FAILURE="$other" \
    ZEPHLIN_APT_WAIT="$limit" bash "$root/tools/install-deps.sh" 2>&1) || rc=$?
  got_calls=$(cat "$work/calls" 2>/dev/null || echo 0)
  # Any non-zero status counts as the failure asked for: apt-get's own status is passed on.
  ok=1
  if [ "$status" -eq 0 ]; then [ "$rc" -eq 0 ] || ok=0; else [ "$rc" -ne 0 ] || ok=0; fi
  [ "$got_calls" -eq "$calls" ] || ok=0
  [ -z "$text" ] || grep -qF "$text" <<<"$out" || ok=0
  if [ "$ok" -eq 1 ]; then
    echo "ok: $name"
  else
    echo "FAILED: $name: status $rc (want $status), $got_calls apt-get calls (want $calls), output:" >&2
    printf '%s\n' "$out" | sed 's/^/  | /' >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || { echo "$failures cases failed" >&2; exit 1; }
