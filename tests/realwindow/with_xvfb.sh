#!/usr/bin/env bash
# Runs a command on a virtual X display of its own:   with_xvfb.sh WxHxDEPTH COMMAND...
# Display numbers come from 200 up (weston's XWayland takes the low ones and does not heed
# other servers' claims there). Each number is first claimed with flock, so that no two of
# our checks running side by side ever start servers on the same number: a server that lost
# such a race took the winner's display with it. -noreset: by default the server resets when
# its last client leaves, and a client whose connection it took in the same pass is dropped
# unanswered ("could not connect to display") - on a busy machine, the next program a check
# starts right after the previous one ended. The command starts only once a client can
# reach the display; the server is ended by its PID when the command ends, and the command's
# status is returned. A claim's file is removed while it is still held, so a claim counts
# only on the file still at its path: one opened before its removal is a claim that ended.
set -uo pipefail
source "$(dirname "$(readlink -f "$0")")/x11_lib.sh" # ours
screen=$1
shift
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed (Debian package xvfb)"; exit 77; }
fifo=$(mktemp -u)
mkfifo "$fifo"
server= lock=
trap '[ -n "$server" ] && { ours $server && kill $server 2>/dev/null; wait $server 2>/dev/null; }; [ -n "$lock" ] && rm -f "$lock"; rm -f "$fifo"' EXIT
same_file() { [ "$(stat -L -c %d:%i "$1" 2>/dev/null)" = "$(stat -c %d:%i "$2" 2>/dev/null)" ]; }
first=$((200 + $$ % 500))
for number in $(seq $first $((first + 60))); do
    exec {claim}>"/tmp/.orvane-display-$number.lock"
    if ! flock -n "$claim" || ! same_file "/dev/fd/$claim" "/tmp/.orvane-display-$number.lock"; then
        exec {claim}>&-
        continue
    fi
    lock=/tmp/.orvane-display-$number.lock
    Xvfb ":$number" -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fifo" {claim}>&- >/dev/null 2>&1 &
    server=$!
    # The server writes its number once it accepts clients, and exits at once on a number
    # another program holds; give up on a server that does neither within 20 s.
    if read -r -t 20 ready <"$fifo" && [ "$ready" = "$number" ] \
            && timeout 10 xdpyinfo -display ":$number" >/dev/null 2>&1; then
        export DISPLAY=:$number
        "$@"
        exit
    fi
    ours $server && kill $server 2>/dev/null
    wait $server 2>/dev/null
    server=
    rm -f "$lock"
    lock=
    exec {claim}>&-
done
echo "FAIL: Xvfb found no free display from :$first on" >&2
exit 1
