#!/usr/bin/env bash
# The command line a new user meets: every way of asking for help prints the usage on standard output and
# succeeds; a mistake prints it on standard error and exits 2.
# usage: commandLine.sh ALMANAC
set -u
TOOL=$1
WORK=$(mktemp -d /tmp/zephlin-command-line.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
failures=0

# expect STATUS STREAM ARGS...: STREAM (out or err) holds the usage, the other stream is empty.
expect() {
  local want=$1 stream=$2
  shift 2
  "$TOOL" "$@" >"$WORK/out" 2>"$WORK/err" </dev/null
  local status=$? other=out
  [ "$stream" = out ] && other=err
  local why=""
  [ "$status" = "$want" ] || why="status $status, not $want"
  grep -q '^usage: almanac COMMAND' "$WORK/$stream" || why="${why:+$why; }no usage on std$stream"
  if [ "$stream" = out ]; then
    [ -s "$WORK/err" ] && why="${why:+$why; }standard error not empty"
  else
    [ -s "$WORK/out" ] && why="${why:+$why; }standard output not empty"
    grep -qe "$EXPECT_SAYS" "$WORK/err" || why="${why:+$why; }no '$EXPECT_SAYS' on stderr"
  fi
  if [ -n "$why" ]; then
    echo "FAIL: almanac $*: $why"
    sed "s/^/  std$stream: /" "$WORK/$stream"
    sed "s/^/  std$other: /" "$WORK/$other"
    failures=$((failures + 1))
  fi
}

EXPECT_SAYS=""
for args in "--help" "-h" "help" "help serve" \
  "prepare --help" "prepare -h" "prepare --cache $WORK/none --help" \
  "standings --help" "standings -h" "teams --help" "teams -h" \
  "serve --help" "serve -h" "serve --port 0 --threads 2 --help"; do
  # shellcheck disable=SC2086  # the cases are words
  expect 0 out $args
done
# Asking for help neither prepares nor writes anything.
[ -e "$WORK/none" ] && { echo "FAIL: prepare --help made $WORK/none"; failures=$((failures + 1)); }

while IFS='|' read -r says args; do
  EXPECT_SAYS=$says
  # shellcheck disable=SC2086
  expect 2 err $args
done <<CASES
unknown option --verbose|serve --verbose
unknown option --verbose|serve --verbose --help
unknown option -x|prepare -x
--port takes a number|serve --port nope
--cache needs a value|standings --cache
unknown command serv|serv --help
unknown command bogus|bogus
unknown command -x|-x --help
|
CASES

[ "$failures" = 0 ] || exit 1
echo "all forms passed"
