#!/usr/bin/env bash
# Runs a command on a virtual X display of its own:   with_xvfb.sh WxHxDEPTH COMMAND...
# or on several monitors side by side:   with_xvfb.sh --monitors N [--primary K] WxH COMMAND...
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
# Where the caller gives it no runtime folder (XDG_RUNTIME_DIR), the display's session gets
# one of its own, as a desktop session does, removed at the end: Qt would make
# /tmp/runtime-USER and leave it there.
#
# With --monitors the server is Xorg on its dummy driver (Debian's xserver-xorg-video-dummy),
# whose one screen of WxH is split into N monitors of equal width, left to right, the K-th
# (the first by default) the primary one: what a desktop of N monitors shows its programs
# (Qt sees N screens, the primary one where the screen's output is). It
# runs on a configuration of its own in a scratch folder (-config, -configdir), not the
# machine's, and ends as Xvfb does, taking its lock and socket with it.
set -uo pipefail
source "$(dirname "$(readlink -f "$0")")/x11_lib.sh" # ours
monitors=0 primary=1
if [ "$1" = --monitors ]; then
    monitors=$2
    shift 2
    if [ "$1" = --primary ]; then
        primary=$2
        shift 2
    fi
fi
screen=$1
shift
fifo=$(mktemp -u)
mkfifo "$fifo"
server= lock= scratch= runtime=
trap '[ -n "$server" ] && { ours $server && kill $server 2>/dev/null; wait $server 2>/dev/null; }; [ -n "$lock" ] && rm -f "$lock"; rm -f "$fifo"; [ -n "$scratch" ] && rm -rf "$scratch"; [ -n "$runtime" ] && rm -rf "$runtime"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    runtime=$(mktemp -d)
    export XDG_RUNTIME_DIR=$runtime
fi
same_file() { [ "$(stat -L -c %d:%i "$1" 2>/dev/null)" = "$(stat -c %d:%i "$2" 2>/dev/null)" ]; }

if [ "$monitors" -eq 0 ]; then
    command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed (Debian package xvfb)"; exit 77; }
    # start_server NUMBER: the server on display NUMBER, its PID in $server; it writes the
    # number to descriptor 3 once it accepts clients.
    start_server() {
        Xvfb ":$1" -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fifo" {claim}>&- >/dev/null 2>&1 &
        server=$!
    }
else
    xorg=/usr/lib/xorg/Xorg
    [ -x $xorg ] || { echo "SKIP: Xorg is not installed (Debian package xserver-xorg-core)"; exit 77; }
    [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] \
        || { echo "SKIP: Xorg's dummy driver is not installed (Debian package xserver-xorg-video-dummy)"; exit 77; }
    command -v xrandr >/dev/null || { echo "SKIP: xrandr is not installed (Debian package x11-xserver-utils)"; exit 77; }
    IFS=x read -r width height <<<"$screen"
    scratch=$(mktemp -d)
    mkdir "$scratch/conf.d"
    # The mode's timings, at a rate low enough for the dummy card's pixel clock.
    modeline=$(gtf "$width" "$height" 30 | sed -n 's/^ *Modeline "[^"]*" *//p')
    cat >"$scratch/xorg.conf" <<EOF
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "card"
    Driver "dummy"
    VideoRam $((width * height * 4 / 1024 + 1024))
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 1.0-200.0
    VertRefresh 1.0-200.0
    Modeline "${width}x$height" $modeline
EndSection
Section "Screen"
    Identifier "screen"
    Device "card"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "${width}x$height"
        Virtual $width $height
    EndSubSection
EndSection
EOF
    # Run by root, Xorg takes over one of the machine's virtual terminals; run by anyone
    # else, it touches none. Its log goes to the scratch folder, which it must write.
    as_user=()
    if [ "$(id -u)" -eq 0 ]; then
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        chown -R nobody:nogroup "$scratch"
    fi
    start_server() {
        "${as_user[@]}" $xorg ":$1" -displayfd 3 -config "$scratch/xorg.conf" \
            -configdir "$scratch/conf.d" -logfile "$scratch/log" -nolisten tcp -noreset \
            3>"$fifo" {claim}>&- >/dev/null 2>&1 &
        server=$!
    }
fi

# split_screen: the screen as $monitors monitors side by side, the $primary-th the primary
# one. That one is given the screen's output, first: the output's own monitor would span the
# whole screen, and Qt takes the monitor of the primary output for its primary screen.
split_screen() {
    local i output
    output=$(xrandr | awk '/ connected/ { print $1; exit }')
    xrandr --setmonitor "*monitor-$primary" "$(monitor_geometry "$primary")" "$output" >/dev/null || return 1
    for ((i = 1; i <= monitors; i++)); do
        [ "$i" -eq "$primary" ] && continue
        xrandr --setmonitor "monitor-$i" "$(monitor_geometry "$i")" none >/dev/null || return 1
    done
    [ "$(xrandr --listmonitors | sed -n 's/^Monitors: //p')" = "$monitors" ]
}
# monitor_geometry I: the I-th monitor's place and size, with its size in millimetres at 96 dpi.
monitor_geometry() {
    local w=$((width / monitors))
    echo "$w/$((w * 254 / 960))x$height/$((height * 254 / 960))+$((($1 - 1) * w))+0"
}

first=$((200 + $$ % 500))
for number in $(seq $first $((first + 60))); do
    exec {claim}>"/tmp/.orvane-display-$number.lock"
    if ! flock -n "$claim" || ! same_file "/dev/fd/$claim" "/tmp/.orvane-display-$number.lock"; then
        exec {claim}>&-
        continue
    fi
    lock=/tmp/.orvane-display-$number.lock
    start_server "$number"
    # The server writes its number once it accepts clients, and exits at once on a number
    # another program holds; give up on a server that does neither within 20 s.
    if read -r -t 20 ready <"$fifo" && [ "$ready" = "$number" ] \
            && timeout 10 xdpyinfo -display ":$number" >/dev/null 2>&1; then
        export DISPLAY=:$number
        if [ "$monitors" -gt 0 ] && ! split_screen; then
            echo "FAIL: the screen could not be split into $monitors monitors:" >&2
            xrandr --listmonitors >&2
            exit 1
        fi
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
echo "FAIL: no X server found a free display from :$first on" >&2
[ -n "$scratch" ] && [ -e "$scratch/log" ] && grep '(EE)' "$scratch/log" >&2
exit 1
