#!/usr/bin/env bash
# Both programs started at the edges of what a start can meet, with no platform chosen, on
# the X display this runs on (with_xvfb.sh), no window manager:
#   start_check.sh CALENDAR TIP
# - standard error, or all three standard streams, closed, and no XDG_RUNTIME_DIR (whose
#   absence Qt warns of on standard error): the window shows, the streams on /dev/null;
# - no display that answers: one line on standard error that names the display, and exit
#   status 1, with no abort.
set -uo pipefail
source "$(dirname "$(readlink -f "$0")")/x11_lib.sh"
calendar=$(readlink -f "$1") tip=$(readlink -f "$2")
unset QT_QPA_PLATFORM WAYLAND_DISPLAY WAYLAND_SOCKET
trap stop_all EXIT
# A regression that aborts leaves no core file behind.
ulimit -c 0

on_null() { [ "$(readlink "/proc/$1/fd/$2")" = /dev/null ]; }
# Without XDG_RUNTIME_DIR Qt makes a runtime folder in the temporary folder: this check's own.
TMPDIR=$(mktemp -d)
scratch_dirs+=("$TMPDIR")
export TMPDIR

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

# --- no display ---------------------------------------------------------------------------
# A display number no server answers on.
free=9876
while xdpyinfo -display ":$free" >/dev/null 2>&1; do free=$((free + 1)); done
# A runtime folder whose Wayland socket is left from a compositor that has gone.
runtime=$(mktemp -d)
scratch_dirs+=("$runtime")
chmod 700 "$runtime"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' \
    "$runtime/wayland-orvane-none"

# told PROGRAM NAMED ENV...: PROGRAM under the environment changes ENV exits with status 1
# within 20 s, having written one line to standard error, which names NAMED.
told() {
    local program=$1 named=$2 said status lines
    shift 2
    said=$(cd "$(dirname "$program")" && env -u XDG_RUNTIME_DIR "$@" timeout 20 "$program" 2>&1 >/dev/null)
    status=$?
    lines=$(printf '%s' "$said" | grep -c '')
    echo "      status $status, $lines line(s): $said"
    [ "$status" -eq 1 ] && [ "$lines" -eq 1 ] && [[ $said == *"$named"* ]] \
        && [[ $said != *einstall* ]]
}
for program in "$calendar" "$tip"; do
    name=$(basename "$program")
    check "$name with DISPLAY=:$free names it and ends with status 1" \
        told "$program" ":$free" DISPLAY=":$free"
    check "$name with DISPLAY=:$free and a Wayland display nobody serves names both" \
        told "$program" "wayland-orvane-none" DISPLAY=":$free" XDG_RUNTIME_DIR="$runtime" \
        WAYLAND_DISPLAY=wayland-orvane-none
    check "$name with no DISPLAY says so and ends with status 1" \
        told "$program" "DISPLAY is not set" -u DISPLAY
done
summary
