#!/usr/bin/env bash
# Runs a command on a virtual X display of its own:   with_xvfb.sh WxHxDEPTH COMMAND...
# Each try takes a display number from 200 up (weston's XWayland takes the low ones) and the
# server itself refuses a number in use, so checks running side by side never share one
# (xvfb-run -a can hand two of them the same number). The server is ended by its PID when
# the command ends; the command's status is returned.
set -uo pipefail
source "$(dirname "$(readlink -f "$0")")/x11_lib.sh" # ours
screen=$1
shift
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed (Debian package xvfb)"; exit 77; }
fifo=$(mktemp -u)
mkfifo "$fifo"
server=
trap '[ -n "$server" ] && { ours $server && kill $server 2>/dev/null; wait $server 2>/dev/null; }; rm -f "$fifo"' EXIT
first=$((200 + $$ % 500))
for number in $(seq $first $((first + 30))); do
    Xvfb ":$number" -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    server=$!
    # The server writes its number once it accepts clients, and exits at once on a number
    # in use; give up on a server that does neither within 20 s.
    # A client must get in, too: a server that answered and then lost its display to a
    # neighbour would leave the command without one.
    if read -r -t 20 ready <"$fifo" && [ "$ready" = "$number" ] \
            && timeout 10 xdpyinfo -display ":$number" >/dev/null 2>&1; then
        export DISPLAY=:$number
        "$@"
        exit
    fi
    echo "      Xvfb :$number did not take clients; trying the next display" >&2
    ours $server && kill $server 2>/dev/null
    wait $server 2>/dev/null
    server=
done
echo "FAIL: Xvfb found no free display from :$first on" >&2
exit 1
