#!/usr/bin/env bash
# Sets up, builds and starts the calendar:   ./run.sh
# or the tip of the day:                     ./run.sh tip
# Without a reachable display it runs on a virtual X display, saves a screenshot and ends;
# it exits non-zero when the window never appears there.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

program=${1:-calendar}
case "$program" in
    calendar|tip) ;;
    *) echo "usage: ./run.sh [tip]" >&2; exit 2 ;;
esac

# xdpyinfo (x11-utils) answers whether the X display works, so it is installed first.
display_works() {
    if [ -n "${WAYLAND_DISPLAY:-}" ]; then
        local socket=$WAYLAND_DISPLAY
        [[ $socket == /* ]] || socket=${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/$socket
        [ -S "$socket" ] && return 0
    fi
    [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}

orvane_install_missing "${ORVANE_PACKAGES[@]}" x11-utils
display_works || orvane_install_missing xvfb imagemagick xdotool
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
# The display is the tests' own kind (with_xvfb.sh), on a number no other server holds, its
# session with a runtime folder of its own.
tests/realwindow/with_xvfb.sh 1280x800x24 bash -c '
    cd "$1" || exit 1
    "$2" & pid=$!
    status=0
    if window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) \
            && [ -n "$window" ]; then
        # Mapped is not yet painted: give the first paint a moment before the picture.
        sleep 0.5
        if import -window "$window" "$3"; then
            echo "Screenshot of the window: $3"
        else
            echo "The window appeared, but the screenshot could not be taken." >&2
            status=1
        fi
    elif kill -0 "$pid" 2>/dev/null; then
        echo "The window of $2 did not appear within 30 s." >&2
        status=1
    else
        wait "$pid"; code=$?
        echo "$2 ended with status $code before showing its window." >&2
        status=1
    fi
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    exit "$status"
' _ "$folder" "$binary" "$shot"
