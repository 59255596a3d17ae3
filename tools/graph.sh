#!/usr/bin/env bash
# Draws the library graph into docs/libraries.dot and docs/libraries.svg (needs graphviz's dot):
# tools/graph.sh [build-folder]. Only the project's own libraries: no programs, tests or system libraries.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
command -v dot >/dev/null || { echo "graph: dot is missing; apt-get install graphviz" >&2; exit 1; }
cat > "$build/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_GRAPH_NAME "zephlin libraries")
set(GRAPHVIZ_EXECUTABLES FALSE)
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_INTERFACE_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS ".*test_support.*" "zephlin_fuzz_.*" "zephlin_artwork_canvas" "GTest::.*" "gtest.*" "gmock.*")
OPTIONS
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$build" && cmake --graphviz="$tmp/libraries.dot" . >/dev/null)
# Without cmake's legend: every box is a static library, each arrow points at a library it links.
awk '/^subgraph clusterLegend/ {skip = 1} !skip {print} skip && /^}/ {skip = 0}' "$tmp/libraries.dot" \
  > "$root/docs/libraries.dot"
dot -Tsvg "$root/docs/libraries.dot" -o "$root/docs/libraries.svg"
echo "graph: wrote docs/libraries.dot and docs/libraries.svg"
