#!/usr/bin/env bash
# The real window under an X server (run inside xvfb-run): its place, size, frame and kind as
# the window manager sees them, Enter, Esc and Alt+C ending the program while Alt+N does not,
# Next Tip after the tips file was edited, removed or moved while the program ran, a tips
# file named in lower case read under a Turkish locale, and Enter, Esc, Alt+C and the close box
# ending the program while a large file is still being read.
#   tip_window_xvfb.sh TIP_BINARY
set -euo pipefail
source "$(dirname "$(readlink -f "$0")")/../realwindow/x11_lib.sh"
need_figures
binary=$1
work=$(mktemp -d)
# On the disk of the build rather than in /tmp, which may be memory, where a sparse file reads
# several times faster.
reading=$(mktemp -d -p "$PWD" tip-reading.XXXXXX)
trap 'stop_all; rm -rf "$work" "$reading"' EXIT
app=$work/app
mkdir "$app"
cp "$binary" "$app/tip"
printf 'The only tip.\r\n' > "$app/TIPOFDAY.TXT"
export QT_QPA_PLATFORM=xcb
wm= # none: the client's own place is what the program asked for
pin= # a processor the program is kept on, where one is set

start() { # start [NAME=VALUE...]: the program with these in its environment
    start_in "$app" "$@"
}
start_in() { # start_in FOLDER [NAME=VALUE...]: the copy of the program in FOLDER
    local folder=$1
    shift
    (cd "$folder" && exec ${pin:+taskset -c "$pin"} env "$@" ./tip) & pid=$!
    started $pid
    window=$(wait_window 20 "$pid" "Tip of the Day") || give_up "the window appears"
}

ended() { # waits up to 10 s for the program to end; true when it ended with status 0
    wait_until 10 "the tip to end" not_running "$pid" && wait "$pid"
}

picture() { import -window "$window" rgb:- | md5sum; }
picture_changed() { [ "$(picture)" != "$before" ]; }

start
read -r x y w h < <(client "$window")
check "client ${w}x$h at $x,$y is ${designed_tip_w}x$designed_tip_h at $designed_tip_x,$designed_tip_y" \
    test "$x $y $w $h" = "$designed_tip_x $designed_tip_y $designed_tip_w $designed_tip_h"
props=$(xprop -id "$window")
# has PATTERN / lacks PATTERN: a line of the window's properties matches, or none; the
# properties are shown where not.
has() { grep -q "$1" <<<"$props" || { echo "$props"; return 1; }; }
lacks() { ! grep -q "$1" <<<"$props" || { echo "$props"; return 1; }; }
check "the caption" has '^WM_NAME.*"Tip of the Day"'
# A top-level window of its own: a dialog without a window to belong to would be in GNOME's
# task bar, and its transient-for window (Qt's hidden leader) is one the window manager refuses.
check "a normal window" has '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL$'
check "transient for no window that is never shown" lacks '^WM_TRANSIENT_FOR'
check "its least size is its size" has "program specified minimum size: $designed_tip_w by $designed_tip_h"
check "its largest size is its size" has "program specified maximum size: $designed_tip_w by $designed_tip_h"
check "a 32 x 32 icon" has '_NET_WM_ICON(CARDINAL) = 	Icon (32 x 32)'
check "not in the task bar" has '_NET_WM_STATE(ATOM) = .*_NET_WM_STATE_SKIP_TASKBAR'
motif=$(sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = //p' <<<"$props")
functions=$(cut -d, -f2 <<<"$motif")
check "no minimize or maximize, and a close box ($motif)" \
    test $(( (functions & 0x08) == 0 && (functions & 0x10) == 0 && (functions & 0x20) != 0 )) -eq 1

# Alt+N picks again and leaves the window open: Tab after it moves the focus on screen, which
# shows that Alt+N has been handled. Then Enter (focus back on Close) ends the program.
timeout 5 xdotool windowfocus --sync "$window"
before=$(picture)
xdotool key alt+n Tab
must "the window takes Alt+N, then Tab" wait_until 10 "the focus to move on screen" picture_changed
must "Alt+N leaves the program running" ours "$pid"
xdotool key shift+Tab Return
must "Enter ends the program" ended

for key in Escape alt+c; do
    start
    timeout 5 xdotool windowfocus --sync "$window"
    xdotool key "$key"
    must "$key ends the program" ended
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
            must "$size file, $change: Next Tip says the file changed" \
                wait_until 10 "the changed-file message" picture_changed
        else
            xdotool key Tab
            must "$size file, $change: the window takes Next Tip, then Tab" \
                wait_until 10 "the focus to move on screen" picture_changed
            xdotool key shift+Tab
            must "$size file, $change: Next Tip shows the tip read at start" \
                wait_until 10 "the first tip again" picture_is_first
        fi
        must "$size file, $change: the program runs on" ours "$pid"
        xdotool key Escape
        must "$size file, $change: Escape ends the program" ended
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
    shown=$(settled 10 picture) || give_up "$name: the window stops changing"
    case $name in
        TIPOFDAY.TXT) exact=$shown ;;
        tipofday.txt) must "tipofday.txt under $turkish: the tip of TIPOFDAY.TXT" test "$shown" = "$exact" ;;
        none) must "no tips file under $turkish: no tip shown" test "$shown" != "$exact" ;;
    esac
    xdotool key Escape
    must "$name: Escape ends the program" ended
done

# A sparse file at the largest size the program reads: seconds of reading from the disk's
# page cache, so each way of closing comes while it is read, as the bytes the program has read
# by then show, and ends it at once. The close box is the window manager's.
cp "$binary" "$reading/tip"
# The program reads on the processor this check runs on now, one of its own: its readers, as
# fast as the page cache gives holes, would hold every processor for the seconds each close
# takes, which the tests beside this one wait on. The window shares that processor with them.
read -r pin < <(ps -o psr= -p $$)
big=17179869184
truncate -s "$big" "$reading/TIPOFDAY.TXT"
read_so_far() { awk '/^rchar:/ { print $2 }' "/proc/$pid/io" 2>/dev/null; }
for how in Escape Return alt+c close; do
    if [ "$how" = close ]; then
        start_wm openbox || give_up "openbox starts"
    fi
    start_in "$reading"
    timeout 5 xdotool windowfocus --sync "$window"
    so_far=$(read_so_far)
    if [ "${so_far:-$big}" -ge "$big" ]; then
        echo "NOTE: $how: the file was read through before the window took the key" >&2
    fi
    if [ "$how" = close ]; then
        wmctrl -i -c "$window"
    else
        xdotool key "$how"
    fi
    must "$how while the file is read (${so_far:-?} bytes of $big so far) ends the program" ended
done
summary
