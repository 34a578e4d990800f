#!/usr/bin/env bash
# fernhost in a real window: a virtual X display (Xvfb) with a window manager (openbox), the demo opened without
# --headless, a mouse click on the game menu's Levels button sent to the window through the X server (SDL reads
# it like a player's click), and the game's script opening its level list. Then the window is closed as a
# player closes it (wmctrl asks the window manager, which sends the window its delete request), and the run
# ends by itself through the application's quit notices. Exits 77 (skipped) with a message where Xvfb,
# openbox, wmctrl or xdotool is missing.
#   window.sh FERNHOST DEMO_DIR
set -u
fernhost=$1
demo=$2
for tool in Xvfb openbox wmctrl xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "window.sh: skipped: $tool is not installed (Debian packages xvfb, openbox, wmctrl and xdotool)"
        exit 77
    fi
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/fernhost-window.XXXXXX")
xvfb_pid=
wm_pid=
host_pid=
cleanup() {
    [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "window.sh: $*" >&2
    [ -f "$tmp/fernhost.log" ] && tail -n 30 "$tmp/fernhost.log" >&2
    exit 1
}

# Xvfb picks a free display number itself and writes it to the given descriptor.
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
export DISPLAY=":$(head -n 1 "$tmp/display")"

# The window manager, with a configuration of its own so that nothing of the user's is read.
mkdir -p "$tmp/config"
XDG_CONFIG_HOME="$tmp/config" openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
wmctrl -m >/dev/null 2>&1 || fail "the window manager did not start: $(cat "$tmp/openbox.log")"

# What the system's D-Bus library keeps is not ours (see window-lsan.supp); sanitized builds read this.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/window-lsan.supp"

cp -r "$demo" "$tmp/app"
rm -rf "$tmp/app/WritablePath"
# A 540 x 960 window: half the design size, so the Levels button (at 0, -20 from the centre of 1080 x 1920)
# is at (270, 490) from the window's top-left corner.
"$fernhost" --app "$tmp/app" --set screen_width=540 --set screen_height=960 --frames 3000 \
    >"$tmp/fernhost.log" 2>&1 &
host_pid=$!

window=
for _ in $(seq 200); do
    grep -q "Fernwick: panel MainMenu shown" "$tmp/fernhost.log" 2>/dev/null &&
        window=$(xdotool search --name '^fernhost$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$host_pid" 2>/dev/null || fail "fernhost ended before its window showed the game"
    sleep 0.1
done
[ -n "$window" ] || fail "no fernhost window showing the game"
grep -q "gl device: SDL window" "$tmp/fernhost.log" || fail "fernhost did not draw into its window"

opened=
for _ in $(seq 5); do
    xdotool mousemove --window "$window" 270 490 click 1
    for _ in $(seq 20); do
        grep -q "Fernwick: state menu -> levels" "$tmp/fernhost.log" && opened=1 && break
        sleep 0.1
    done
    [ -n "$opened" ] && break
done
[ -n "$opened" ] || fail "the click on the Levels button did not reach the game"

wmctrl -i -c "$window" || fail "wmctrl could not ask for the window to close"
ended=
for _ in $(seq 100); do
    kill -0 "$host_pid" 2>/dev/null || { ended=1; break; }
    sleep 0.1
done
[ -n "$ended" ] || fail "fernhost kept running after its window was closed"
wait "$host_pid"
rc=$?
host_pid=
[ "$rc" = 0 ] || fail "fernhost exited with $rc after its window was closed"
grep -q "window: closed, quitting" "$tmp/fernhost.log" || fail "fernhost did not see its window close"
grep -q "GameMain: quit" "$tmp/fernhost.log" || fail "the quit notice did not reach the demo"
echo "window ok"
