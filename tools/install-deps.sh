#!/usr/bin/env bash
# Installs the Debian packages that are missing (a no-op when all are present):
#   tools/install-deps.sh        what building and running the program and the almanac need
#   tools/install-deps.sh test   that, plus the test, sanitizer, fuzzing and benchmark tools
set -euo pipefail
# The configure step reads the test libraries too (GoogleTest, cpp-httplib), so even a run-only build needs them.
PACKAGES=(
  build-essential cmake pkg-config git xz-utils curl ca-certificates
  libsdl1.2-compat-dev libx11-dev libgl-dev libgles-dev libegl-dev libgl1-mesa-dri
  libfreetype-dev libpoco-dev libfreeimage-dev libtinyxml-dev libbox2d-dev
  libcurl4-openssl-dev libcpp-httplib-dev libgtest-dev
  xvfb xauth
)
if [ "${1:-}" = "test" ]; then
  PACKAGES+=(
    xdotool imagemagick libcairo2-dev
    clang clang-format libclang-rt-14-dev shellcheck
    wrk nginx-light
  )
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# nginx is a test tool here: a host with systemd must not start it on port 80 as a side effect of installing.
policy=""
if printf '%s\n' "${missing[@]}" | grep -q '^nginx' && [ ! -e /usr/sbin/policy-rc.d ]; then
  policy=/usr/sbin/policy-rc.d
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
  $SUDO chmod +x "$policy"
fi
# A fresh machine's automatic updates hold the package manager's lock for its first minutes: wait for them
# (ZEPHLIN_APT_WAIT seconds at most, 300 by default), saying so, instead of failing at once.
apt_wait=${ZEPHLIN_APT_WAIT:-300}
apt_run() {
  local waited=0 rc log
  log=$(mktemp "${TMPDIR:-/tmp}/install-deps.XXXXXX")
  while :; do
    $SUDO apt-get -o DPkg::Lock::Timeout=5 "$@" 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
    if [ "$rc" -eq 0 ] || ! grep -q 'Could not get lock' "$log"; then
      rm -f "$log"
      return "$rc"
    fi
    if [ "$waited" -ge "$apt_wait" ]; then
      echo "install-deps: the package manager is still busy after ${waited} s; wait for the process named above to end (or stop it), then run this again" >&2
      rm -f "$log"
      return "$rc"
    fi
    echo "install-deps: another process holds the package manager's lock; waiting (${waited} of ${apt_wait} s)"
    sleep 5
    waited=$((waited + 5))
  done
}
status=0
apt_run update -qq && apt_run install -y -qq --no-install-recommends "${missing[@]}" || status=$?
[ -z "$policy" ] || $SUDO rm -f "$policy"
if [ $status -ne 0 ]; then
  echo "install-deps: apt-get failed (status $status); install these by hand: ${missing[*]}" >&2
  exit $status
fi
