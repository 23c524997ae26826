#!/usr/bin/env bash
# Sourced by the real-window checks: measuring X windows as the window manager frames them,
# starting a window manager, waiting by polling with a bound and a message, and ending what
# the check started by PID. Measures come from xwininfo and the EWMH frame extents; xdotool's
# geometry of a framed window is off by the frame. The Python checks take the same helpers
# through x11_lib.py, which runs this file as a program (at its end).

# The designed figures, each in pixels at 96 dpi (designed_main_w: the main window's client
# width, ...) and in the twips it is drawn in (designed_main_w_twips): the build writes them
# from the programs' own constants (designed_figures.cpp), and CTest names the file. By hand:
# ORVANE_DESIGNED_FIGURES=build/tests/realwindow/designed_figures.sh.
if [ -n "${ORVANE_DESIGNED_FIGURES:-}" ]; then
    # shellcheck source=/dev/null # written by the build
    source "$ORVANE_DESIGNED_FIGURES" \
        || echo "      the designed figures could not be read from $ORVANE_DESIGNED_FIGURES" >&2
fi

failures=0 checks=0 started_pids=()
pass() { checks=$((checks + 1)); echo "ok    $*"; }
fail() { checks=$((checks + 1)); failures=$((failures + 1)); echo "FAIL  $*"; }
# check WHAT COMMAND...: passes or fails WHAT by COMMAND's status; what COMMAND printed
# follows, indented as our helpers' own messages are, so that the log reads as a list of
# checks. COMMAND runs in this shell (it may wait for a child of it), its output into one
# file for the whole run, which stop_all removes. Its locals are named apart: a local is
# seen by the functions COMMAND calls.
check_output=
check() {
    local check_what=$1 check_status=0 check_line
    shift
    [ -n "$check_output" ] || check_output=$(mktemp)
    "$@" >"$check_output" 2>&1 || check_status=$?
    if [ "$check_status" -eq 0 ]; then pass "$check_what"; else fail "$check_what"; fi
    while IFS= read -r check_line || [ -n "$check_line" ]; do
        [[ -z $check_line || $check_line == "      "* ]] || check_line="      $check_line"
        echo "$check_line"
    done <"$check_output"
    return 0
}
summary() { echo "$((checks - failures)) passed, $failures failed"; [ "$failures" -eq 0 ]; }
# give_up WHAT: fails WHAT and ends the run there, when nothing after it can be measured.
give_up() { fail "$@"; summary; exit 1; }
# need_figures: ends the run where the designed figures were not read, before any check
# measures a window against nothing.
need_figures() {
    [ -n "${designed_twips_per_pixel:-}" ] \
        || give_up "the designed figures are read (ORVANE_DESIGNED_FIGURES: ${ORVANE_DESIGNED_FIGURES:-not set})"
}
# must WHAT COMMAND...: as check, and a failure ends the run: what follows builds on it.
must() {
    local must_failures=$failures
    check "$@"
    [ "$failures" -eq "$must_failures" ] || { summary; exit 1; }
}

# Ends every process the check started, newest first, by its PID; waits for each.
stop_all() {
    local i pid
    for ((i = ${#started_pids[@]} - 1; i >= 0; i--)); do
        pid=${started_pids[i]}
        if ours "$pid" && kill "$pid" 2>/dev/null; then
            wait_until 5 "process $pid to end" not_running "$pid" || kill -9 "$pid" 2>/dev/null || :
        fi
        wait "$pid" 2>/dev/null || :
    done
    started_pids=()
    [ ${#scratch_dirs[@]} -gt 0 ] && rm -rf "${scratch_dirs[@]}"
    scratch_dirs=()
    [ -n "$check_output" ] && rm -f "$check_output"
    check_output=
    return 0
}
# Folders of the window managers' own, removed with them.
scratch_dirs=()
started() { started_pids+=("$1"); }
# ours PID: still a live process that this shell started. Once bash has reaped a child its
# PID is free, and with the many short-lived processes of polling the system soon gives it
# to another program, a neighbouring test's X server say, which must never be signalled.
# With a second argument, a live child of that process instead.
ours() {
    local stat state parent
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    stat=${stat##*) } # the fields after the command's name: state, parent, ...
    read -r state parent _ <<<"$stat"
    [ "$parent" = "${2:-$$}" ] && [ "$state" != Z ]
}
not_running() { ! ours "$@"; }

# Sets $now_us to the microseconds since the epoch, read from bash rather than from a program
# started for every poll (its decimal sign is the locale's, so every non-digit goes).
read_clock() { now_us=${EPOCHREALTIME//[!0-9]/}; }
# nap SECONDS: waits in this shell, as a read with a time limit on a pipe that nobody writes
# (both of its ends held here, opened at the first nap), rather than in a program started
# for every poll.
nap_fd=
nap() {
    [ -n "$nap_fd" ] || exec {nap_fd}<> <(:)
    read -r -t "$1" -u "$nap_fd" _ || :
}

# wait_until SECONDS WHAT COMMAND...: polls COMMAND every 20 ms until it succeeds; after
# SECONDS says what it waited for and fails.
wait_until() {
    local seconds=$1 what=$2 deadline now_us
    shift 2
    read_clock
    deadline=$((now_us + seconds * 1000000))
    until "$@" >/dev/null; do
        read_clock
        if [ "$now_us" -ge "$deadline" ]; then
            echo "      gave up after ${seconds}s waiting for $what" >&2
            return 1
        fi
        nap 0.02
    done
}

# settled SECONDS COMMAND...: waits until COMMAND prints the same thing on two polls 150 ms
# apart (a window that has stopped moving); prints it.
settled() {
    local seconds=$1 deadline last now now_us
    shift
    read_clock
    deadline=$((now_us + seconds * 1000000))
    last=$("$@")
    while :; do
        nap 0.15
        now=$("$@")
        [ "$now" = "$last" ] && { echo "$now"; return 0; }
        read_clock
        [ "$now_us" -ge "$deadline" ] && { echo "$now"; echo "      still changing after ${seconds}s: $now" >&2; return 1; }
        last=$now
    done
}

# The screen's width and height, asked once of each display (a screen keeps its size); called
# in this shell, not in a subshell, it keeps the answer in $screen_wh for the next call.
screen_size() {
    local info
    if [ "${screen_of:-}" != "${DISPLAY:-}" ]; then
        info=$(xdpyinfo) || return 1
        [[ $info =~ dimensions:\ +([0-9]+)x([0-9]+) ]] || return 1
        screen_of=${DISPLAY:-} screen_wh="${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
    fi
    echo "$screen_wh"
}

# The frame extents left right top bottom, or nothing before the window manager sets them.
extents() {
    local out
    out=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null)
    [[ $out == *" = "* ]] || return 0
    out=${out#* = }
    echo "${out//,/}"
}
has_extents() { [[ $(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null) == *" = "* ]]; }

# window_info ID [OPTION...]: what xwininfo says of window ID (with -wm, the window manager's
# hints too: its frame extents among them). Given no id xwininfo would wait for a click on a
# window, for ever; here that fails at once.
window_info() {
    [ -n "$1" ] || { echo "      window_info: no window id" >&2; return 1; }
    local id=$1
    shift
    timeout 10 xwininfo -id "$id" "$@" 2>/dev/null
}

# The client's place and size: x y width height.
client() {
    local line x= y= w= h=
    while IFS= read -r line; do
        case $line in
            "  Absolute upper-left X:"*) x=${line##* } ;;
            "  Absolute upper-left Y:"*) y=${line##* } ;;
            "  Width:"*) w=${line##* } ;;
            "  Height:"*) h=${line##* } ;;
        esac
    done < <(window_info "$1")
    echo "$x $y $w $h"
}

# The outer rectangle, frame included: x y width height. The client and the frame extents
# come from one question to xwininfo, as they stand at one moment.
outer() {
    local line X= Y= W= H= l=0 r=0 t=0 b=0
    while IFS= read -r line; do
        case $line in
            "  Absolute upper-left X:"*) X=${line##* } ;;
            "  Absolute upper-left Y:"*) Y=${line##* } ;;
            "  Width:"*) W=${line##* } ;;
            "  Height:"*) H=${line##* } ;;
            *"Frame extents: "*) IFS=', ' read -r l r t b <<<"${line#*: }" ;;
        esac
    done < <(window_info "$1" -stats -wm)
    echo $((X - ${l:-0})) $((Y - ${t:-0})) $((W + ${l:-0} + ${r:-0})) $((H + ${t:-0} + ${b:-0}))
}

viewable() { [[ $(window_info "$1") == *"Map State: IsViewable"* ]]; }
net_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null; }
has_state() { [[ $(net_state "$1") == *"$2"* ]]; }
lacks_state() { ! has_state "$1" "$2"; }
# Both properties in one question to the server.
iconic() {
    local props
    props=$(xprop -id "$1" WM_STATE _NET_WM_STATE 2>/dev/null)
    [[ $props == *"window state: Iconic"* || $props == *_NET_WM_STATE_HIDDEN* ]]
}
shown_normally() { viewable "$1" && ! iconic "$1"; }
# wait_iconic SECONDS WINDOW: true once WINDOW is iconic, within SECONDS. The server tells each
# change of its states (xprop -spy) rather than being asked at every poll, so that a window
# manager that refuses to minimize is waited on to the end without a program a poll.
wait_iconic() {
    local deadline now_us left part line spy spy_pid wm_iconic= net_hidden= status=1
    read_clock
    deadline=$((now_us + $1 * 1000000))
    exec {spy}< <(exec xprop -id "$2" -spy WM_STATE _NET_WM_STATE 2>/dev/null)
    spy_pid=$!
    while :; do
        read_clock
        left=$((deadline - now_us))
        [ "$left" -gt 0 ] || break
        printf -v part %06d $((left % 1000000))
        IFS= read -r -t "$((left / 1000000)).$part" -u "$spy" line \
            || break # the time is up, or the window has gone
        case $line in
            "WM_STATE"*) wm_iconic= ;;
            $'\t\twindow state: '*) [[ $line == *Iconic ]] && wm_iconic=1 || wm_iconic= ;;
            "_NET_WM_STATE"*) [[ $line == *_NET_WM_STATE_HIDDEN* ]] && net_hidden=1 || net_hidden= ;;
        esac
        [ -n "$wm_iconic$net_hidden" ] && { status=0; break; }
    done
    exec {spy}<&-
    ours "$spy_pid" && kill "$spy_pid" 2>/dev/null
    wait "$spy_pid" 2>/dev/null
    return $status
}
active_window() {
    local out
    out=$(xprop -root _NET_ACTIVE_WINDOW)
    if [[ $out == *"# "* ]]; then echo "${out##*# }"; fi
}
is_active() { [ "$(printf '%d' "$(active_window)" 2>/dev/null)" = "$1" ]; }
# has_focus WINDOW: the X input focus, where keys go, is in WINDOW, as a person sees by its
# focused look; the window manager may call a window active before it gives it the keyboard.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# activated WINDOW: asks the window manager to activate WINDOW; true once it is the active one.
activated() { timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1; is_active "$1"; }

# windows_of PID [SEARCH OPTION...]: the ids of PID's X windows. xdotool search walks the whole
# window tree and dies with an X error at a window destroyed under it, reporting none: such a
# walk is made again, five times at most.
windows_of() {
    local pid=$1 out try
    shift
    for try in 1 2 3 4 5; do
        out=$(xdotool search "$@" --pid "$pid" 2>&1)
        [[ $out == *"X Error"* ]] || break
    done
    local line
    while IFS= read -r line; do
        [[ $line == *[!0-9]* ]] || echo "$line"
    done <<<"$out"
}

# Sets $found_window to the id of a viewable window of process $1 titled $2, or fails.
find_window() {
    local id
    for id in $(windows_of "$1" --onlyvisible); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$2" ] && { found_window=$id; return 0; }
    done
    return 1
}
# wait_window SECONDS PID TITLE: the window's id once it is mapped and framed.
wait_window() {
    local id
    if ! wait_until "$1" "a window \"$3\" of process $2" find_window "$2" "$3"; then
        { ours "$2" && echo "      process $2 runs; its windows:" || echo "      process $2 has ended"
          for id in $(windows_of "$2"); do
              echo "        $id \"$(xdotool getwindowname "$id" 2>/dev/null)\" $(window_info "$id" | grep 'Map State')"
          done; } >&2
        return 1
    fi
    # The window the poll found: looking it up again can miss it while the window manager
    # reparents it into its frame, which unmaps it for a moment.
    id=$found_window
    [ -n "${wm:-}" ] && { wait_until "$1" "the frame of \"$3\"" has_extents "$id" || return 1; }
    echo "$id"
}

# within TOLERANCE A B: |A - B| <= TOLERANCE.
within() { local d=$(($2 - $3)); [ ${d#-} -le "$1" ]; }

# px PIXELS...: designed figures, added up, as the window system sees them under
# QT_SCALE_FACTOR, rounded.
px() {
    awk -v s="${QT_SCALE_FACTOR:-1}" \
        'BEGIN { for (i = 1; i < ARGC; i++) v += ARGV[i]; printf "%d", v * s + 0.5 }' "$@"
}
# least_outer: the main window's least outer width and height in whole pixels under
# QT_SCALE_FACTOR, rounded up (the program never goes below it).
least_outer() {
    awk -v t="$designed_least_twips" -v p="$designed_twips_per_pixel" -v s="${QT_SCALE_FACTOR:-1}" \
        'BEGIN { m = t / p * s; printf "%d", (m == int(m)) ? m : int(m) + 1 }'
}
# main_client MENU_BAR LEFT RIGHT TOP BOTTOM: the main window's client width and height
# under a frame of these extents: the designed client with the menu bar below its caption,
# grown to keep the least outer size.
main_client() {
    local w h least
    w=$(px "$designed_main_w") h=$(px "$designed_main_h" "$1") least=$(least_outer)
    echo $((w > least - $2 - $3 ? w : least - $2 - $3)) $((h > least - $4 - $5 ? h : least - $4 - $5))
}
# menu_bar_height PROBE: the main window's menu bar height in pixels, the toolkit's with this
# display's fonts as PROBE measures it (19 with Debian's default fonts), or MENU_BAR_HEIGHT
# where that is set; fails with no number.
menu_bar_height() {
    local height=${MENU_BAR_HEIGHT:-}
    [ -n "$height" ] || [ -z "${1:-}" ] \
        || height=$(QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 timeout 20 "$1" 2>/dev/null)
    [[ $height =~ ^[0-9]+$ ]] && echo "$height"
}

# centred ID TOLERANCE: the outer rectangle's centre is that close to the screen's.
centred() {
    local sw sh
    screen_size >/dev/null || return 1
    read -r sw sh <<<"$screen_wh"
    centred_over "$1" "$2" 0 0 "$sw" "$sh"
}
# centred_over ID TOLERANCE X Y W H: the outer rectangle's centre is that close to the centre
# of the rectangle X Y W H (a monitor, or another window's outer rectangle).
centred_over() {
    local x y w h dx dy
    read -r x y w h < <(outer "$1")
    # Twice the centre, so that half pixels count.
    dx=$((2 * x + w - 2 * $3 - $5)) dy=$((2 * y + h - 2 * $4 - $6))
    within $((2 * $2)) $dx 0 && within $((2 * $2)) $dy 0 && return 0
    echo "      outer ${w}x$h at $x,$y: centre off by $(centre_offset $dx $dy)" >&2
    return 1
}
# wait_centred_over SECONDS ID TOLERANCE X Y W H: waits, SECONDS at most, for ID to lie
# centred on that rectangle, then for it to stand still: a program places its box again once
# the window manager tells the frame, which a busy machine tells late, after the box has
# stood still for a moment; a move after that is still seen.
wait_centred_over() {
    local seconds=$1
    shift
    wait_until "$seconds" "window $1 to lie centred" centred_over "$@" 2>/dev/null
    settled "$seconds" outer "$1" >/dev/null
}
# centre_offset DX DY: twice an offset, as centred_over reckons it, in pixels.
centre_offset() { awk -v x="$1" -v y="$2" 'BEGIN { printf "%g,%g", x / 2, y / 2 }'; }
# offset_over ID X Y W H: how far the outer rectangle's centre lies from that rectangle's,
# right and down, in pixels.
offset_over() {
    local x y w h
    read -r x y w h < <(outer "$1")
    centre_offset $((2 * x + w - 2 * $2 - $4)) $((2 * y + h - 2 * $3 - $5))
}

# drag_corner WINDOW: drags the bottom right corner of WINDOW's frame far inwards (280 px
# each way) with the pointer, as a person shrinks a window; WINDOW should be active. The
# press lands a pixel inside the frame's corner (xfwm4 takes none on its outermost one),
# reached from within, as a pointer comes to it. A frame without borders at the sides
# (mutter's, KDE's Breeze) is resized from an area of its own just outside the window,
# reached from outside.
drag_corner() {
    local ox oy ow oh r b cx cy in step
    read -r ox oy ow oh < <(outer "$1")
    read -r _ r _ b < <(extents "$1")
    r=${r:-0} b=${b:-0}
    if [ "$r" -eq 0 ] || [ "$b" -eq 0 ]; then
        cx=$((ox + ow + 2)) cy=$((oy + oh + 2)) in=-3
    else
        cx=$((ox + ow - 1 - (r > 1))) cy=$((oy + oh - 1 - (b > 1))) in=3
    fi
    timeout 5 xdotool mousemove --sync $((cx - in)) $((cy - in))
    timeout 5 xdotool mousemove --sync $cx $cy mousedown 1
    for step in 10 40 80 120 160 200 240 280; do
        timeout 5 xdotool mousemove --sync $((cx - step)) $((cy - step))
    done
    # A window manager that waits for the client's picture before it resizes again (mutter,
    # with the sync counter Qt offers) drops the motions that came meanwhile, and ends the drag
    # at the last size it made: a motion at the last point, until the size holds, gives it
    # the last one again.
    local last now held=0 _
    last=$(outer "$1")
    for _ in $(seq 20); do
        timeout 5 xdotool mousemove --sync $((cx - 279)) $((cy - 279))
        timeout 5 xdotool mousemove --sync $((cx - 280)) $((cy - 280))
        sleep 0.2
        now=$(outer "$1")
        if [ "$now" = "$last" ]; then
            held=$((held + 1))
            [ "$held" -ge 2 ] && break
        else
            held=0 last=$now
        fi
    done
    xdotool mouseup 1
}

# The window manager named $1 on this display, under the session bus this runs in. Sets $wm
# to its PID once it manages windows (it names itself on the root window). A window manager
# that dies while starting is said so, with what it printed, and started once more.
start_wm() {
    local try log wm_ready=
    [ "$1" = none ] && { wm=; return 0; }
    log=$(mktemp)
    for try in 1 2; do
        case $1 in
            # openbox names itself on the root window before it listens for windows, and a
            # window mapped in between is never managed; its start-up command runs once it
            # listens.
            openbox) wm_ready=$log.ready
                rm -f "$wm_ready" # a first try's openbox may have run it before it died
                openbox --config-file "$(dirname "${BASH_SOURCE[0]}")/openbox-rc.xml" \
                    --startup "touch $wm_ready" >"$log" 2>&1 & ;;
            xfwm4) NO_AT_BRIDGE=1 xfwm4 --compositor=off >"$log" 2>&1 & ;;
            # --no-composite is stored as the user's setting, in the desktop's settings
            # database; kept in memory it leaves the user's desktop as it was. Its own
            # accessibility bus would be started without a display, on one socket under the
            # home folder that every check running beside it shares.
            metacity) NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory metacity --no-composite >"$log" 2>&1 & ;;
            # GNOME's window manager, on X11; its settings in memory, as metacity's.
            mutter) NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory mutter --x11 --replace >"$log" 2>&1 & ;;
            # KDE's, on X11, without compositing (no GL here); what it writes of its own
            # configuration stays in a folder of the check's, not the user's home, and its bus
            # is one of its own that starts no desktop daemons.
            kwin_x11) wm_home=$(mktemp -d)
                scratch_dirs+=("$wm_home")
                dbus-daemon --config-file="$(dirname "${BASH_SOURCE[0]}")/quiet-bus.conf" --nofork \
                    --print-address=3 3>"$wm_home/bus" </dev/null >/dev/null 2>&1 &
                started $!
                wait_until 10 "kwin's bus" test -s "$wm_home/bus"
                DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$wm_home/bus") \
                XDG_CONFIG_HOME=$wm_home/config XDG_CACHE_HOME=$wm_home/cache \
                XDG_DATA_HOME=$wm_home/data KWIN_COMPOSE=N QT_ACCESSIBILITY=0 \
                    kwin_x11 --replace >"$log" 2>&1 & ;;
            # A GNOME Wayland session: mutter as the compositor on a virtual monitor, and the X
            # window manager of the XWayland server it starts, which the checks then use.
            mutter-wayland) wm_runtime=$(mktemp -d)
                scratch_dirs+=("$wm_runtime")
                chmod 700 "$wm_runtime"
                XDG_RUNTIME_DIR=$wm_runtime NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory \
                    mutter --wayland --headless --virtual-monitor 1280x1024 \
                    --wayland-display=wayland-orvane >"$log" 2>&1 &
                wm=$!
                started "$wm"
                if wait_until 20 "mutter's X display" grep -q 'Using public X11 display' "$log"; then
                    export XDG_RUNTIME_DIR=$wm_runtime WAYLAND_DISPLAY=wayland-orvane XDG_SESSION_TYPE=wayland
                    DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$log")
                    XAUTHORITY=$(ls "$wm_runtime"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)
                    export DISPLAY XAUTHORITY
                fi ;;
            *) echo "unknown window manager $1" >&2; return 1 ;;
        esac
        # mutter-wayland's branch has its PID already: the last one started there is not it.
        [ "$1" = mutter-wayland ] || { wm=$!; started "$wm"; }
        if wait_until 20 "$1 to take over the screen" wm_up "$wm" && ! not_running "$wm"; then
            rm -f "$log" "$log.ready"
            return 0
        fi
        echo "      $1 (PID $wm) $(not_running "$wm" && echo "has ended" || echo "still runs"); it printed:" >&2
        sed 's/^/        /' "$log" | tail -15 >&2
        not_running "$wm" || break
    done
    rm -f "$log" "$log.ready"
    return 1
}
wm_up() { not_running "$1" && return 0; [ -z "$wm_ready" ] || [ -e "$wm_ready" ] || return 1; wm_named; }
wm_named() {
    local root check
    root=$(xprop -root _NET_SUPPORTING_WM_CHECK _NET_SUPPORTED 2>/dev/null)
    [[ $root == *_NET_FRAME_EXTENTS* ]] || return 1
    check=${root#*_NET_SUPPORTING_WM_CHECK(WINDOW): window id # }
    [ "$check" != "$root" ] || return 1
    check=${check%%$'\n'*}
    xprop -id "$check" _NET_WM_NAME >/dev/null 2>&1
}
not_viewable() { ! viewable "$1"; }
# root_children: the ids of the root window's children, one question to the server.
root_children() {
    local line
    while read -r line _; do
        [[ $line == 0x* ]] && echo "$line"
    done < <(xwininfo -root -children 2>/dev/null)
}
# find_popup PID: sets $found_popup to the id of PID's open popup (a drop-down list or a menu:
# the only windows of ours that the window manager does not manage), and fails while there is
# none. Popups are children of the root window: only those are asked for, each on its own, so
# that no window destroyed meanwhile hides the others (see windows_of).
find_popup() {
    local id info pid
    for id in $(root_children); do
        # The owner first: most of the root's children are the window manager's frames.
        pid=$(xprop -id "$id" _NET_WM_PID 2>/dev/null)
        [ "${pid##* = }" = "$1" ] || continue
        info=$(window_info "$id") || continue
        [[ $info == *"Override Redirect State: yes"* && $info == *"Map State: IsViewable"* ]] \
            && { found_popup=$((id)); return 0; }
    done
    return 1
}

# Run as a program, it lends the Python checks (x11_lib.py) these same helpers:
#   x11_lib.sh window-manager NAME   starts NAME as start_wm does, prints "ready" once it
#                                    manages windows, and runs until ended (TERM), ending
#                                    what it started by PID; fails if NAME does not start
#   x11_lib.sh client|outer WINDOW   the window's client or outer rectangle: x y width height
#   x11_lib.sh window PID TITLE      the id of a viewable window of PID titled TITLE, or fails
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    case "${1:-}:$#" in
        window-manager:2)
            trap stop_all EXIT
            trap 'exit 0' TERM INT
            start_wm "$2" || exit 1
            echo ready
            # A signal ends the wait, and its trap the run; so does the window manager's end.
            wait "$wm" ;;
        client:2 | outer:2) "$1" "$2" ;;
        window:3) find_window "$2" "$3" && echo "$found_window" ;;
        *) sed -n '/^# Run as a program/,/^if /{/^#/s/^# \{0,1\}//p}' "$0" >&2
           exit 2 ;;
    esac
fi
