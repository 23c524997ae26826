#!/usr/bin/env bash
# Starts the calendar as a user would, on the X display this runs on (xvfb-run), with no
# window manager: its window must map under its title at its designed size, centred on the
# screen, and F12 must end the program.
set -uo pipefail
source "$(dirname "$(readlink -f "$0")")/../realwindow/x11_lib.sh"
need_figures
program=$(readlink -f "$1")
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
summary
