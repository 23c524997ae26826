#!/usr/bin/env bash
# The calendar on a display of two monitors side by side (with_xvfb.sh --monitors 2), under
# openbox:   monitors_check.sh CALENDAR
# CALENDAR is the tests' calendar_recording, whose trace of its start-up placing tells when
# placing has ended.
# It starts centred on the primary monitor, placed there without overruling the window
# manager at every poll; moved to the other one, Options (the preloaded dialog's first
# opening, and a later one) opens centred on that monitor, and the about box and a failure
# message open centred on the calendar, frames included.
set -uo pipefail
here=$(dirname "$(readlink -f "$0")")
source "$here/x11_lib.sh"
calendar=$(readlink -f "$1")
command -v openbox >/dev/null || { echo "SKIP: openbox is not installed (Debian package openbox)"; exit 77; }
for tool in xdotool xprop xwininfo xrandr; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
export QT_QPA_PLATFORM=xcb
trap stop_all EXIT
# The monitors as xrandr has them, the primary one (marked *) first: x y width height each.
mapfile -t monitors < <(xrandr --listmonitors | awk '$3 ~ /^[0-9]+\/[0-9]+x[0-9]+\/[0-9]+\+[0-9]+\+[0-9]+$/ {
    split($3, g, /[\/x+]/); print ($2 ~ /^[*]/ ? 0 : 1), g[5], g[6], g[1], g[3] }' | sort -n | cut -d' ' -f2-)
[ ${#monitors[@]} -eq 2 ] || give_up "the display has two monitors (${#monitors[@]}: $(xrandr --listmonitors | paste -sd' ' -))"
read -r ax ay aw ah <<<"${monitors[0]}"
read -r bx by bw bh <<<"${monitors[1]}"
echo "      monitors ${aw}x$ah at $ax,$ay (primary) and ${bw}x$bh at $bx,$by"

# Qt's runtime folder, which it would otherwise make under /tmp and leave.
XDG_RUNTIME_DIR=$(mktemp -d)
scratch_dirs+=("$XDG_RUNTIME_DIR")
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
start_wm openbox || give_up "openbox starts"
# Started in a folder without the what's-new file, whose absence the starter reports.
work=$(mktemp -d)
scratch_dirs+=("$work")
(cd "$work" && ORVANE_PLACING_TRACE=$work/placing exec "$calendar") &
cal=$!
started $cal
main=$(wait_window 20 $cal "Orvane Calendar") || give_up "the calendar window appears"
settled 5 outer "$main" >/dev/null
check "start: centred on the primary monitor to 2 px" centred_over "$main" 2 $ax $ay $aw $ah

# The program keeps the window centred while the window manager takes it on; once that has
# ended, the user moves it to the other monitor, off its centre.
placing_ended() {
    local line
    while IFS= read -r line; do [[ $line == "# ended"* ]] && return 0; done <"$work/placing"
    return 1
}
must "start-up placing ends" wait_until 15 "placing to end" placing_ended
# A window manager that maps the window aside is overruled once or twice; a window taken for
# elsewhere at every poll, for the whole time placing lasts, was measured on the wrong monitor.
nudges=$(grep -c '^# nudge' "$work/placing")
check "start-up placing moved the window back $nudges times, not at every poll" test "$nudges" -lt 10
xdotool windowmove --sync "$main" $((bx + bw / 8)) $((by + bh / 6)) 2>/dev/null
read -r mx my mw mh < <(settled 5 outer "$main")
must "moved: the calendar (outer ${mw}x$mh at $mx,$my) lies on the other monitor" \
    test "$mx" -ge "$bx" -a $((mx + mw)) -le $((bx + bw)) -a "$my" -ge "$by" -a $((my + mh)) -le $((by + bh))

# focus_main: the calendar active, with the keyboard, as after a click on it.
focus_main() {
    timeout 5 xdotool windowactivate --sync "$main" 2>/dev/null
    wait_until 5 "the calendar to have the keyboard" has_focus "$main"
}
# centred_then_closed WHAT WINDOW OVER X Y W H: WINDOW, once placed, lies centred on the
# rectangle X Y W H (OVER names it) to 2 px; Escape, once it has the keyboard, closes it.
centred_then_closed() {
    local what=$1 id=$2 over=$3
    shift 3
    wait_centred_over 5 "$id" 2 "$@"
    check "$what: centred on $over to 2 px (off by $(offset_over "$id" "$@"))" centred_over "$id" 2 "$@"
    wait_until 10 "$what to take the focus" activated "$id"
    wait_until 5 "$what to have the keyboard" has_focus "$id"
    xdotool key --clearmodifiers Escape
    check "$what: Escape closes it" wait_until 5 "$what to close" not_viewable "$id"
}

for opening in first later; do
    focus_main
    xdotool key --clearmodifiers alt+c
    xdotool key o
    if dialog=$(wait_window 10 $cal "Options"); then
        centred_then_closed "Options, $opening opening" "$dialog" "the calendar's monitor" $bx $by $bw $bh
    else
        fail "Alt+C, O opens Options ($opening opening)"
    fi
done

focus_main
xdotool key --clearmodifiers F1
if about=$(wait_window 10 $cal "About 'Calendar'"); then
    centred_then_closed "the about box" "$about" "the calendar" $mx $my $mw $mh
else
    fail "F1 opens the about box"
fi

# The starter's message carries the program's name, as the main window does.
find_message() {
    local id
    for id in $(windows_of $cal --onlyvisible); do
        [ "$id" != "$main" ] && [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "Orvane Calendar" ] \
            && { found_message=$id; return 0; }
    done
    return 1
}
focus_main
xdotool key --clearmodifiers F3
if wait_until 10 "the failure message" find_message \
        && wait_until 10 "the frame of the message" has_extents "$found_message"; then
    centred_then_closed "the failure message" "$found_message" "the calendar" $mx $my $mw $mh
else
    fail "F3 in a folder without the what's-new file says so in a message"
fi

focus_main
xdotool key --clearmodifiers F12
check "F12 ends the calendar" wait_until 5 "the calendar to end" not_running $cal
summary
