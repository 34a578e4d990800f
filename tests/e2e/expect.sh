#!/usr/bin/env bash
# Runs a fernhost command and checks its exit code and output.
#   expect.sh RC PATTERN APPDIR -- COMMAND...
# APPDIR (or "-") is copied to a fresh temporary folder first, so runs never write into the source tree; the
# word @APP@ in COMMAND stands for the copy. PATTERN ("-" for none) is an extended regular expression that the
# combined standard output and error must match (across lines).
set -u
want_rc="$1"; pattern="$2"; app="$3"; shift 3
[ "$1" = "--" ] && shift

tmp=$(mktemp -d "${TMPDIR:-/tmp}/fernhost-e2e.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
args=()
if [ "$app" != "-" ]; then
    cp -r "$app" "$tmp/app"
    rm -rf "$tmp/app/WritablePath"
fi
for a in "$@"; do args+=("${a//@APP@/$tmp/app}"); done

output=$("${args[@]}" 2>&1)
rc=$?
# 77: the command found something it needs missing and skipped itself; CTest reports the test as skipped.
if [ "$rc" = 77 ] && [ "$want_rc" != 77 ]; then
    printf '%s\n' "$output"
    exit 77
fi
if [ "$rc" != "$want_rc" ]; then
    printf '%s\n' "$output"
    echo "expect.sh: exit code $rc, wanted $want_rc: ${args[*]}" >&2
    exit 1
fi
if [ "$pattern" != "-" ] && ! grep -Ezq -- "$pattern" <<<"$output"; then
    printf '%s\n' "$output"
    echo "expect.sh: output does not match /$pattern/" >&2
    exit 1
fi
exit 0
