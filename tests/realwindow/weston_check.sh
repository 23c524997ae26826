#!/usr/bin/env bash
# Both programs in a Wayland session: weston's headless back end, with its own runtime
# folder, run under dbus-run-session.
#   weston_check.sh xwayland CALENDAR TIP PROBE    with no platform chosen, the programs take
#       the X server weston starts (XWayland): designed sizes, and the spring-back where the
#       window manager lets a client shrink the window below the minimum; with DISPLAY naming
#       no server, native Wayland.
#   weston_check.sh native TEST_PROGRAM...         QtTest programs under QT_QPA_PLATFORM=wayland
#       (the headless back end injects no input, so they drive the keys in-process).
# Exits 77 (skipped) where weston, XWayland or Qt's Wayland platform is not installed.
set -uo pipefail
here=$(dirname "$(readlink -f "$0")")
source "$here/x11_lib.sh"
mode=$1
shift
command -v weston >/dev/null || { echo "SKIP: weston is not installed (Debian package weston)"; exit 77; }
qt_plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
[ -e "$qt_plugins/platforms/libqwayland-generic.so" ] \
    || { echo "SKIP: Qt's Wayland platform is not installed (Debian package qt6-wayland)"; exit 77; }
if [ "$mode" = xwayland ]; then
    command -v Xwayland >/dev/null || { echo "SKIP: Xwayland is not installed (Debian package xwayland)"; exit 77; }
    need_figures
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'stop_all; rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-orvane
unset DISPLAY QT_QPA_PLATFORM
extra=()
[ "$mode" = xwayland ] && extra=(--xwayland)
weston --backend=headless-backend.so --socket=$WAYLAND_DISPLAY --width=1280 --height=1024 \
    --no-config --log="$runtime/weston.log" "${extra[@]}" >/dev/null 2>&1 &
started $!
wait_until 20 "weston's socket" test -S "$runtime/$WAYLAND_DISPLAY" \
    || { cat "$runtime/weston.log"; give_up "weston starts"; }

if [ "$mode" = native ]; then
    for program in "$@"; do
        check "$(basename "$program") on native Wayland" \
            env QT_QPA_PLATFORM=wayland timeout 60 "$program"
    done
    summary
    exit
fi

# --- XWayland ------------------------------------------------------------------------------
calendar=$(readlink -f "$1") tip=$(readlink -f "$2") probe=$3
x_display() { sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$runtime/weston.log"; }
has_display() { [ -n "$(x_display)" ]; }
wait_until 20 "XWayland's display" has_display \
    || { tail -20 "$runtime/weston.log"; give_up "XWayland starts"; }
export DISPLAY=$(x_display)
# weston's window manager publishes no frame extents: a window counts as framed once mapped.
wm=

(cd "$(dirname "$calendar")" && exec "$calendar") &
cal=$!
started $cal
main=$(wait_window 20 $cal "Orvane Calendar") || give_up "calendar window appears on XWayland"
pass "calendar window appears on XWayland (no platform chosen, $DISPLAY)"
read -r l r t b < <(extents "$main")
l=${l:-0} r=${r:-0} t=${t:-0} b=${b:-0}
read -r _ _ cw ch < <(settled 5 client "$main")
# The designed client below the menu bar, whose height is the toolkit's with this display's fonts.
menu_bar=$(menu_bar_height "$probe") || give_up "the menu bar's height is measured"
read -r want_w want_h < <(main_client "$menu_bar" "$l" "$r" "$t" "$b")
check "start: client ${cw}x$ch is ${want_w}x$want_h (frame $l,$r,$t,$b; menu bar $menu_bar)" test "$cw" -eq "$want_w" -a "$ch" -eq "$want_h"

# weston's window manager lets another client shrink the window; the program springs back.
# The window is measured once the request has come through: until then it keeps its size.
least=$(least_outer)
before=$(outer "$main")
resized() { [ "$(outer "$main")" != "$before" ]; }
xdotool windowsize "$main" 191 170
wait_until 5 "the window manager to resize the window" resized
read -r _ _ ow oh < <(settled 5 outer "$main")
check "shrunk to 191x170 by another client, springs back to ${ow}x$oh outer (${least}x$least)" \
    test "$ow" -eq "$least" -a "$oh" -eq "$least"
ours $cal && kill $cal

tipwork=$(mktemp -d -p "$runtime")
cp "$tip" "$tipwork/tip"
printf 'The only tip.\r\n' >"$tipwork/TIPOFDAY.TXT"
(cd "$tipwork" && exec ./tip) &
tp=$!
started $tp
if tipwin=$(wait_window 20 $tp "Tip of the Day"); then
    check "tip: client ${designed_tip_w}x$designed_tip_h on XWayland ($(client "$tipwin"))" \
        test "$(settled 5 client "$tipwin" | cut -d' ' -f3-)" = "$designed_tip_w $designed_tip_h"
else
    fail "tip window appears on XWayland"
fi

# With DISPLAY naming an X server that is not there, both programs go to Wayland themselves:
# the title each window asks the compositor for, as the protocol log has it.
free=9876
while xdpyinfo -display ":$free" >/dev/null 2>&1; do free=$((free + 1)); done
for entry in "$calendar:Orvane Calendar" "$tipwork/tip:Tip of the Day"; do
    program=${entry%%:*} title=${entry#*:}
    log=$(mktemp -p "$runtime")
    (cd "$(dirname "$program")" && DISPLAY=":$free" WAYLAND_DEBUG=1 exec "$program" 2>"$log") &
    pid=$!
    started $pid
    check "$(basename "$program") with DISPLAY=:$free unanswered opens on native Wayland" \
        wait_until 20 "the title \"$title\" on Wayland" grep -qF "set_title(\"$title\")" "$log"
    ours $pid && kill $pid
    wait $pid 2>/dev/null
done
summary
