#!/usr/bin/env bash
# Runs a command on a virtual X display of its own:   with_xvfb.sh WxHxDEPTH COMMAND...
# The server picks a free display number itself (-displayfd), taking each one through its
# lock file, so checks running side by side never share one. Asked for a number of our own
# instead, a server that lost the race for it exits and takes the winner's lock file with it,
# and a third then shares the number, so that one test's display dies with another's.
# The server is ended by its PID when the command ends; the command's status is returned.
set -uo pipefail
source "$(dirname "$(readlink -f "$0")")/x11_lib.sh" # ours
screen=$1
shift
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed (Debian package xvfb)"; exit 77; }
fifo=$(mktemp -u)
mkfifo "$fifo"
server=
trap '[ -n "$server" ] && { ours $server && kill $server 2>/dev/null; wait $server 2>/dev/null; }; rm -f "$fifo"' EXIT
for _ in 1 2 3; do
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    server=$!
    # The server writes its number once it accepts clients; give up on one that does not
    # within 20 s, and make sure a client gets in.
    if read -r -t 20 number <"$fifo" && [ -n "$number" ] \
            && timeout 10 xdpyinfo -display ":$number" >/dev/null 2>&1; then
        export DISPLAY=:$number
        "$@"
        exit
    fi
    echo "      Xvfb did not take clients (display '${number:-}'); starting another" >&2
    ours $server && kill $server 2>/dev/null
    wait $server 2>/dev/null
    server=
done
echo "FAIL: Xvfb did not start" >&2
exit 1
