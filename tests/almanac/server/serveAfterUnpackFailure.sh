#!/usr/bin/env bash
# A file that `prepare` cannot put in place at serve's start: serve says why, goes on, answers every other
# document as ever and refuses that file's with the advice to run prepare; with no record to judge by it ends.
# Root writes past any permission, so a stand-in tar first on PATH plays the part: it unpacks some archives but for
# some files and then fails as tar does on a path it cannot write.
# usage: serveAfterUnpackFailure.sh ALMANAC SOURCE
set -u
TOOL=$1 SOURCE=$2
SCALE=${ZEPHLIN_WAIT_SCALE:-1}
WORK=$(mktemp -d /tmp/zephlin-unpack-test.XXXXXX)
PID=""
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in "$WORK"/serve-*.out; do [ -f "$f" ] && sed "s|^|  $(basename "$f"): |" "$f" | tail -20; done
  exit 1
}

# A source of the test's own: the tables, the logs and one season's event files, so that its cache is small.
mkdir -p "$WORK/src/retrosheet-events" "$WORK/bin"
for a in lahman.tar.xz retrosheet-misc.tar.xz retrosheet-gamelogs.tar.xz; do ln -s "$SOURCE/$a" "$WORK/src/$a"; done
ln -s "$SOURCE/retrosheet-events/retrosheet-events-2004.tar.xz" "$WORK/src/retrosheet-events/"
CACHE=$WORK/cache
"$TOOL" prepare --source "$WORK/src" --cache "$CACHE" >"$WORK/prepare.out" 2>&1 || fail "the first prepare failed"

REAL_TAR=$(command -v tar)
export REAL_TAR
cat >"$WORK/bin/tar" <<'EOF'
#!/usr/bin/env bash
# Unpacking one of $FAIL_ARCHIVES into a folder, leaves $FAIL_MEMBERS out and fails; any other call is tar's own.
into=0 ours=0
for a in "$@"; do
  [ "$a" = -C ] && into=1
  for f in $FAIL_ARCHIVES; do case $a in */"$f") ours=1 ;; esac; done
done
[ "$into$ours" = 11 ] || exec "$REAL_TAR" "$@"
excludes=()
for m in $FAIL_MEMBERS; do excludes+=(--exclude="$m"); done
"$REAL_TAR" "$@" "${excludes[@]}" || exit
echo "tar: ${FAIL_MEMBERS%% *}: Cannot open: Read-only file system" >&2
exit 2
EOF
chmod +x "$WORK/bin/tar"

# shellcheck source=awaitServing.sh
. "$(dirname "$0")/awaitServing.sh"
# start NAME [VAR=VALUE...]: a server on the test's cache, its port in PORT, its pid in PID.
start() {
  local out=$WORK/serve-$1.out
  shift
  env "$@" "$TOOL" serve --port 0 --source "$WORK/src" --cache "$CACHE" >"$out" 2>&1 &
  PID=$!
  await_serving "$out" "$PID" "$(basename "$out" .out)"
}
stop() {
  kill -TERM "$PID"
  wait "$PID" 2>/dev/null
  PID=""
}
# get PATH: the status; the body in $WORK/body, the headers in $WORK/head.
get() {
  curl -s --max-time $((60 * SCALE)) -D "$WORK/head" -o "$WORK/body" -w '%{http_code}' "http://127.0.0.1:$PORT$1"
}

DOCS="/BOS.xml /BOS1975.xml /BOS197504080.xml /BOS1976.xml /BOS2004.xml /BOS200404090.xml /SEA200404060.xml"
start intact
mkdir -p "$WORK/ref"
for d in $DOCS; do
  code=$(get "$d")
  [ "$code" = 200 ] || fail "$d answered $code on the intact cache"
  cp "$WORK/body" "$WORK/ref/${d#/}"
done
grep -q '<playbyplay>' "$WORK/ref/BOS200404090.xml" || fail "BOS200404090 has no play-by-play"
stop

# Each start costs a read of the data, so an event file (read on first use) and a game log (read at start-up)
# fail together, and then a table (which feeds every document: serve still answers, and refuses them all).
# archives | the files left out, as the archives name them | where they go in the cache | the documents they feed
cases="retrosheet-events-2004.tar.xz retrosheet-gamelogs.tar.xz|2004/2004BOS.EVA gamelog/GL1975.TXT|events/2004/2004BOS.EVA gamelog/GL1975.TXT|/BOS200404090.xml /SEA200404060.xml /BOS.xml /BOS1975.xml /BOS197504080.xml
lahman.tar.xz|lahman/Teams.csv|lahman/Teams.csv|$DOCS"
while IFS='|' read -r archives members files refused; do
  name=${files%% *}
  name=${name##*/}
  for f in $files; do rm "$CACHE/$f"; done
  start "${name%.*}" PATH="$WORK/bin:$PATH" FAIL_ARCHIVES="$archives" FAIL_MEMBERS="$members"
  out=$WORK/serve-${name%.*}.out
  for f in $files; do [ ! -e "$CACHE/$f" ] || fail "$f: the stand-in tar put it in place"; done
  grep -q "going on with the files that were unpacked" "$out" || fail "$name: serve does not say it goes on without it"
  grep -qE "${archives// /|}|$name" "$out" || fail "$name: the failure names neither the archive nor the file"
  for d in $DOCS; do
    code=$(get "$d")
    case " $refused " in
      *" $d "*)
        [ "$code" = 503 ] || fail "$name: $d answered $code without the file it is made from"
        grep -qi '^cache-control: no-store' "$WORK/head" || fail "$name: $d: a 503 that may be kept"
        ;;
      *)
        [ "$code" = 200 ] || fail "$name: $d answered $code, though it does not need the file"
        cmp -s "$WORK/body" "$WORK/ref/${d#/}" || fail "$name: $d differs from the intact data's"
        ;;
    esac
  done
  grep -q "almanac prepare" "$out" || fail "$name: the refusals do not say to run prepare"
  stop
  [ "$name" = Teams.csv ] && break
  "$TOOL" prepare --source "$WORK/src" --cache "$CACHE" >"$WORK/prepare.out" 2>&1 || fail "$name: the mending prepare failed"
done <<<"$cases"

# Nothing left to judge by: the record gone and prepare unable to write one (no archives to unpack).
rm "$CACHE/.almanac-manifest"
mkdir "$WORK/none"
timeout $((120 * SCALE)) "$TOOL" serve --port 0 --source "$WORK/none" --cache "$CACHE" >"$WORK/serve-unrecorded.out" 2>&1
status=$?
[ "$status" = 1 ] || fail "serve with no record ended with $status"
grep -q "no record of the files unpacked" "$WORK/serve-unrecorded.out" || fail "serve with no record does not say so"
grep -q "almanac prepare" "$WORK/serve-unrecorded.out" || fail "serve with no record does not say to run prepare"
echo "1 passed, 0 failed"
