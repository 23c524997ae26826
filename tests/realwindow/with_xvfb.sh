#!/usr/bin/env bash
# Runs a command on a virtual X display of its own:   with_xvfb.sh WxHxDEPTH COMMAND...
# The server picks a free display number itself (-displayfd), so checks running side by
# side never share one (xvfb-run -a can hand two of them the same number). The server is
# ended by its PID when the command ends; the command's status is returned.
set -uo pipefail
screen=$1
shift
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed (Debian package xvfb)"; exit 77; }
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -f "$fifo"' EXIT
# The server writes its display number once it accepts clients; give up if it never does.
if ! read -r -t 20 number <"$fifo"; then
    echo "FAIL: Xvfb did not start within 20 s" >&2
    exit 1
fi
export DISPLAY=:$number
"$@"
