#!/usr/bin/env bash
# The real program starts in a 1024x768 window, draws, and ends with status 0 on Escape.
E2E_ROOT=${1:?project root}
E2E_BIN=${2:-$E2E_ROOT/bin/zephlin}
source "$(dirname "$0")/lib.sh"

e2e_start 2
e2e_alive
e2e_shot startup
read -r r g b <<<"$(e2e_pixel startup 512 384)"
echo "centre pixel: $r $g $b"
e2e_key Escape
e2e_wait_exit
[ "$E2E_STATUS" = "0" ] || e2e_fail "Escape ended the program with status $E2E_STATUS"
echo "PASS"
