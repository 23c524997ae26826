#!/usr/bin/env bash
# Drives both programs through the window system, as a user would, under a real window
# manager (openbox) on the X display this runs on (xvfb-run):
#   desktop_check.sh CALENDAR TIP [SCREENSHOT_FOLDER]
# With a screenshot folder, it saves a picture of every window it opens, in each language.
set -uo pipefail
calendar=$(readlink -f "$1") tip=$(readlink -f "$2") shots=${3:+$(readlink -f "$3")}

failures=0 checks=0
pass() { checks=$((checks + 1)); echo "ok    $*"; }
fail() { checks=$((checks + 1)); failures=$((failures + 1)); echo "FAIL  $*"; }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }

# Real windows, whatever the caller's platform; and nothing left running on the way out,
# which would hold the test runner's output open.
export QT_QPA_PLATFORM=xcb
cal= tp=
openbox --config-file /dev/null >/dev/null 2>&1 &
wm=$!
trap 'kill $cal $tp $wm 2>/dev/null' EXIT
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
sleep 1 # openbox announces itself a little before it manages new windows

read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')

# The frame's outer rectangle of a client window: x y width height.
outer() {
    local id=$1 l r t b X Y WIDTH HEIGHT
    # xwininfo, not xdotool, whose position of a framed window is off by the frame.
    read -r X Y WIDTH HEIGHT < <(xwininfo -id "$id" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^  Width/ { w = $NF } /^  Height/ { h = $NF } END { print x, y, w, h }')
    read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo $((X - ${l:-0})) $((Y - ${t:-0})) $((WIDTH + ${l:-0} + ${r:-0})) $((HEIGHT + ${t:-0} + ${b:-0}))
}

centred() {
    local x y w h
    read -r x y w h < <(outer "$1")
    local dx=$((x + w / 2 - screen_w / 2)) dy=$((y + h / 2 - screen_h / 2))
    [ ${dx#-} -le 1 ] && [ ${dy#-} -le 1 ] || { echo "      centre off by $dx,$dy ($x,$y ${w}x$h)"; return 1; }
}

title_is() { [ "$(xdotool getwindowname "$1")" = "$2" ] || { echo "      title: $(xdotool getwindowname "$1")"; return 1; }; }

# Waits for a new visible window of process $1 whose title is $2; prints its id.
window_titled() {
    local id
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
            [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$2" ] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

shot() { [ -n "$shots" ] && { sleep 0.3; import -frame -window "$1" "$shots/$2.png"; }; return 0; }

gone() { for _ in $(seq 30); do xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0; sleep 0.1; done; return 1; }

ended() { for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done; return 1; }

[ -n "$shots" ] && mkdir -p "$shots"

# --- calendar -----------------------------------------------------------------------------
(cd "$(dirname "$calendar")" && exec "$calendar") &
cal=$!
main=$(window_titled $cal "Orvane Calendar") || { fail "calendar window appears"; exit 1; }
pass "calendar window appears"
sleep 0.5
xdotool windowactivate --sync "$main" 2>/dev/null
check "calendar centred with its frame" centred "$main"
shot "$main" calendar-english

languages=("ctrl+r:Орване календарь:russian" "ctrl+t:Orvane Takvim:turkish" "ctrl+e:Orvane Calendar:english")
for entry in "${languages[@]}"; do
    IFS=: read -r keys title lang <<<"$entry"
    xdotool key --clearmodifiers "$keys"
    sleep 0.3
    check "$keys makes the title $title" title_is "$main" "$title"
    shot "$main" "calendar-$lang"
done

about() { # keys expected-title language
    xdotool key --clearmodifiers "$1"; sleep 0.3
    xdotool key --clearmodifiers F1
    local box
    if box=$(window_titled $cal "$2"); then
        pass "F1 in $3 opens \"$2\""
        shot "$box" "about-$3"
        xdotool key --window "$box" Return 2>/dev/null || xdotool key Return
        sleep 0.3
    else
        fail "F1 in $3 opens \"$2\""
    fi
    xdotool windowactivate --sync "$main" 2>/dev/null
}
about ctrl+e "About 'Calendar'" english
about ctrl+r "О программе 'Calendar'" russian
about ctrl+e "About 'Calendar'" english

# The options dialog: centred, every page on view in turn, closed by Escape.
options() { # language
    xdotool windowactivate --sync "$main" 2>/dev/null
    xdotool key --clearmodifiers alt+c; sleep 0.3; xdotool key o
    local dialog
    if dialog=$(window_titled $cal "Options"); then
        pass "Options... opens the dialog ($1)"
        sleep 0.3
        check "options dialog centred with its frame ($1)" centred "$dialog"
        # The dialog's own language buttons relabel its interface frame.
        [ "$1" = russian ] && { xdotool key --clearmodifiers alt+r; sleep 0.2; }
        shot "$dialog" "options-view-$1"
        xdotool key --clearmodifiers ctrl+Tab; shot "$dialog" "options-calendar-$1"
        xdotool key --clearmodifiers ctrl+Tab; shot "$dialog" "options-about-$1"
        xdotool key --clearmodifiers ctrl+Tab; sleep 0.2
        xdotool key --clearmodifiers Escape
        sleep 0.3
        check "Escape closes the options dialog ($1)" gone "$dialog"
    else
        fail "Options... opens the dialog ($1)"
    fi
}
options english
options russian

# Dragging the frame's corner below 4000 twips (267 pixels) springs back, frame included.
xdotool windowactivate --sync "$main" 2>/dev/null
sleep 0.3
read -r ox oy ow oh < <(outer "$main")
xdotool mousemove --sync $((ox + ow - 1)) $((oy + oh - 1))
sleep 0.3
xdotool mousedown 1
sleep 0.3
for step in 50 100 150 200 250; do
    xdotool mousemove --sync $((ox + ow - 1 - step)) $((oy + oh - 1 - step))
    sleep 0.1
done
sleep 0.2
xdotool mouseup 1
sleep 0.8
read -r _ _ ow oh < <(outer "$main")
check "a drag of the frame to about 130x40 springs back to 267x267 outer (got ${ow}x$oh)" \
    test "$ow" -ge 267 -a "$oh" -ge 267 -a "$ow" -le 269 -a "$oh" -le 269

xdotool windowactivate --sync "$main" 2>/dev/null
xdotool key --clearmodifiers F12
check "F12 ends the calendar" ended $cal
kill $cal 2>/dev/null

# --- tip ----------------------------------------------------------------------------------
"$tip" &
tp=$!
if tipwin=$(window_titled $tp "Tip of the Day"); then
    pass "tip window appears"
    sleep 0.5
    shot "$tipwin" tip
    xdotool windowactivate --sync "$tipwin" 2>/dev/null
    xdotool key --clearmodifiers Return
    check "Enter ends tip" ended $tp
else
    fail "tip window appears"
fi
kill $tp 2>/dev/null

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
