#!/usr/bin/env bash
# Both programs under one window manager, on the X display this runs on (xvfb-run, under
# dbus-run-session), measured with the frame extents the window manager publishes:
#   wm_check.sh WINDOW_MANAGER CALENDAR TIP [MENU_BAR_PROBE]
# It checks the designed outer and client sizes from the first frame, the centring, the
# minimum after a real drag of the frame's corner, maximize then restore (also right after
# start), that Alt alone and F10 mark the menu bar's first title, that the about box opens
# centred on the calendar, and that a minimized Options dialog comes back when the main
# window is activated.
# Exits 77 (skipped) where the window manager is not installed.
set -uo pipefail
here=$(dirname "$(readlink -f "$0")")
source "$here/x11_lib.sh"
name=$1 calendar=$(readlink -f "$2") tip=$(readlink -f "$3") probe=${4:-}
command -v "${name%-wayland}" >/dev/null \
    || { echo "SKIP: ${name%-wayland} is not installed (Debian package ${name%-wayland})"; exit 77; }
for tool in xdotool wmctrl xprop xwininfo; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
need_figures
export QT_QPA_PLATFORM=xcb
trap stop_all EXIT
# both CHECK... -- CHECK...: every check holds.
both() {
    local args=()
    for a in "$@" --; do
        if [ "$a" = -- ]; then "${args[@]}" || return 1; args=(); else args+=("$a"); fi
    done
}
near_or_above() { [ "$1" -ge "$2" ] || near "$1" "$2"; }

# The designed figures (x11_lib.sh reads them) below the menu bar, whose height is the toolkit's with the
# display's fonts. Under QT_SCALE_FACTOR the window system sees them that many times larger
# (the frame is the window manager's own, unscaled), rounded: a pixel or two either way.
menu_bar=$(menu_bar_height "$probe") || give_up "the menu bar's height is measured"
echo "      menu bar ${menu_bar} px high, as measured with this display's fonts"
tol=0
[ "${QT_SCALE_FACTOR:-1}" != 1 ] && tol=2
near() { within $tol "$1" "$2"; }
min_outer=$(least_outer)

# The view and the notice as a screen reader finds them, against the client's rectangle; the
# accessibility bus is started before the window manager and the calendar, so that the
# calendar offers them there and no window manager starts a bus of its own.
bus_launcher=/usr/libexec/at-spi-bus-launcher
a11y_bus_named() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus | grep -q 'boolean true'
}
if [ -x $bus_launcher ] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
    # Its socket goes under the runtime folder, by default one under the home folder that
    # every check running beside this one would share (and replace).
    XDG_RUNTIME_DIR=$(mktemp -d)
    scratch_dirs+=("$XDG_RUNTIME_DIR")
    chmod 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
    $bus_launcher --launch-immediately >/dev/null 2>&1 &
    started $!
    # Asked before it owns its name, the session bus would start another launcher, without
    # that folder.
    wait_until 10 "the accessibility bus" a11y_bus_named
    # A screen reader's library gives up on the registry after 0.8 s, which its first start can
    # take on a busy machine: it is started here, with time to spare.
    a11y_bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress | tr -d ' ')
    wait_until 20 "the accessibility registry" dbus-send --bus="$a11y_bus" --reply-timeout=20000 \
        --print-reply --dest=org.a11y.atspi.Registry /org/a11y/atspi/registry org.freedesktop.DBus.Peer.Ping
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    # Keys that went nowhere: what the program says of its windows, and what it is doing.
    report_focus() {
        echo "      X focus $(xdotool getwindowfocus 2>/dev/null), active $(printf %d "$(active_window)"); the calendar $(ps -o stat=,wchan=,pcpu= -p "$cal")"
        timeout 20 /usr/bin/python3 "$here/focus_report.py" "$cal" || echo "      the calendar did not answer the accessibility bus"
        local id
        for id in $(windows_of "$cal"); do
            echo "      X window $id \"$(xdotool getwindowname "$id" 2>/dev/null)\": $(window_info "$id" \
                | sed -n 's/^ *\(Map State\|Override Redirect State\|Width\|Height\): */\1 /p' | paste -sd, -)"
        done
        # Popups bypass the window manager: every such window of the screen, whoever owns it.
        for id in $(root_children); do
            window_info "$id" | grep -q 'Override Redirect State: yes' || continue
            window_info "$id" | grep -q 'Width: 1$' && continue # the window managers' own
            echo "      override-redirect $id pid $(xprop -id "$id" _NET_WM_PID 2>/dev/null | sed 's/.*= //'): $(window_info "$id" \
                | sed -n 's/^ *\(Map State\|Absolute upper-left X\|Absolute upper-left Y\|Width\|Height\): */\1 /p' | paste -sd, -)"
        done
    }
    # One reader answers the check's every question of the accessibility bus (window_reader.py),
    # started at the first, once the calendar runs, and ended with what the check started.
    # ask QUESTION: the reader's answer, and its status.
    ask() {
        local line
        if [ -z "${reader:-}" ]; then
            coproc reader_pipe { exec /usr/bin/python3 "$here/window_reader.py" "$cal" 2>&1; }
            reader=$reader_pipe_PID
            started "$reader"
        fi
        ours "$reader" || { echo "      the accessibility reader has ended"; return 2; }
        echo "$1" >&"${reader_pipe[1]}"
        while IFS= read -r -t 30 line <&"${reader_pipe[0]}"; do
            [[ $line == "status "* ]] && return "${line#status }"
            echo "$line"
        done
        echo "      the accessibility reader did not answer within 30 s"
        return 2
    }
    # answers WINDOW TITLE: the program calls the window active with a control focused.
    answers() { ask "focus $2"; }
    whole_in_client() { # label
        check "$1: the view and the notice lie whole in the client" ask "whole $(client "$main")"
    }
else
    whole_in_client() { echo "      $1: not read through the accessibility bus (python3-pyatspi, at-spi2-core)"; }
    report_focus() { echo "      X focus $(xdotool getwindowfocus 2>/dev/null), active $(printf %d "$(active_window)")"; }
    answers() { has_focus "$1"; }
fi

start_wm "$name" || give_up "$name starts"
# In a Wayland session the programs choose their platform themselves: XWayland's.
[ "$name" = mutter-wayland ] && unset QT_QPA_PLATFORM
read -r screen_w screen_h < <(screen_size)
echo "      $name on a ${screen_w}x$screen_h screen"

# --- the main window: size and place from the first frame ---------------------------------
(cd "$(dirname "$calendar")" && exec "$calendar") &
cal=$!
started $cal
main=$(wait_window 20 $cal "Orvane Calendar") || give_up "calendar window appears"
read -r l r t b < <(extents "$main")
if xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_REQUEST_FRAME_EXTENTS; then
    first_client=$(client "$main")
else
    # The program cannot know such a frame before its window maps; it sizes the window anew
    # as the frame comes, and the size is measured once it has settled.
    echo "      $name tells no frame before a window maps (no _NET_REQUEST_FRAME_EXTENTS)"
    first_client=$(settled 5 client "$main")
    read -r l r t b < <(extents "$main")
fi
read -r _ _ cw ch <<<"$first_client"
read -r want_w want_h < <(main_client "$menu_bar" "$l" "$r" "$t" "$b")
check "start: client ${cw}x$ch is ${want_w}x$want_h (frame $l,$r,$t,$b; menu bar $menu_bar), outer $((cw + l + r))x$((ch + t + b))" \
    both near "$cw" "$want_w" -- near "$ch" "$want_h"
read -r _ _ ow oh < <(outer "$main")
check "start: outer ${ow}x$oh at least ${min_outer}x$min_outer" both near_or_above "$ow" $min_outer -- near_or_above "$oh" $min_outer
start=$(settled 5 outer "$main")
check "start: centred to 2 px (outer $start)" centred "$main" 2
check "start: the same size from the first frame on (first client $first_client)" \
    test "$(client "$main" | cut -d' ' -f3-)" = "$cw $ch"
check "start: in the task bar" lacks_state "$main" _NET_WM_STATE_SKIP_TASKBAR
whole_in_client "start"

# maximize → restore, at once and again from the minimum size.
maximize_restore() { # label
    local before after full
    before=$(settled 5 outer "$main")
    wmctrl -i -r "$main" -b add,maximized_vert,maximized_horz
    if ! wait_until 5 "the maximized state" has_state "$main" _NET_WM_STATE_MAXIMIZED_HORZ; then
        fail "$1: maximizes"; return
    fi
    full=$(settled 5 outer "$main")
    whole_in_client "$1: maximized"
    wmctrl -i -r "$main" -b remove,maximized_vert,maximized_horz
    wait_until 5 "the restored state" lacks_state "$main" _NET_WM_STATE_MAXIMIZED_HORZ
    after=$(settled 5 outer "$main")
    check "$1: maximized to $full, restored to $after as it was ($before)" test "$after" = "$before"
    whole_in_client "$1: restored"
}
maximize_restore "maximize → restore right after start"

# A drag of the frame's own corner far inwards stops at the minimum, frame included.
timeout 5 xdotool windowactivate --sync "$main" 2>/dev/null
if [ "$name" = mutter-wayland ]; then
    # The compositor's pointer drives its resize, and XWayland's test input never moves it:
    # another client asks for far less instead, which the window manager holds to the minimum.
    xdotool windowsize "$main" 100 100
    how="another client's request for 100x100"
else
    drag_corner "$main"
    how="a drag of the corner"
fi
dragged=$(settled 5 outer "$main")
read -r _ _ ow oh <<<"$dragged"
check "$how: ${ow}x$oh stops at ${min_outer}x$min_outer outer" \
    both near "$ow" $min_outer -- near "$oh" $min_outer
whole_in_client "at the minimum"
maximize_restore "maximize → restore from the minimum"

# --- the menu bar: Alt alone and F10 mark its first title ----------------------------------
# Pictures of the bar before and after each key, read against the first title's extent as a
# screen reader finds it (menubar_mark.py); MENU_BAR_SHOTS=FOLDER keeps them, one folder each.
if [ -n "${a11y_bus:-}" ] && command -v import >/dev/null && /usr/bin/python3 -c 'import PIL' 2>/dev/null; then
    timeout 5 xdotool windowactivate --sync "$main" 2>/dev/null
    wait_until 5 "the main window to have the keyboard" has_focus "$main"
    wait_until 10 "the calendar to show a focused control" answers "$main" "Orvane Calendar"
    check "Alt alone and F10 each mark the menu bar's first title, Escape unmarks it" \
        timeout 90 /usr/bin/python3 "$here/menubar_mark.py" "$cal" "$main" ${MENU_BAR_SHOTS:+"$MENU_BAR_SHOTS/$name${QT_SCALE_FACTOR:+_scale_$QT_SCALE_FACTOR}"}
else
    echo "      the menu bar's mark: not read (python3-pyatspi, at-spi2-core, python3-pil, imagemagick)"
fi

# --- the about box: centred on the calendar, frame included -------------------------------
timeout 5 xdotool windowactivate --sync "$main" 2>/dev/null
wait_until 5 "the main window to have the keyboard" has_focus "$main"
xdotool key --clearmodifiers F1
if about=$(wait_window 10 $cal "About 'Calendar'"); then
    read -r mx my mw mh < <(outer "$main")
    wait_centred_over 5 "$about" 2 $mx $my $mw $mh
    check "About: centred on the calendar to 2 px (off by $(offset_over "$about" $mx $my $mw $mh))" \
        centred_over "$about" 2 $mx $my $mw $mh
    # The key goes to the focus, as a person's does, once the program has the box active.
    wait_until 10 "the about box to take the focus" activated "$about"
    wait_until 5 "the about box to have the keyboard" has_focus "$about"
    wait_until 10 "the about box to show a focused control" answers "$about" "About 'Calendar'"
    xdotool key --clearmodifiers Escape
    check "About: Escape closes it" wait_until 5 "the about box to close" not_viewable "$about"
else
    fail "F1 opens the about box"
fi

# --- the Options dialog: centred, off the task bar, never out of reach -------------------
timeout 5 xdotool windowactivate --sync "$main" 2>/dev/null
wait_until 5 "the main window to be active" is_active "$main"
wait_until 5 "the main window to have the keyboard" has_focus "$main"
xdotool key --clearmodifiers alt+c
xdotool key o
if dialog=$(wait_window 10 $cal "Options"); then
    read -r _ _ dw dh < <(client "$dialog")
    want_w=$(px $designed_options_w) want_h=$(px $designed_options_h)
    check "Options: client ${dw}x$dh is ${want_w}x$want_h" both near "$dw" "$want_w" -- near "$dh" "$want_h"
    read -r sw sh < <(screen_size)
    wait_centred_over 5 "$dialog" 2 0 0 $sw $sh
    check "Options: centred to 2 px" centred "$dialog" 2
    check "Options: not in the task bar" has_state "$dialog" _NET_WM_STATE_SKIP_TASKBAR
    motif=$(xprop -id "$dialog" _MOTIF_WM_HINTS | sed 's/.*= //')
    IFS=', ' read -r mflags mfunctions mdecor _ <<<"$motif"
    check "Options: no minimize or maximize offered ($motif)" \
        test $((mflags & 3)) -eq 3 -a $((mfunctions & 0x18)) -eq 0 -a $((mdecor & 0x60)) -eq 0

    xdotool windowminimize "$dialog"
    # A window manager busy beyond the two seconds minimizes late: a dialog no longer shown
    # as it was when the wait ends has been minimized too, not refused.
    if wait_iconic 2 "$dialog" || ! shown_normally "$dialog"; then
        echo "      $name minimized the dialog anyway"
        # The program takes the main window along once it sees the dialog minimized; a
        # window manager that gives the dialog back at once leaves nothing to follow.
        wait_iconic 2 "$main" \
            && echo "      the main window went along" || echo "      the main window stayed"
        xdotool windowactivate "$main" 2>/dev/null
        check "Options: minimized, it comes back when the main window is activated" \
            wait_until 5 "the dialog back on screen" shown_normally "$dialog"
    else
        check "Options: $name refuses to minimize it" shown_normally "$dialog"
    fi
    # An open list takes Escape and closes alone; Escape on the closed list then cancels. The
    # keys go to the focus, as a person's do: the dialog has it first (a busy window manager
    # may not yet have given it back after the minimize).
    wait_until 10 "the dialog to take the focus" activated "$dialog"
    wait_until 5 "the dialog to have the keyboard" has_focus "$dialog"
    wait_until 10 "the dialog to show a focused control" answers "$dialog" Options
    xdotool key ctrl+Tab Tab alt+Down
    if wait_until 5 "the first-day list to open" find_popup $cal; then
        list=$found_popup
        xdotool key Escape
        check "Options: Escape in an open list closes the list" \
            wait_until 5 "the list to close" not_viewable "$list"
        sleep 0.3 # the dialog would have gone with the same key
        check "Options: ... and leaves the dialog open" viewable "$dialog"
    else
        fail "Options: Ctrl+Tab, Tab, Alt+Down opens the first-day list"
        report_focus
    fi
    xdotool key --window "$dialog" Escape 2>/dev/null
    check "Options: Escape closes it" wait_until 5 "the dialog to close" not_viewable "$dialog"
else
    fail "Alt+C, O opens the Options dialog"
fi

timeout 5 xdotool windowactivate --sync "$main" 2>/dev/null
wait_until 5 "the main window to have the keyboard" has_focus "$main"
xdotool key --clearmodifiers F12
check "F12 ends the calendar" wait_until 5 "the calendar to end" not_running $cal

# --- the tip ------------------------------------------------------------------------------
work=$(mktemp -d)
trap 'stop_all; rm -rf "$work"' EXIT
cp "$tip" "$work/tip"
printf 'The only tip.\r\n' >"$work/TIPOFDAY.TXT"
(cd "$work" && exec ./tip) &
tp=$!
started $tp
# The tip's client place is what it asked for, framed or not yet.
if tipwin=$(wm= wait_window 20 $tp "Tip of the Day"); then
    read -r tx ty tw th < <(settled 5 client "$tipwin")
    want_x=$(px $designed_tip_x) want_y=$(px $designed_tip_y)
    want_w=$(px $designed_tip_w) want_h=$(px $designed_tip_h)
    check "tip: client ${tw}x$th at $tx,$ty is ${want_w}x$want_h at $want_x,$want_y" \
        both near "$tx" "$want_x" -- near "$ty" "$want_y" -- near "$tw" "$want_w" -- near "$th" "$want_h"
    check "tip: not in the task bar" has_state "$tipwin" _NET_WM_STATE_SKIP_TASKBAR
    # Started, it takes the focus, so that Enter closes it at once.
    check "tip: the active window once it opens" wait_until 5 "the tip to be active" is_active "$tipwin"
    timeout 5 xdotool windowactivate --sync "$tipwin" 2>/dev/null
    wait_until 5 "the tip to have the keyboard" has_focus "$tipwin"
    xdotool key --clearmodifiers Return
    check "Enter ends the tip" wait_until 5 "the tip to end" not_running $tp
else
    fail "tip window appears"
fi
summary
