#!/usr/bin/env bash
# The real window under an X server (run inside xvfb-run): its place, size, frame and kind as
# the window manager sees them, and Enter, Esc and Alt+C ending the program while Alt+N does not.
#   tip_window_xvfb.sh TIP_BINARY
set -euo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$binary" "$work/tip"
printf 'The only tip.\r\n' > "$work/TIPOFDAY.TXT"
export QT_QPA_PLATFORM=xcb

fail() { echo "FAIL: $*" >&2; exit 1; }

start() {
    (cd "$work" && exec ./tip) & pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -1) \
        || fail "the window did not appear"
}

ended() { # waits up to 10 s for the program to end; true when it ended with status 0
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || { wait "$pid"; return; }
        sleep 0.1
    done
    return 1
}

start
info=$(xwininfo -id "$window")
grep -q 'Absolute upper-left X:  157$' <<<"$info" || fail "left: $info"
grep -q 'Absolute upper-left Y:  159$' <<<"$info" || fail "top: $info"
grep -q 'Width: 361$' <<<"$info" || fail "width: $info"
grep -q 'Height: 187$' <<<"$info" || fail "height: $info"
props=$(xprop -id "$window")
grep -q '^WM_NAME.*"Tip of the Day"' <<<"$props" || fail "caption: $props"
grep -q '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG' <<<"$props" || fail "type: $props"
grep -q '^WM_TRANSIENT_FOR' <<<"$props" || fail "not transient: $props"
grep -q 'program specified minimum size: 361 by 187' <<<"$props" || fail "min size: $props"
grep -q 'program specified maximum size: 361 by 187' <<<"$props" || fail "max size: $props"
grep -q '_NET_WM_ICON(CARDINAL) = 	Icon (32 x 32)' <<<"$props" || fail "icon: $props"
motif=$(sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = //p' <<<"$props")
functions=$(cut -d, -f2 <<<"$motif")
(( (functions & 0x08) == 0 && (functions & 0x10) == 0 && (functions & 0x20) != 0 )) \
    || fail "minimize or maximize allowed, or no close: $motif"

# Alt+N picks again and leaves the window open; then Enter (focus on Close) ends the program.
xdotool windowfocus --sync "$window"
xdotool key alt+n
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "Alt+N ended the program"
xdotool key Return
ended || fail "Enter did not end the program"

for key in Escape alt+c; do
    start
    xdotool windowfocus --sync "$window"
    xdotool key "$key"
    ended || fail "$key did not end the program"
done
echo "PASS"
