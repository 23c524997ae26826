#!/usr/bin/env bash
# Sets up, builds and starts the calendar:   ./run.sh
# or the tip of the day:                     ./run.sh tip
# Without a reachable display it runs on a virtual X display, saves a screenshot and ends.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

program=${1:-calendar}
case "$program" in
    calendar|tip) ;;
    *) echo "usage: ./run.sh [tip]" >&2; exit 2 ;;
esac

display_works() {
    if [ -n "${WAYLAND_DISPLAY:-}" ]; then
        local socket=$WAYLAND_DISPLAY
        [[ $socket == /* ]] || socket=${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/$socket
        [ -S "$socket" ] && return 0
    fi
    [ -n "${DISPLAY:-}" ] && command -v xdpyinfo >/dev/null 2>&1 && xdpyinfo >/dev/null 2>&1
}

packages=("${ORVANE_PACKAGES[@]}" x11-utils)
display_works || packages+=(xvfb xauth imagemagick xdotool)
orvane_install_missing "${packages[@]}"
orvane_build -- "$program"

# The calendar opens its what's-new file from the folder it starts in; tip reads its
# tips from the folder of its program file.
folder=build/$program
binary=./$program

if display_works; then
    cd "$folder" && exec "$binary"
fi

shot=$PWD/build/$program-screenshot.png
echo "No display reachable: starting $program on a virtual X display."
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    cd "$1" || exit 1
    "$2" & pid=$!
    if timeout 30 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null 2>&1; then
        sleep 1
        import -window root "$3"
        echo "Screenshot of the window: $3"
    else
        echo "The window did not appear." >&2
    fi
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
' _ "$folder" "$binary" "$shot"
