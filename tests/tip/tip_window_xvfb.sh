#!/usr/bin/env bash
# The real window under an X server (run inside xvfb-run): its place, size, frame and kind as
# the window manager sees them, Enter, Esc and Alt+C ending the program while Alt+N does not,
# Next Tip after the tips file was edited, removed or moved while the program ran, and a tips
# file named in lower case read under a Turkish locale.
#   tip_window_xvfb.sh TIP_BINARY
set -euo pipefail
source "$(dirname "$(readlink -f "$0")")/../realwindow/x11_lib.sh"
binary=$1
work=$(mktemp -d)
trap 'stop_all; rm -rf "$work"' EXIT
app=$work/app
mkdir "$app"
cp "$binary" "$app/tip"
printf 'The only tip.\r\n' > "$app/TIPOFDAY.TXT"
export QT_QPA_PLATFORM=xcb
wm= # none: the client's own place is what the program asked for

fail() { echo "FAIL: $*" >&2; exit 1; }

start() { # start [NAME=VALUE...]: the program with these in its environment
    (cd "$app" && exec env "$@" ./tip) & pid=$!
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
# A top-level window of its own: a dialog without a window to belong to would be in GNOME's
# task bar, and its transient-for window (Qt's hidden leader) is one the window manager refuses.
grep -q '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL$' <<<"$props" || fail "type: $props"
grep -q '^WM_TRANSIENT_FOR' <<<"$props" && fail "transient for a window that is never shown: $props"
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

# A tips file edited while the program runs. Every tip of each file reads the same, so the
# window's picture shows whether Next Tip still shows a tip as read at the start: it comes back
# to the first picture once Tab and Shift+Tab, typed after the Next Tips, have been handled.
# A file too large to hold in memory (10 MB) shows a message after a rewrite in place instead.
picture_is_first() { [ "$(picture)" = "$before" ]; }
tips() { # tips LINES TEXT > FILE
    yes "$2"$'\r' | head -n "$1" || true
}
for size in small large; do
    lines=1
    [ $size = large ] && lines=700000
    for change in rewrite empty append replace remove move; do
        tips $lines 'The only tip.' > "$app/TIPOFDAY.TXT"
        start
        timeout 5 xdotool windowfocus --sync "$window"
        before=$(picture)
        case $change in
            rewrite) tips $lines 'A newer tip.!' > "$app/TIPOFDAY.TXT" ;; # in place: same file
            empty) : > "$app/TIPOFDAY.TXT" ;;
            append) tips 3 'A later tip.' >> "$app/TIPOFDAY.TXT" ;;
            replace) tips $lines 'A saved tip.!' > "$work/new.txt"
                     mv "$work/new.txt" "$app/TIPOFDAY.TXT" ;;
            remove) rm "$app/TIPOFDAY.TXT" ;;
            move) mv "$app" "$work/moved" ;;
        esac
        xdotool key alt+n alt+n alt+n
        if [ $size = large ] && { [ $change = rewrite ] || [ $change = empty ]; }; then
            wait_until 10 "the changed-file message" picture_changed \
                || fail "$size file, $change: Next Tip did not say the file changed"
        else
            xdotool key Tab
            wait_until 10 "the focus to move on screen" picture_changed \
                || fail "$size file, $change: the window did not take Next Tip and Tab"
            xdotool key shift+Tab
            wait_until 10 "the first tip again" picture_is_first \
                || fail "$size file, $change: Next Tip showed something other than the tip read at start"
        fi
        ours "$pid" || fail "$size file, $change: the program ended"
        xdotool key Escape
        ended || fail "$size file, $change: Escape did not end the program"
        [ $change = move ] && mv "$work/moved" "$app"
    done
done
# A tips file named in lower case, as a disk or an editor that ignores case leaves it, under a
# Turkish locale, whose rules would lower "I" to a dotless "ı": the window shows what the same
# file shows as TIPOFDAY.TXT, which is not what it shows when there is none.
turkish=tr_TR.UTF-8
if ! locale -a | grep -qx 'tr_TR.utf8'; then
    echo "NOTE: the locale tr_TR.UTF-8 is not generated (test.sh generates it); C.UTF-8 instead" >&2
    turkish=C.UTF-8
fi
for name in TIPOFDAY.TXT tipofday.txt none; do
    rm -f "$app/TIPOFDAY.TXT" "$app/tipofday.txt"
    [ $name = none ] || printf 'The only tip.\r\n' > "$app/$name"
    start LANG=$turkish LC_ALL=$turkish
    timeout 5 xdotool windowfocus --sync "$window"
    shown=$(settled 10 picture) || fail "$name: the window kept changing"
    case $name in
        TIPOFDAY.TXT) exact=$shown ;;
        tipofday.txt) [ "$shown" = "$exact" ] || fail "tipofday.txt under $turkish: not the tip of TIPOFDAY.TXT" ;;
        none) [ "$shown" != "$exact" ] || fail "no tips file under $turkish: the window showed a tip" ;;
    esac
    xdotool key Escape
    ended || fail "$name: Escape did not end the program"
done
echo "PASS"
