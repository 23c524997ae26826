#!/usr/bin/env bash
# The real window under an X server (run inside xvfb-run): its place, size, frame and kind as
# the window manager sees them, and Enter, Esc and Alt+C ending the program while Alt+N does not.
#   tip_window_xvfb.sh TIP_BINARY
set -euo pipefail
source "$(dirname "$(readlink -f "$0")")/../realwindow/x11_lib.sh"
binary=$1
work=$(mktemp -d)
trap 'stop_all; rm -rf "$work"' EXIT
cp "$binary" "$work/tip"
printf 'The only tip.\r\n' > "$work/TIPOFDAY.TXT"
export QT_QPA_PLATFORM=xcb
wm= # none: the client's own place is what the program asked for

fail() { echo "FAIL: $*" >&2; exit 1; }

start() {
    (cd "$work" && exec ./tip) & pid=$!
    started $pid
    window=$(wait_window 20 "$pid" "Tip of the Day") || fail "the window did not appear"
}

ended() { # waits up to 10 s for the program to end; true when it ended with status 0
    wait_until 10 "the tip to end" not_running "$pid" && wait "$pid"
}

picture() { import -window "$window" rgb:- | md5sum; }
picture_changed() { [ "$(picture)" != "$before" ]; }

start
info=$(window_info "$window")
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
grep -q '_NET_WM_STATE(ATOM) = .*_NET_WM_STATE_SKIP_TASKBAR' <<<"$props" || fail "in the task bar: $props"
motif=$(sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = //p' <<<"$props")
functions=$(cut -d, -f2 <<<"$motif")
(( (functions & 0x08) == 0 && (functions & 0x10) == 0 && (functions & 0x20) != 0 )) \
    || fail "minimize or maximize allowed, or no close: $motif"

# Alt+N picks again and leaves the window open: Tab after it moves the focus on screen, which
# shows that Alt+N has been handled. Then Enter (focus back on Close) ends the program.
timeout 5 xdotool windowfocus --sync "$window"
before=$(picture)
xdotool key alt+n Tab
wait_until 10 "the focus to move on screen" picture_changed \
    || fail "the window did not take Alt+N and Tab"
ours "$pid" || fail "Alt+N ended the program"
xdotool key shift+Tab Return
ended || fail "Enter did not end the program"

for key in Escape alt+c; do
    start
    timeout 5 xdotool windowfocus --sync "$window"
    xdotool key "$key"
    ended || fail "$key did not end the program"
done
echo "PASS"
