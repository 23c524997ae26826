#!/usr/bin/env bash
# The virtual display serves a client that connects just as the last one leaves, as happens
# when a check starts its next program right after the previous one ended. Run by
# with_xvfb.sh, which started the server: the server is stopped while the one client leaves
# and a new one connects, so that it meets both at once when it runs on.
set -uo pipefail
source "$(dirname "$(readlink -f "$0")")/x11_lib.sh"
trap stop_all EXIT
server=
for stat in /proc/[0-9]*/stat; do
    # A process that ended since the list was made fails the redirection itself, before read.
    { read -r pid name _ parent _ < "$stat"; } 2>/dev/null || continue
    [ "$name" = "(Xvfb)" ] && [ "$parent" = "$PPID" ] && server=$pid
done
[ -n "$server" ] || { echo "FAIL: no Xvfb started by with_xvfb.sh"; exit 1; }
stopped=
trap '[ -n "$stopped" ] && kill -CONT "$server"; stop_all' EXIT

spy=$(mktemp)
xprop -root -spy >"$spy" 2>/dev/null & holder=$!
started $holder
check "a first client is served" wait_until 10 "the first client's answer" test -s "$spy"
rm -f "$spy"

# connected PID: PID holds a connected socket (state 03 in /proc/net/unix).
connected() {
    local link inode
    for link in /proc/"$1"/fd/*; do
        inode=$(readlink "$link" 2>/dev/null) || continue
        [[ $inode == socket:* ]] || continue
        inode=${inode#socket:[}; inode=${inode%]}
        awk -v i="$inode" '$7 == i && $6 == "03" { found = 1 } END { exit !found }' /proc/net/unix \
            && return 0
    done
    return 1
}

kill -STOP "$server" && stopped=1
kill "$holder"; wait "$holder" 2>/dev/null
xdpyinfo >/dev/null 2>&1 & next=$!
started $next
check "the next client has connected to the stopped server" \
    wait_until 10 "the next client to connect" connected $next
kill -CONT "$server" && stopped=
if wait_until 20 "the next client to end" not_running $next; then
    wait $next
    check "the next client is served, not dropped in a server reset" test $? -eq 0
else
    fail "the next client ends"
fi
summary
