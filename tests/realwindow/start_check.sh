#!/usr/bin/env bash
# Both programs started at the edges of what a start can meet, with no platform chosen, on
# the X display this runs on (with_xvfb.sh), no window manager:
#   start_check.sh CALENDAR TIP
# - standard error, or all three standard streams, closed, and no XDG_RUNTIME_DIR (whose
#   absence Qt warns of on standard error): the window shows, the streams on /dev/null.
set -uo pipefail
source "$(dirname "$(readlink -f "$0")")/x11_lib.sh"
calendar=$(readlink -f "$1") tip=$(readlink -f "$2")
unset QT_QPA_PLATFORM WAYLAND_DISPLAY WAYLAND_SOCKET
trap stop_all EXIT

on_null() { [ "$(readlink "/proc/$1/fd/$2")" = /dev/null ]; }

# --- closed standard streams ------------------------------------------------------------------
# shows PROGRAM TITLE CLOSED: PROGRAM started from its folder with the streams CLOSED ("2" or
# "0 1 2") closed shows its window titled TITLE.
shows() {
    local program=$1 title=$2 closed=$3 pid fd
    if [ "$closed" = 2 ]; then
        (cd "$(dirname "$program")" && exec env -u XDG_RUNTIME_DIR "$program" 2>&-) &
    else
        (cd "$(dirname "$program")" && exec env -u XDG_RUNTIME_DIR "$program" <&- >&- 2>&-) &
    fi
    pid=$!
    started $pid
    check "$(basename "$program") with descriptors $closed closed shows its window" \
        wait_window 20 $pid "$title"
    for fd in $closed; do
        check "$(basename "$program")'s descriptor $fd is on /dev/null" on_null $pid $fd
    done
    ours $pid && kill $pid
    wait $pid 2>/dev/null
}
for closed in 2 "0 1 2"; do
    shows "$calendar" "Orvane Calendar" "$closed"
    shows "$tip" "Tip of the Day" "$closed"
done

summary
