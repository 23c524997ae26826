#!/usr/bin/env bash
# Starts the calendar as a user would, on the X display this runs on (xvfb-run): its window
# must map under its title, centred on the screen, and F12 must end the program.
set -euo pipefail
program=$1

fail() { echo "FAIL: $*" >&2; kill "$pid" 2>/dev/null || true; exit 1; }

cd "$(dirname "$program")"
QT_QPA_PLATFORM=xcb "$program" &
pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) \
    || fail "no window appeared"
title=$(xdotool getwindowname "$window")
[ "$title" = "Orvane Calendar" ] || fail "title is '$title'"

read -r sw sh < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
eval "$(xdotool getwindowgeometry --shell "$window")"
cx=$((X + WIDTH / 2)); cy=$((Y + HEIGHT / 2))
[ $((cx - sw / 2)) -ge -1 ] && [ $((cx - sw / 2)) -le 1 ] || fail "centre x $cx on a screen $sw wide"
[ $((cy - sh / 2)) -ge -1 ] && [ $((cy - sh / 2)) -le 1 ] || fail "centre y $cy on a screen $sh high"

xdotool windowfocus --sync "$window"
xdotool key F12
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; echo "PASS: $title at $X,$Y ${WIDTH}x$HEIGHT, F12 ended it"; exit 0; }
    sleep 0.1
done
fail "F12 did not end the program"
