#!/usr/bin/env bash
# Draws the library graph of a configured build folder into docs/libraries.dot and docs/libraries.svg (needs
# graphviz's dot): tools/graph.sh [build-folder]. Only the project's own libraries: no programs, tests or system
# libraries. tools/graph.sh BUILD --check changes nothing and fails when docs/libraries.dot is not the build's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
check=${2:-}
[ -n "$check" ] || command -v dot >/dev/null || { echo "graph: dot is missing; apt-get install graphviz" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A copy of the build's cache, so that neither the build folder nor a parallel check is disturbed.
cp "$build/CMakeCache.txt" "$tmp/"
sed -i "s|^CMAKE_CACHEFILE_DIR:INTERNAL=.*|CMAKE_CACHEFILE_DIR:INTERNAL=$tmp|" "$tmp/CMakeCache.txt"
# The libraries that tests, benchmarks and tools define for themselves are not the program's layers.
mapfile -t own < <(cd "$root" && grep -rhoP 'add_library\(\s*\K[A-Za-z0-9_]+' tests bench tools --include=CMakeLists.txt | sort -u)
cat >"$tmp/CMakeGraphVizOptions.cmake" <<OPTIONS
set(GRAPHVIZ_GRAPH_NAME "zephlin libraries")
set(GRAPHVIZ_EXECUTABLES FALSE)
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_INTERFACE_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS ${own[*]} "GTest::.*" "gtest.*" "gmock.*")
OPTIONS
cmake -S "$root" -B "$tmp" --graphviz="$tmp/graph.dot" >/dev/null
# Without cmake's legend: every box is a static library, each arrow points at a library it links.
awk '/^subgraph clusterLegend/ {skip = 1} !skip {print} skip && /^}/ {skip = 0}' "$tmp/graph.dot" >"$tmp/libraries.dot"
if [ "$check" = "--check" ]; then
  if ! diff -u "$root/docs/libraries.dot" "$tmp/libraries.dot"; then
    echo "graph: docs/libraries.dot is not the build's library graph; run bash tools/graph.sh and commit" >&2
    exit 1
  fi
  echo "graph: docs/libraries.dot is the build's library graph"
  exit 0
fi
cp "$tmp/libraries.dot" "$root/docs/libraries.dot"
dot -Tsvg "$root/docs/libraries.dot" -o "$root/docs/libraries.svg"
echo "graph: wrote docs/libraries.dot and docs/libraries.svg"
