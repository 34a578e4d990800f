#!/usr/bin/env bash
# Crash consistency of the update: fernhost is killed (SIGKILL) at pseudo-random moments while it updates a copy
# of the demo from a loopback resource server and downloads the optional packs in the background, and restarted
# on the same copy each time. The last run must finish the update, and every file the local manifest lists must
# be on disk with exactly the content its hash names. Then a served manifest with names that point outside the
# writable folder ("../x", an absolute path, a backslash) must not make fernhost write anything outside it.
#
#   crash-update.sh BUILD MANIFEST_TOOL SLOW_PROXY
#   FERN_CRASH_WORK  working folder (default BUILD/crash-update; emptied first)
#   FERN_CRASH_SEED  seed of the kill delays (default: from the clock; printed so a failure can be replayed)
#   FERN_CRASH_KILLS number of killed runs (default 30)
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=$1
manifest_tool=$2
slow_proxy=$3
fernhost=$build/fernhost
fernpack=$build/fernpack
work=${FERN_CRASH_WORK:-$build/crash-update}
kills=${FERN_CRASH_KILLS:-30}
seed=${FERN_CRASH_SEED:-$(( $(date +%s%N) / 1000 % 32768 ))}
echo "crash-update: seed $seed (replay with FERN_CRASH_SEED=$seed)"

rm -rf "$work"
mkdir -p "$work"
servers=()
cleanup() {
    for pid in "${servers[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT
failed() {
    echo "crash-update: FAILED: $*" >&2
    echo "crash-update: seed $seed, work folder $work" >&2
    exit 1
}

# The demo's resources, with filler in the downloaded packs so that a download takes long enough to be cut,
# and a dozen new required files so that the update itself downloads for a while.
source_dir=$work/source
mkdir -p "$source_dir"
cp -r demo/GameScripts "$source_dir/GameScripts"
cp demo/Data/CxLangeage/DatasStore/language1_2.json "$source_dir/language.json"
cp -r demo/Publish/. "$source_dir/"
for pack in demo_maps enemy203 enemy204; do
    [ -d "$source_dir/bundles/$pack" ] || failed "the demo has no pack $pack"
    head -c $((1024 * 1024)) /dev/urandom >"$source_dir/bundles/$pack/filler.bytes"
done
mkdir -p "$source_dir/files/crash"
for part in $(seq -w 12); do
    head -c $((256 * 1024)) /dev/urandom >"$source_dir/files/crash/part-$part.bytes"
done
shipped_dir=$work/shipped-source
cp -r "$source_dir" "$shipped_dir"
rm -rf "$shipped_dir/bundles/demo_maps" "$shipped_dir/files"
"$fernpack" build "$shipped_dir" "$work/shipped" --app demo --version 1 \
    --net-only enemy203.ab --net-only enemy204.ab >"$work/pack-shipped.log"
"$fernpack" build "$source_dir" "$work/published" --app demo --version 2 \
    --net-only crash/ --net-only demo_maps.ab --net-only enemy203.ab --net-only enemy204.ab >"$work/pack-published.log"

# serve NAME COMMAND...: starts a loopback server that prints its address first and sets $url.
serve() {
    local name=$1
    shift
    "$@" >"$work/$name.log" 2>&1 &
    servers+=($!)
    url=
    for _ in $(seq 100); do
        url=$(head -n 1 "$work/$name.log" 2>/dev/null | grep -Eo 'http://127\.0\.0\.1:[0-9]+/' || true)
        [ -n "$url" ] && return 0
        sleep 0.1
    done
    cat "$work/$name.log" >&2
    failed "$name did not start"
}

# fresh_app DIR: a copy of the demo holding only the shipped resources.
fresh_app() {
    cp -r demo "$1"
    rm -rf "$1/WritablePath" "$1/GameScripts" "$1/Publish"
    mkdir -p "$1/Data/StreamingAssets"
    cp -r "$work/shipped/StreamingAssets/." "$1/Data/StreamingAssets/"
}

# start APP LOG: fernhost on APP against $url in the background; its pid in $host.
start() {
    FERNHOST_DEMO_EXIT_WHEN_DONE=1 "$fernhost" --app "$1" --headless --set edit_resources=0 \
        --set server_url="$url" --set res_url="${url}res_v1.2/" >"$2" 2>&1 &
    host=$!
}

# Whether the host started by start() still runs (one that ended but is not yet waited for is a zombie, which
# still has its /proc entry and still takes signals).
running() {
    local state
    state=$(sed -E 's/^[0-9]+ \(.*\) ([A-Z]).*/\1/' "/proc/$host/stat" 2>/dev/null || echo Z)
    [ "$state" != Z ]
}

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# The downloads go through a proxy that slows them down, so that kills land inside them too.
serve serve "$fernpack" serve "$work/published/server" --port 0
upstream_port=${url%/}
serve slow-proxy "$slow_proxy" "${upstream_port##*:}"
served_hash=$(grep -Eo '"hash": *"[0-9a-f]+"' "$work/published/server/update.json" | grep -Eo '[0-9a-f]{32}')

# A reference run on its own copy: it must finish, and tells how long the boot takes before it downloads.
fresh_app "$work/reference"
t0=$(now_ms)
start "$work/reference" "$work/reference.log"
boot=
while running; do
    if [ -z "$boot" ] && grep -q '正在下载资源' "$work/reference.log"; then boot=$(( $(now_ms) - t0 )); fi
    sleep 0.005
done
wait "$host" || failed "the reference run exited with $? (log $work/reference.log)"
span=$(( $(now_ms) - t0 ))
grep -q "GameMain: done" "$work/reference.log" || failed "the reference run did not finish (log $work/reference.log)"
[ -n "$boot" ] || failed "the reference run downloaded nothing (log $work/reference.log)"
echo "crash-update: a whole run takes $span ms, its first download starts after $boot ms"

# The last log line that tells how far a run got.
stage() {
    grep -Eo 'refused the file node.*|正在解包文件|start request files config|正在下载资源>[^ ]*|update resource finish|OnResourceReady|=>GameMain: (downloading pack [a-z0-9]+|pack [a-z0-9]+ stored|done)' "$1" |
        tail -n 1 | sed -e 's/正在解包文件/unpacking/' -e 's/正在下载资源>.*\//downloading /' | grep . || echo boot
}

app=$work/app
fresh_app "$app"
RANDOM=$seed
in_download=0
in_boot=0
for i in $(seq "$kills"); do
    # One kill in four at a moment of the boot before the first download (manifests, unpacking, the version
    # query); the others a moment after the host started its first, second or third download of this run, so
    # that the kills follow the update and the background download file by file instead of all landing after
    # the first runs have fetched everything.
    log=$work/kill-$i.log
    start "$app" "$log"
    if (( RANDOM % 4 == 0 )); then
        delay=$(( (RANDOM * 32768 + RANDOM) % (boot + 1) ))
        moment="$delay ms after the start"
    else
        downloads=$(( RANDOM % 3 + 1 ))
        delay=$(( RANDOM % 120 ))
        moment="$delay ms after download $downloads"
        while running && [ "$(grep -cE '正在下载资源|=>GameMain: downloading pack' "$log" || true)" -lt "$downloads" ]; do
            sleep 0.005
        done
    fi
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    what="had ended"
    if running && kill -KILL "$host" 2>/dev/null; then what=killed; fi
    wait "$host" 2>/dev/null || true
    reached=$(stage "$log")
    if [ "$what" = killed ]; then
        case "$reached" in
        *downloading*) in_download=$((in_download + 1)) ;;
        *"GameMain: done"*) ;;
        *) in_boot=$((in_boot + 1)) ;;
        esac
    fi
    printf 'crash-update: run %2d: %s %s, last step: %s\n' "$i" "$what" "$moment" "$reached"
done
echo "crash-update: of $kills runs, $in_download were killed in a download and $in_boot in the boot before one"

start "$app" "$work/final.log"
wait "$host" || failed "the final run exited with $? (log $work/final.log)"
grep -q "GameMain: done" "$work/final.log" || failed "the final run did not finish (log $work/final.log)"

# Every node of the local manifest is the served one and lies on disk with its hash.
writable=$app/WritablePath
"$manifest_tool" list "$writable/filesconfig_v102.bytes" >"$work/local-manifest.txt" ||
    failed "the local manifest cannot be read"
local_hash=$(sed -n 's/^manifest //p' "$work/local-manifest.txt")
[ "$local_hash" = "$served_hash" ] || failed "the local manifest is $local_hash, the server's $served_hash"
"$manifest_tool" list "$work/published/server/configs/$served_hash.bytes" >"$work/served-manifest.txt"
names() { grep -v '^manifest ' "$1" | cut -d' ' -f1,2,4 | sort; }
[ "$(names "$work/local-manifest.txt")" = "$(names "$work/served-manifest.txt")" ] ||
    failed "the local manifest lists other files than the served one"
checked=0
while read -r name hash position _; do
    [ "$name" = manifest ] && continue
    case "$position" in
    0) file=$app/Data/StreamingAssets/$name ;;
    1) file=$writable/$name ;;
    *) failed "$name is still only on the server (position $position)" ;;
    esac
    [ -f "$file" ] || failed "$name is missing ($file)"
    actual=$(md5sum "$file" | cut -d' ' -f1)
    [ "$actual" = "$hash" ] || failed "$name has MD5 $actual, its manifest says $hash"
    checked=$((checked + 1))
done <"$work/local-manifest.txt"
[ "$checked" -gt 0 ] || failed "the local manifest lists no file"
# Writes cut short by the kills leave temporary files; the next start deletes them.
leftovers=$(find "$writable" -name '.*.tmp-*' | wc -l)
[ "$leftovers" -eq 0 ] || failed "$leftovers temporary files of killed writes are still in $writable"
swept=$({ grep -ho 'removed [0-9]* unfinished writes' "$work"/*.log || true; } | awk '{n += $2} END {print n + 0}')
echo "crash-update: after $kills kills the update completed; $checked files match their hashes ($swept temporary files of killed writes deleted at later starts)"

# Hostile names in a served manifest.
hostile_server=$work/hostile-server
cp -r "$work/published/server" "$hostile_server"
printf 'hostile payload\n' >"$work/payload"
absolute=/tmp/fern-crash-abs-$$
"$manifest_tool" add "$hostile_server" "$work/payload" "../x" "$absolute" 'a\b' >/dev/null
serve hostile-serve "$fernpack" serve "$hostile_server" --port 0
hostile_app=$work/hostile-app
fresh_app "$hostile_app"
mkdir -p "$hostile_app/WritablePath"
before=$(find "$work" -path "$hostile_app/WritablePath" -prune -o -print | sort)
set +e
FERNHOST_DEMO_EXIT_WHEN_DONE=1 timeout 60 "$fernhost" --app "$hostile_app" --headless --set edit_resources=0 \
    --set server_url="$url" --set res_url="${url}res_v1.2/" >"$work/hostile.log" 2>&1
rc=$?
set -e
after=$(find "$work" -path "$hostile_app/WritablePath" -prune -o -print | sort)
new=$(comm -13 <(printf '%s\n' "$before") <(printf '%s\n' "$after") | grep -v -e "^$work/hostile.log$" || true)
[ -z "$new" ] || failed "files appeared outside the writable folder: $new"
if compgen -G "$absolute*" >/dev/null; then
    rm -f "$absolute"*
    failed "the absolute name was written"
fi
[ -z "$(find "$hostile_app" -name '*\\*')" ] || failed "a file name with a backslash was written"
for name in "../x" "$absolute" 'a\b'; do
    grep -qF "refused the file node \"$name\"" "$work/hostile.log" || failed "no refusal of $name in the log"
done
echo "crash-update: hostile names refused, nothing written outside the writable folder (fernhost exited $rc)"
