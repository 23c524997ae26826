#!/usr/bin/env bash
# Drives both programs through the window system, as a user would, under a real window
# manager (openbox) on the X display this runs on (xvfb-run):
#   desktop_check.sh CALENDAR TIP [SCREENSHOT_FOLDER]
# With a screenshot folder, it saves a picture of every window it opens, in each language.
set -uo pipefail
calendar=$(readlink -f "$1") tip=$(readlink -f "$2") shots=${3:+$(readlink -f "$3")}
# A trace of the calendar's start-up placing asked for (docs/tests.md): the calendar that
# records one, which CTest names.
if [ -n "${ORVANE_PLACING_TRACE:-}" ] && [ -n "${ORVANE_RECORDING_CALENDAR:-}" ]; then
    calendar=$(readlink -f "$ORVANE_RECORDING_CALENDAR")
fi

source "$(dirname "$(readlink -f "$0")")/x11_lib.sh"
need_figures

# Real windows, whatever the caller's platform; and nothing left running on the way out,
# which would hold the test runner's output open.
export QT_QPA_PLATFORM=xcb
trap stop_all EXIT
start_wm openbox || give_up "openbox starts"

title_is() { [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ]; }
window_titled() { wait_window 10 "$1" "$2"; }

# A picture once the window has stopped changing: its place and size, then its pixels (the
# keys before it may still be being drawn).
shot() {
    [ -n "$shots" ] || return 0
    settled 5 outer "$1" >/dev/null
    rm -f "$shots/$2.png"
    wait_until 5 "window $1 to stop changing" same_picture "$1" "$shots/$2.png"
}
same_picture() {
    import -frame -window "$1" "$2.new.png" || return 1
    if [ -f "$2" ] && compare -metric AE "$2" "$2.new.png" null: 2>/dev/null; then
        rm -f "$2.new.png"; return 0
    fi
    mv "$2.new.png" "$2"; return 1
}

gone() { wait_until 5 "window $1 to close" not_viewable "$1"; }
ended() { wait_until 5 "process $1 to end" not_running "$1"; }
activate() {
    timeout 5 xdotool windowactivate --sync "$1" 2>/dev/null
    wait_until 5 "window $1 to be active" is_active "$1" && wait_until 5 "window $1 to have the keyboard" has_focus "$1"
}

[ -n "$shots" ] && mkdir -p "$shots"

# --- calendar -----------------------------------------------------------------------------
(cd "$(dirname "$calendar")" && exec "$calendar") &
cal=$!
started $cal
main=$(window_titled $cal "Orvane Calendar") || give_up "calendar window appears"
pass "calendar window appears"
activate "$main"
settled 5 outer "$main" >/dev/null
check "calendar centred with its frame" centred "$main" 2

languages=("ctrl+r:Орване календарь:russian" "ctrl+t:Orvane Takvim:turkish" "ctrl+e:Orvane Calendar:english")
for entry in "${languages[@]}"; do
    IFS=: read -r keys title lang <<<"$entry"
    xdotool key --clearmodifiers "$keys"
    check "$keys makes the title $title" wait_until 5 "the title $title" title_is "$main" "$title"
done

about() { # keys expected-title language
    local before
    before=$(xdotool getwindowname "$main")
    xdotool key --clearmodifiers "$1"
    # The language is switched once the caption follows it.
    case $3 in russian) wait_until 5 "the Russian caption" title_is "$main" "Орване календарь" ;;
               *) wait_until 5 "the English caption" title_is "$main" "Orvane Calendar" ;; esac
    xdotool key --clearmodifiers F1
    local box
    if box=$(window_titled $cal "$2"); then
        pass "F1 in $3 opens \"$2\""
        shot "$box" "about-$3"
        activate "$box"
        xdotool key --clearmodifiers Return
        gone "$box" || fail "Enter closes \"$2\""
    else
        fail "F1 in $3 opens \"$2\""
    fi
    activate "$main"
}
about ctrl+e "About 'Calendar'" english
about ctrl+r "О программе 'Calendar'" russian
about ctrl+e "About 'Calendar'" english

# The options dialog: centred, every page on view in turn, closed by Escape.
options() { # language
    activate "$main"
    xdotool key --clearmodifiers alt+c
    xdotool key o
    local dialog
    if dialog=$(window_titled $cal "Options"); then
        pass "Options... opens the dialog ($1)"
        activate "$dialog"
        settled 5 outer "$dialog" >/dev/null
        check "options dialog centred with its frame ($1)" centred "$dialog" 2
        # The dialog's own language buttons relabel its interface frame.
        [ "$1" = russian ] && xdotool key --clearmodifiers alt+r
        shot "$dialog" "options-view-$1"
        xdotool key --clearmodifiers ctrl+Tab; shot "$dialog" "options-calendar-$1"
        xdotool key --clearmodifiers ctrl+Tab; shot "$dialog" "options-about-$1"
        xdotool key --clearmodifiers ctrl+Tab
        xdotool key --clearmodifiers Escape
        check "Escape closes the options dialog ($1)" gone "$dialog"
    else
        fail "Options... opens the dialog ($1)"
    fi
}
options english
options russian

# Dragging the frame's corner below the least outer size springs back, frame included.
activate "$main"
least=$(least_outer)
read -r _ _ ow oh < <(outer "$main")
drag_corner "$main"
read -r _ _ dw dh < <(settled 5 outer "$main")
check "a drag of the frame's corner from ${ow}x$oh far inwards springs back to ${least}x$least outer (got ${dw}x$dh)" \
    test "$dw" -eq "$least" -a "$dh" -eq "$least"

activate "$main"
xdotool key --clearmodifiers F12
check "F12 ends the calendar" ended $cal

# The main window's pictures each come from a calendar of their own, started afresh: a switch
# leaves the captions it does not write as an earlier language had them (after Russian, English
# keeps "Вид"), and a picture should show what that language looks like from the start.
fresh_shot() { # keys title language
    (cd "$(dirname "$calendar")" && exec "$calendar") &
    local pid=$! window
    started $pid
    if ! window=$(window_titled $pid "Orvane Calendar"); then
        fail "a fresh calendar for the $3 picture appears"
        return
    fi
    activate "$window"
    if [ -n "$1" ]; then
        xdotool key --clearmodifiers "$1"
        wait_until 5 "the title $2" title_is "$window" "$2" || fail "$1 makes a fresh calendar's title $2"
    fi
    shot "$window" "calendar-$3"
    xdotool key --clearmodifiers F12
    ended $pid || fail "F12 ends the fresh calendar of the $3 picture"
}
if [ -n "$shots" ]; then
    fresh_shot "" "Orvane Calendar" english
    fresh_shot ctrl+r "Орване календарь" russian
    fresh_shot ctrl+t "Orvane Takvim" turkish
fi

# --- tip ----------------------------------------------------------------------------------
"$tip" &
tp=$!
started $tp
if tipwin=$(window_titled $tp "Tip of the Day"); then
    pass "tip window appears"
    shot "$tipwin" tip
    activate "$tipwin"
    xdotool key --clearmodifiers Return
    check "Enter ends tip" ended $tp
else
    fail "tip window appears"
fi
summary
