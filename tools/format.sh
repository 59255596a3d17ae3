#!/usr/bin/env bash
# Formats every C++ source of the tree with .clang-format: tools/format.sh [--check]
# --check changes nothing and fails, naming the files, when one is not formatted or when shellcheck finds a
# fault in one of the scripts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
{ command -v clang-format && command -v shellcheck; } >/dev/null 2>&1 || bash "$root/tools/install-deps.sh" test
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.cpp.in')
if [ "${1:-}" = "--check" ]; then
  # One run over every file: clang-format names each line it would change as "file:line:col: error: ...".
  report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1) && status=0 || status=$?
  if [ "$status" -ne 0 ]; then
    mapfile -t bad < <(grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$report" | cut -d: -f1 | sort -u)
    [ ${#bad[@]} -gt 0 ] || { echo "format: clang-format failed: $report" >&2; exit 1; }
    printf 'not formatted: %s\n' "${bad[@]}" >&2
    echo "format: ${#bad[@]} files differ from .clang-format; run bash tools/format.sh and commit" >&2
    exit 1
  fi
  echo "format: ${#files[@]} files formatted"
  mapfile -t scripts < <(git ls-files '*.sh' .ci/run)
  # Warnings and errors fail; notes and style hints (A && B || fail, for one) do not. Sourced files are
  # followed from the folder of the script that sources them.
  if ! shellcheck -x -P SCRIPTDIR --severity=warning "${scripts[@]}"; then
    echo "format: shellcheck found the faults above in the scripts; mend them and commit" >&2
    exit 1
  fi
  echo "format: ${#scripts[@]} scripts pass shellcheck"
else
  clang-format -i "${files[@]}"
fi
