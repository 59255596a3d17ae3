#!/usr/bin/env bash
# The real program starts in a 1024x768 window, draws, and ends with status 0 on Escape.
E2E_ROOT=${1:?project root}
E2E_BIN=${2:-$E2E_ROOT/bin/zephlin}
source "$(dirname "$0")/lib.sh"

e2e_start 2
e2e_wait_drawn 512 610 0
e2e_alive
e2e_shot startup
e2e_key Escape
e2e_wait_exit
[ "$E2E_STATUS" = "0" ] || e2e_fail "Escape ended the program with status $E2E_STATUS"
echo "PASS"
