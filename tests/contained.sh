#!/usr/bin/env bash
# Runs one test command on a private D-Bus session bus, within a time limit, and fails it if
# any process it started outlives it:   contained.sh SECONDS COMMAND [ARGUMENTS...]
#
# The private bus keeps Qt from autolaunching a session bus whose daemon would outlive the
# program (and hold a tracer or the runner's output open). Every process the command starts
# inherits a token in its environment, so even a daemon that has left its parent is found.
set -uo pipefail
limit=$1
shift

token=orvane-test-$$-$RANDOM$RANDOM
export ORVANE_TEST_TOKEN=$token
# The Python checks import one another: their compiled copies would land in the source tree.
export PYTHONDONTWRITEBYTECODE=1
# A runtime folder of the test's own, as a desktop session gives every program: without one
# Qt makes a shared one in /tmp, which outlives the suite.
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime

# The processes, other than this script, that carry the token. One grep reads every
# environment (-z: a variable a line; -x: the whole variable, not a prefix of another test's
# token); the grep itself runs with the token emptied, or it would find itself. A process
# that ends or is not ours to read is passed over (-s).
carriers() {
    local environ pid
    for environ in $(ORVANE_TEST_TOKEN= grep -lszxF "ORVANE_TEST_TOKEN=$token" /proc/[0-9]*/environ); do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [ "$pid" = $$ ] || echo "$pid"
    done
}

# A moment before the limit, what each of the test's processes is waiting in, for a hang to
# be found from its log. The wait is bash's own read on a pipe nobody writes, so that no
# child of the watch outlives it; the watch itself carries no token (a fork keeps the
# environment this script was started with).
fifo=$(mktemp -u)
mkfifo "$fifo"
(
    unset ORVANE_TEST_TOKEN
    exec 3<>"$fifo"
    rm -f "$fifo"
    read -r -t "$((limit > 3 ? limit - 2 : 1))" _ <&3 && exit
    pids=$(carriers | paste -sd, -)
    [ -n "$pids" ] || exit
    echo "      near the time limit, the test's processes:" >&2
    ps -o pid,ppid,stat,etime,wchan:32,args -p "$pids" | sed 's/^/        /' >&2
) &
watch=$!

status=0
timeout --kill-after=5 "$limit" dbus-run-session -- "$@" || status=$?
kill "$watch" 2>/dev/null
wait "$watch" 2>/dev/null
[ "$status" -eq 124 ] && echo "FAIL: the test did not end within $limit s" >&2

# A process may still be on its way out; give it a moment, then end what is left.
left=
for _ in $(seq 20); do
    left=$(carriers)
    [ -z "$left" ] && break
    sleep 0.1
done
if [ -n "$left" ]; then
    echo "FAIL: processes the test started are still running:" >&2
    for pid in $left; do
        echo "      $pid $(tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null)" >&2
    done
    # shellcheck disable=SC2086 # one PID a word
    kill $left 2>/dev/null
    sleep 0.5
    kill -KILL $left 2>/dev/null
    [ "$status" -eq 0 ] && status=1
fi
rm -rf "$runtime"
exit "$status"
