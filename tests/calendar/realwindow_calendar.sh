#!/usr/bin/env bash
# Starts the calendar as a user would, on the X display this runs on (with_xvfb.sh), with no
# window manager: its window must map under its title at its designed size, centred on the
# screen, and F12 must end the program.   realwindow_calendar.sh CALENDAR MENU_BAR_PROBE
set -uo pipefail
source "$(dirname "$(readlink -f "$0")")/../realwindow/x11_lib.sh"
need_figures
program=$(readlink -f "$1") probe=${2:-}
export QT_QPA_PLATFORM=xcb
trap stop_all EXIT
wm=

(cd "$(dirname "$program")" && exec "$program") &
pid=$!
started $pid
window=$(wait_window 20 $pid "Orvane Calendar") || give_up "the window appears"
pass "the window appears"
# Unframed, the client is the whole window: the designed client with the menu bar, grown to
# the least outer size.
menu_bar=$(menu_bar_height "$probe") || give_up "the menu bar's height is measured"
read -r want_w want_h < <(main_client "$menu_bar" 0 0 0 0)
read -r x y w h < <(settled 5 client "$window")
check "client ${w}x$h at $x,$y is ${want_w}x$want_h" test "$w" -eq "$want_w" -a "$h" -eq "$want_h"
check "centred to 2 px" centred "$window" 2

timeout 5 xdotool windowfocus --sync "$window"
xdotool key F12
check "F12 ends the program" wait_until 5 "the program to end" not_running $pid
summary
