#!/usr/bin/env bash
# Starts the calendar as a user would, on the X display this runs on (xvfb-run), with no
# window manager: its window must map under its title at its designed size, centred on the
# screen, and F12 must end the program. Given the start-up bench's probe as well
#   realwindow_calendar.sh CALENDAR [PROBE]
# it starts the calendar once more and watches its first drawings: start-up is one picture.
set -uo pipefail
source "$(dirname "$(readlink -f "$0")")/../realwindow/x11_lib.sh"
program=$(readlink -f "$1") probe=${2:+$(readlink -f "$2")}
export QT_QPA_PLATFORM=xcb
trap stop_all EXIT
wm=

(cd "$(dirname "$program")" && exec "$program") &
pid=$!
started $pid
window=$(wait_window 20 $pid "Orvane Calendar") || give_up "the window appears"
pass "the window appears"
# Unframed, the client is the whole window: the designed width, and the least outer height,
# which is more than the designed client and any menu bar of these fonts.
want_w=$designed_main_w want_h=$(least_outer)
read -r x y w h < <(settled 5 client "$window")
check "client ${w}x$h at $x,$y is ${want_w}x$want_h" test "$w" -eq "$want_w" -a "$h" -eq "$want_h"
check "centred to 2 px" centred "$window" 2

timeout 5 xdotool windowfocus --sync "$window"
xdotool key F12
check "F12 ends the program" wait_until 5 "the program to end" not_running $pid

# The window maps laid out and painted whole: its first drawing covers all of it, and every
# drawing until it has been still for a while (on X the map's own expose puts the picture
# out once more) shows that same picture. The probe starts and ends the calendar itself.
one_picture() {
    local line
    line=$(cd "$(dirname "$program")" && "$probe" --timeout 20 --last 500 --pictures "$program") \
        || return 1
    echo "      the probe saw: $line"
    [[ $line == *" first_whole=1"* && $line == *" pictures=1" ]]
}
if [ -n "$probe" ]; then
    # Away from the window, whose controls may show a hover under the pointer.
    xdotool mousemove 0 0
    check "start-up is one picture: the first drawing is the whole window as it stays" one_picture
else
    echo "not checked: whether start-up is one picture (no probe given: libxdamage-dev)"
fi
summary
