#!/usr/bin/env bash
# A file that `prepare` cannot put in place at serve's start: serve says why, goes on, answers every other
# document as ever and refuses that file's with the advice to run prepare; with no record to judge by it ends.
# Root writes past any permission, so a stand-in tar first on PATH plays the part: it unpacks one archive but for
# one file and then fails as tar does on a path it cannot write.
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
# Unpacking $FAIL_ARCHIVE into a folder, leaves $FAIL_MEMBER out and fails; any other call is tar's own.
into=0 ours=0
for a in "$@"; do
  [ "$a" = -C ] && into=1
  case $a in */"$FAIL_ARCHIVE") ours=1 ;; esac
done
[ "$into$ours" = 11 ] || exec "$REAL_TAR" "$@"
"$REAL_TAR" "$@" --exclude="$FAIL_MEMBER" || exit
echo "tar: $FAIL_MEMBER: Cannot open: Read-only file system" >&2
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

# archive | the file left out, as the archive names it | where it goes in the cache | the documents it feeds
cases="retrosheet-events-2004.tar.xz|2004/2004BOS.EVA|events/2004/2004BOS.EVA|/BOS200404090.xml /SEA200404060.xml
retrosheet-gamelogs.tar.xz|gamelog/GL1975.TXT|gamelog/GL1975.TXT|/BOS.xml /BOS1975.xml /BOS197504080.xml
lahman.tar.xz|lahman/Teams.csv|lahman/Teams.csv|$DOCS"
while IFS='|' read -r archive member file refused; do
  name=${file##*/}
  rm "$CACHE/$file"
  start "${name%.*}" PATH="$WORK/bin:$PATH" FAIL_ARCHIVE="$archive" FAIL_MEMBER="$member"
  out=$WORK/serve-${name%.*}.out
  [ ! -e "$CACHE/$file" ] || fail "$name: the stand-in tar put it in place"
  grep -q "going on with the files that were unpacked" "$out" || fail "$name: serve does not say it goes on without it"
  grep -qE "$archive|$name" "$out" || fail "$name: the failure does not name the archive or the file"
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
  "$TOOL" prepare --source "$WORK/src" --cache "$CACHE" >"$WORK/prepare.out" 2>&1 || fail "$name: the mending prepare failed"
done <<<"$cases"

# Nothing left to judge by: the record gone and prepare unable to write one (no archives to unpack).
rm "$CACHE/.almanac-manifest" "$CACHE/gamelog/GL1975.TXT"
mkdir "$WORK/none"
timeout $((120 * SCALE)) "$TOOL" serve --port 0 --source "$WORK/none" --cache "$CACHE" >"$WORK/serve-unrecorded.out" 2>&1
status=$?
[ "$status" = 1 ] || fail "serve with no record ended with $status"
grep -q "no record of the files unpacked" "$WORK/serve-unrecorded.out" || fail "serve with no record does not say so"
grep -q "almanac prepare" "$WORK/serve-unrecorded.out" || fail "serve with no record does not say to run prepare"
echo "1 passed, 0 failed"
