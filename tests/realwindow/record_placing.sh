#!/usr/bin/env bash
# Records the calendar's start-up placing under one window manager, as the rows of
# tst_placing take it (ORVANE_PLACING_TRACE), on the X display this runs on:
#   record_placing.sh WINDOW_MANAGER HOW CALENDAR TRACE
# CALENDAR is the tests' calendar_recording: the program shipped records nothing.
# WINDOW_MANAGER is one of x11_lib.sh's start_wm (openbox, xfwm4, metacity, mutter,
# mutter-wayland, kwin_x11, none) or weston (its XWayland; needs no X display of its own).
# HOW is what happens meanwhile:
#   plain     nothing: the program places the window alone
#   busy      the window manager is held (SIGSTOP) for 1.5 s as the calendar starts, as a
#             busy one is: the frame comes late, and the window maps where it says
#   resize    another client resizes the window as soon as it shows
#   maximize  the window is maximized as soon as it shows
# The trace is complete once placing has ended; the calendar is then ended by its PID.
set -uo pipefail
here=$(dirname "$(readlink -f "$0")")
source "$here/x11_lib.sh"
name=$1 how=$2 calendar=$(readlink -f "$3") trace=$(readlink -f "$4")
export QT_QPA_PLATFORM=xcb
trap stop_all EXIT

if [ "$name" = weston ]; then
    runtime=$(mktemp -d)
    scratch_dirs+=("$runtime")
    chmod 700 "$runtime"
    export XDG_RUNTIME_DIR=$runtime XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-orvane-record
    unset QT_QPA_PLATFORM
    weston --backend=headless-backend.so --socket=$WAYLAND_DISPLAY --width=1280 --height=1024 \
        --no-config --log="$runtime/weston.log" --xwayland >/dev/null 2>&1 &
    wm=$!
    started $wm
    x_display() { sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$runtime/weston.log"; }
    has_display() { [ -n "$(x_display)" ]; }
    wait_until 20 "XWayland's display" has_display || give_up "weston starts"
    export DISPLAY=$(x_display)
else
    start_wm "$name" || give_up "$name starts"
    [ "$name" = mutter-wayland ] && unset QT_QPA_PLATFORM
fi

[ "$how" = busy ] && kill -STOP "$wm"
(cd "$(dirname "$calendar")" && ORVANE_PLACING_TRACE=$trace exec "$calendar") &
cal=$!
started $cal
if [ "$how" = busy ]; then
    sleep 1.5
    kill -CONT "$wm"
fi
main=$(wm= wait_window 20 $cal "Orvane Calendar") || give_up "calendar window appears"
case $how in
    resize) xdotool windowsize "$main" 500 400 ;;
    maximize) wmctrl -i -r "$main" -b add,maximized_vert,maximized_horz ;;
esac
ended() { grep -q '^# ended' "$trace"; }
check "placing ends" wait_until 15 "placing to end" ended
sleep 0.5
stop_all
sed -i "1i # $name, $how, fonts $(basename "${FONTCONFIG_FILE:-system}" .conf): record_placing.sh" "$trace"
summary
