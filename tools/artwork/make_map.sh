#!/usr/bin/env bash
# Redraws the team map, bin/data/images/selectATeam/map.png, from public outline data shipped with GMT:
#   tools/artwork/make_map.sh [build folder]
# Needs (beyond the normal build) the Debian packages gmt, gmt-dcw, gmt-gshhg-low and libcairo2-dev.
# The states, provinces and countries come from the Digital Chart of the World (public domain), the lakes
# from GSHHG (LGPL). The map is committed, so a normal build never runs this.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
for tool in gmt cmake; do
  command -v "$tool" >/dev/null || { echo "make_map.sh: $tool is missing; apt-get install gmt gmt-dcw gmt-gshhg-low" >&2; exit 1; }
done
[ -f /usr/share/gmt-dcw/dcw-gmt.nc ] || { echo "make_map.sh: the DCW outlines are missing; apt-get install gmt-dcw" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
region=-R-145/-45/12/64
states=$(awk '$1 == "US" && $2 != "AK" && $2 != "HI" { printf "%sUS.%s", sep, $2; sep = "," }' /usr/share/gmt-dcw/dcw-states.txt)
provinces=$(awk '$1 == "CA" { printf "%sCA.%s", sep, $2; sep = "," }' /usr/share/gmt-dcw/dcw-states.txt)

echo "Exporting outlines with GMT into $work"
gmt coast $region -E"$states,$provinces" -M > "$work/land-full.txt"
gmt coast $region -EUS,CA -M > "$work/nations-full.txt"
gmt coast $region -EMX,CU,BS,GT,BZ,HN,SV,NI,JM,HT,DO,PR,GL -M > "$work/other-full.txt"
gmt coast $region -Di -A2000/2/2 -W -M | gmt connect -T0.001 > "$work/lakes.txt"
# The states stay whole, so that neighbours share their borders exactly; the renderer thins every outline
# to what a pixel shows.
mv "$work/land-full.txt" "$work/land.txt"
for part in nations other; do
  gmt simplify "$work/$part-full.txt" -T2k > "$work/$part.txt"
done

echo "Building the map renderer"
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target zephlinMapArt -j4 >/dev/null
mkdir -p "$root/bin/data/images/selectATeam"
"$build/tools/artwork/zephlinMapArt" "$work" "$root/bin/data/images/selectATeam/map.png"
