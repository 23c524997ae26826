#!/usr/bin/env bash
# Start-up benchmark: time to the first painted window, peak memory and instruction count of
# calendar and tip, against the least Qt programs of their shapes (the floors).
#
#   bench/startup.sh [--pairs N] [--callgrind-runs N] [--calendar PATH] [--tip PATH]
#                    [--no-callgrind] [--profile] [--fonts minimal|noto|noto-all]
#
# --fonts runs every program under one of the suite's font sets (tests/realwindow/fonts/):
# Debian's minimal fonts, or Noto Sans as the interface font over what is installed; or
# noto-all, Noto Sans over Debian's whole Noto set (fonts-noto and the packages it
# recommends, CJK and emoji among them: some 2,600 faces, as on a desktop that has it),
# downloaded once (about 300 MB) and unpacked into build/bench-fonts/ beside the system's
# fonts, which it leaves alone. Without --fonts, the machine's own fonts.
# Without --calendar it builds and measures build/calendar/calendar; without --tip it does the
# same for build/tip/tip where this tree has a tip program. Timed runs go on one private Xvfb
# with no window manager and a private session bus, in N rounds that start every program once,
# each program beside its floor. The calendar's time and memory are set against the dialog
# floor, its instructions against the window floor; tip is set against the dialog floor. A
# third floor, the dialog floor with the calendar's two designed faces as well, tells what
# those faces cost any program and what is left of the calendar's own start beside them. The
# instructions are counted by callgrind up to the first flush of a picture to the screen, on
# Xvfb and on the offscreen platform. Rounds of their own watch each window on after its first
# drawing until it has been still for a while, for the time of its last drawing: a start-up
# whose picture comes in pieces is timed to its last piece. Prints Markdown tables; raw figures and callgrind files
# stay in build/bench-startup/.
# A benchmark, not a test: it asserts nothing and its exit status says only whether it ran.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tools/setup.sh"

args=("$@")
pairs=40
callgrind_runs=5
callgrind=yes
profile=no
fonts=
calendar=
tip=
usage() {
    sed -n '5,6p' "$0" | sed 's/^# *//' >&2
    exit 2
}
while [ $# -gt 0 ]; do
    case "$1" in
        --pairs) pairs=${2:?}; shift ;;
        --callgrind-runs) callgrind_runs=${2:?}; shift ;;
        --calendar) calendar=$(realpath "${2:?}"); shift ;;
        --tip) tip=$(realpath "${2:?}"); shift ;;
        --no-callgrind) callgrind=no ;;
        --profile) profile=yes ;;
        --fonts) fonts=${2:?}; shift
                 [ "$fonts" = noto-all ] || [ -f "$top/tests/realwindow/fonts/$fonts.conf" ] \
                     || usage ;;
        *) usage ;;
    esac
    shift
done
[[ $pairs =~ ^[1-9][0-9]*$ && $callgrind_runs =~ ^[1-9][0-9]*$ ]] || usage

# What the bench needs beyond the build: the virtual display (xdpyinfo tells it ready), a
# session bus as a desktop has, valgrind, the X headers of the probe, and fontconfig's tools to
# tell the font set. Once built, the bench runs itself again on the display (below).
[ -n "${STARTUP_BENCH_ON_X:-}" ] \
    || orvane_install_missing "${ORVANE_PACKAGES[@]}" xvfb x11-utils dbus-daemon \
        dbus-session-bus-common valgrind libx11-dev libxdamage-dev libxfixes-dev fontconfig

# noto_all_fonts: unpacks Debian's whole Noto set into build/bench-fonts/ once and writes the
# fontconfig file that adds it to the system's fonts with Noto Sans as the interface font.
noto_all_fonts() {
    local dir=$top/build/bench-fonts deb
    local packages=(fonts-noto-core fonts-noto-cjk fonts-noto-cjk-extra fonts-noto-color-emoji
                    fonts-noto-extra fonts-noto-mono fonts-noto-ui-core fonts-noto-ui-extra)
    [ -f "$dir/fonts.conf" ] && return 0
    rm -rf "$dir"
    mkdir -p "$dir/debs" "$dir/root"
    echo "Downloading Debian's Noto fonts into $dir (about 300 MB, once)" >&2
    if ! (cd "$dir/debs" && apt-get download -qq "${packages[@]}"); then
        echo "startup.sh: apt-get download failed; after apt-get update it may not" >&2
        exit 1
    fi
    for deb in "$dir"/debs/*.deb; do dpkg-deb -x "$deb" "$dir/root"; done
    rm -rf "$dir/debs"
    # The system's own Noto faces are left out, as the unpacked set holds them.
    cat >"$dir/fonts.conf.new" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <selectfont>
    <rejectfont>
      <glob>/usr/share/fonts/truetype/noto/*</glob>
      <glob>/usr/share/fonts/opentype/noto/*</glob>
    </rejectfont>
  </selectfont>
  <dir>$dir/root/usr/share/fonts</dir>
  <include ignore_missing="yes">$dir/root/usr/share/fontconfig/conf.avail/70-fonts-noto-cjk.conf</include>
  <cachedir>$dir/cache</cachedir>
  <alias binding="strong">
    <family>sans-serif</family>
    <prefer><family>Noto Sans</family></prefer>
  </alias>
</fontconfig>
CONF
    FONTCONFIG_FILE=$dir/fonts.conf.new fc-cache "$dir/root/usr/share/fonts"
    mv "$dir/fonts.conf.new" "$dir/fonts.conf"
}
fontconfig_file=
if [ "$fonts" = noto-all ]; then
    noto_all_fonts
    fontconfig_file=$top/build/bench-fonts/fonts.conf
elif [ -n "$fonts" ]; then
    fontconfig_file=$top/tests/realwindow/fonts/$fonts.conf
fi

targets=(startup_probe startup_floor_window startup_floor_dialog startup_floor_faces
         startup_stop_at_paint)
[ -n "$calendar" ] || { calendar=$top/build/calendar/calendar; targets+=(calendar); }
if [ -z "$tip" ] && grep -qs 'qt_add_executable(tip\b' "$top/tip/CMakeLists.txt"; then
    tip=$top/build/tip/tip
    targets+=(tip)
fi
if [ -z "${STARTUP_BENCH_ON_X:-}" ]; then
    orvane_build -DORVANE_BUILD_BENCH=ON -- "${targets[@]}"
    # One display for every run, of the tests' own kind: on a number no other server holds,
    # and with -noreset, as a reset after each run would land in the next start's time, or
    # drop its connection.
    export STARTUP_BENCH_ON_X=1
    exec "$top/tests/realwindow/with_xvfb.sh" 1280x800x24 "$0" "${args[@]}"
fi

probe=$top/build/bench/startup_probe
stop_at_paint=$top/build/bench/libstartup_stop_at_paint.so
floor_window=$top/build/bench/startup_floor_window
floor_dialog=$top/build/bench/startup_floor_dialog
floor_faces=$top/build/bench/startup_floor_faces
# Every program that starts, as "name|path"; the floors are the least Qt programs of each shape,
# and the faces floor the dialog floor with the calendar's two designed faces as well.
# A round starts them in this order, so that the calendar and tip each start beside the
# dialog floor.
programs=("calendar|$calendar" "dialog floor|$floor_dialog")
[ -n "$tip" ] && programs+=("tip|$tip")
programs+=("faces floor|$floor_faces" "window floor|$floor_window")
for entry in "${programs[@]}"; do
    IFS='|' read -r name program <<<"$entry"
    [ -x "$program" ] || { echo "startup.sh: no $name program at $program" >&2; exit 1; }
done

out=$top/build/bench-startup${fonts:+-$fonts}
rm -rf "$out"
mkdir -p "$out/callgrind"
runtime=$(mktemp -d)
bus_pid=
finish() {
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap finish EXIT
display=$DISPLAY

# Without a session bus, every Qt program forks to autolaunch one; a desktop has a bus.
dbus-daemon --session --fork --print-address=3 --print-pid=4 \
    3>"$runtime/bus" 4>"$runtime/buspid" </dev/null
bus_pid=$(head -1 "$runtime/buspid")
bus=$(head -1 "$runtime/bus")

# Programs and floors start with the same small environment, whatever the caller's.
mkdir -m 700 "$runtime/xdg"
clean_env=(env -i PATH=/usr/bin:/bin HOME="$HOME" LANG=C.UTF-8 DISPLAY="$display"
           XDG_RUNTIME_DIR="$runtime/xdg" DBUS_SESSION_BUS_ADDRESS="$bus")
[ -n "$fontconfig_file" ] && clean_env+=(FONTCONFIG_FILE="$fontconfig_file")

# probed LABEL PROGRAM [PROBE OPTIONS]: one probed start; prints the probe's line.
probed() {
    local label=$1 program=$2 line
    shift 2
    if ! line=$("${clean_env[@]}" "$probe" "$@" "$program" 2>>"$out/programs.log"); then
        echo "startup.sh: $label did not start and paint; see $out/programs.log" >&2
        exit 1
    fi
    echo "$label $line" >>"$out/probe.log"
    echo "$line"
}
# measure LABEL PROGRAM [PROBE OPTIONS]: one probed start; prints "ms rss_kib pid".
measure() {
    probed "$@" | sed -E 's/.*pid=([0-9]+).*paint_ms=([0-9.]+) maxrss_kib=([0-9]+).*/\2 \3 \1/'
}

key() { tr ' ' _ <<<"$1"; } # a program's name as one word of the raw files

echo "Display $display (Xvfb, no window manager); $pairs rounds after a warm-up start of each." >&2
# Which fonts the figures hang on: how many faces fontconfig lists, and the interface font.
faces=$("${clean_env[@]}" fc-list | wc -l)
interface=$("${clean_env[@]}" fc-match -f '%{family[0]}' sans-serif)
font_set=${fonts:-machine}
echo "Fonts: the $font_set set, $faces faces, interface font $interface." >&2
for entry in "${programs[@]}"; do
    IFS='|' read -r name program <<<"$entry"
    measure "$name" "$program" >/dev/null
done
# Each round starts every program once, a program beside its floor, so that drift of the
# machine touches both alike; the ratios are taken within a round.
for i in $(seq "$pairs"); do
    for entry in "${programs[@]}"; do
        IFS='|' read -r name program <<<"$entry"
        read -r ms rss _ < <(measure "$name" "$program")
        echo "$(key "$name") $i $ms $rss" >>"$out/rounds.txt"
    done
done

# The last drawing: rounds like those above, each window watched on after its first drawing
# until it has been still for 250 ms, for when its picture was complete. Rounds of their own,
# since a program that runs on past its first paint reaches a higher peak of memory.
quiet_ms=250
echo "Last drawing: $pairs rounds, each window watched until still for $quiet_ms ms." >&2
for i in $(seq "$pairs"); do
    for entry in "${programs[@]}"; do
        IFS='|' read -r name program <<<"$entry"
        measure "$name, to its last drawing" "$program" --last "$quiet_ms" >/dev/null
        tail -1 "$out/probe.log" | sed -E "s/.* map_ms=([0-9.]+) paint_ms=([0-9.]+) .* last_ms=([0-9.]+) drawings=([0-9]+).*/$(key "$name") $i \1 \2 \3 \4/" \
            >>"$out/last.txt"
    done
done

# Peak memory once the start-up has settled: what a program leaves until after its first
# picture counts here, not in the rounds above, which end every program at its first paint.
settle_runs=5
echo "Settled: $settle_runs start(s) of each program, ended 500 ms after its first paint." >&2
for i in $(seq "$settle_runs"); do
    for entry in "${programs[@]}"; do
        IFS='|' read -r name program <<<"$entry"
        read -r _ rss _ < <(measure "$name, settled" "$program" --settle 500)
        echo "$(key "$name") $i $rss" >>"$out/settled.txt"
    done
done

# Instructions to the first paint under callgrind, on Xvfb and on the offscreen platform:
# the preloaded hook ends the program once its first window is painted and flushed, and
# callgrind writes its totals as the program ends.
cg_total() {
    local platform=$1 name=$2 program=$3 file=$4 dir files
    dir=$(mktemp -d "$out/callgrind/run.XXXX")
    if ! "${clean_env[@]}" QT_QPA_PLATFORM="$platform" LD_PRELOAD="$stop_at_paint" \
            timeout 600 valgrind --tool=callgrind --callgrind-out-file="$dir/%p.out" \
            "$program" >>"$out/programs.log" 2>&1; then
        echo "startup.sh: $name did not paint under callgrind ($platform); see $out/programs.log" >&2
        exit 1
    fi
    files=("$dir"/*.out)
    if [ ${#files[@]} -ne 1 ]; then
        echo "startup.sh: $name started other processes under callgrind; see $dir" >&2
        exit 1
    fi
    awk '/^summary:/ { print $2 }' "${files[0]}"
    mv "${files[0]}" "$file"
    rmdir "$dir"
}
if [ "$callgrind" = yes ]; then
    echo "Callgrind: $callgrind_runs start(s) of each program on xcb and on offscreen." >&2
    for i in $(seq "$callgrind_runs"); do
        for platform in offscreen xcb; do
            for entry in "${programs[@]}"; do
                IFS='|' read -r name program <<<"$entry"
                ir=$(cg_total "$platform" "$name" "$program" "$out/callgrind/$(key "$name")-$platform.out")
                echo "$(key "$name") $platform $i $ir" >>"$out/instructions.txt"
            done
        done
    done
fi

# The 95% range of a median from order statistics (normal approximation to the binomial).
median_range() { sort -g | awk '{ v[NR] = $1 } END { h = 0.98 * sqrt(NR); lo = int(NR / 2 - h); hi = int(NR / 2 + 1 + h + 0.999)
    if (lo < 1) lo = 1; if (hi > NR) hi = NR; printf "%.3f–%.3f", v[lo], v[hi] }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# column NAME N [FILE]: column N of a program's rounds: in rounds.txt 3 ms to the first paint,
# 4 peak RSS KiB; in last.txt 3 ms to the map, 4 to the first paint, 5 to the last drawing,
# 6 the drawings.
column() { awk -v n="$(key "$1")" -v c="$2" '$1 == n { print $c }' "$out/${3:-rounds.txt}"; }
# ratios NAME FLOOR N [FILE]: the program's column N over its floor's, round by round.
ratios() {
    awk -v a="$(key "$1")" -v b="$(key "$2")" -v c="$3" '
        $1 == a { x[$2] = $c } $1 == b { y[$2] = $c }
        END { for (i in x) if (i in y) print x[i] / y[i] }' "$out/${4:-rounds.txt}"
}
ir_of() {
    [ "$callgrind" = yes ] || { echo -; return; }
    awk -v n="$(key "$1")" -v p="$2" '$1 == n && $2 == p { print $4 }' "$out/instructions.txt" | median
}

# row FIGURE VALUE FLOOR_VALUE RATIO RANGE GOAL: one line of the goals table.
row() {
    awk -v f="$1" -v v="$2" -v fv="$3" -v r="$4" -v range="$5" -v g="$6" 'BEGIN {
        met = g == "" ? "–" : (r + 0 <= g + 0 ? "yes" : "no")
        printf "| %s | %s | %s | %.3f× (%s) | %s | %s |\n", f, v, fv, r, range,
            g == "" ? "–" : sprintf("≤ %.2f×", g), met }'
}
ir_row() { # FIGURE NAME FLOOR PLATFORM GOAL
    local ir floor_ir
    ir=$(ir_of "$2" "$4") floor_ir=$(ir_of "$3" "$4")
    [ "$ir" = - ] && return
    local lo hi
    lo=$(awk -v n="$(key "$2")" -v p="$4" '$1 == n && $2 == p { print $4 }' "$out/instructions.txt" | sort -g | head -1)
    hi=$(awk -v n="$(key "$2")" -v p="$4" '$1 == n && $2 == p { print $4 }' "$out/instructions.txt" | sort -g | tail -1)
    row "$1" "$(awk -v x="$ir" 'BEGIN { printf "%.1f M", x / 1e6 }')" \
        "$(awk -v x="$floor_ir" 'BEGIN { printf "%.1f M", x / 1e6 }')" \
        "$(awk -v x="$ir" -v y="$floor_ir" 'BEGIN { print x / y }')" \
        "$(awk -v l="$lo" -v h="$hi" -v y="$floor_ir" 'BEGIN { printf "%.3f–%.3f", l / y, h / y }')" "$5"
}
time_row() { # FIGURE NAME FLOOR COLUMN GOAL [FILE]
    local scale=1 unit=ms file=${6:-rounds.txt}
    [ "$file" = rounds.txt ] && [ "$4" = 4 ] && scale=1024 unit=MiB
    row "$1" "$(column "$2" "$4" "$file" | median | awk -v s="$scale" -v u="$unit" '{ printf "%.1f %s", $1 / s, u }')" \
        "$(column "$3" "$4" "$file" | median | awk -v s="$scale" -v u="$unit" '{ printf "%.1f %s", $1 / s, u }')" \
        "$(ratios "$2" "$3" "$4" "$file" | median)" "$(ratios "$2" "$3" "$4" "$file" | median_range)" "$5"
}

settled_row() { # FIGURE NAME FLOOR: medians of the settled runs, ratio of the medians
    local a b
    a=$(awk -v n="$(key "$2")" '$1 == n { print $3 }' "$out/settled.txt" | median)
    b=$(awk -v n="$(key "$3")" '$1 == n { print $3 }' "$out/settled.txt" | median)
    awk -v f="$1" -v a="$a" -v b="$b" 'BEGIN {
        printf "| %s | %.1f MiB | %.1f MiB | %.3f× (of medians) | – | – |\n", f, a / 1024, b / 1024, a / b }'
}

{
    echo "| figure | program | floor | ratio, median (95% range) | goal | met? |"
    echo "|---|---:|---:|---:|---:|---|"
    time_row "calendar, start → first paint on Xvfb ÷ dialog floor" calendar "dialog floor" 3 1.15
    time_row "calendar peak RSS ÷ dialog floor" calendar "dialog floor" 4 1.08
    settled_row "calendar peak RSS 500 ms after the first paint ÷ dialog floor" calendar "dialog floor"
    ir_row "calendar instructions to first paint, offscreen ÷ window floor" calendar "window floor" offscreen 1.0
    ir_row "calendar instructions to first paint, Xvfb ÷ window floor" calendar "window floor" xcb ""
    time_row "calendar, start → first paint on Xvfb ÷ window floor" calendar "window floor" 3 ""
    # The time's noise-free companion: the same start in instructions, beside the dialog floor.
    ir_row "calendar instructions to first paint, Xvfb ÷ dialog floor" calendar "dialog floor" xcb ""
    # What the calendar's two faces beside the interface font cost any program, and what is
    # left of the calendar's own start once they are counted.
    time_row "faces floor, start → first paint on Xvfb ÷ dialog floor" "faces floor" "dialog floor" 3 ""
    ir_row "faces floor instructions to first paint, Xvfb ÷ dialog floor" "faces floor" "dialog floor" xcb ""
    time_row "calendar, start → first paint on Xvfb ÷ faces floor" calendar "faces floor" 3 ""
    ir_row "calendar instructions to first paint, Xvfb ÷ faces floor" calendar "faces floor" xcb ""
    # The whole picture: to its last drawing, and to the map before it, beside the faces floor.
    time_row "calendar, start → window mapped on Xvfb ÷ faces floor" calendar "faces floor" 3 "" last.txt
    time_row "calendar, start → last drawing on Xvfb ÷ faces floor" calendar "faces floor" 5 1.10 last.txt
    if [ -n "$tip" ]; then
        time_row "tip, start → first paint on Xvfb ÷ dialog floor" tip "dialog floor" 3 1.05
        time_row "tip peak RSS ÷ dialog floor" tip "dialog floor" 4 1.05
        ir_row "tip instructions to first paint, offscreen ÷ dialog floor" tip "dialog floor" offscreen 1.05
        ir_row "tip instructions to first paint, Xvfb ÷ dialog floor" tip "dialog floor" xcb 1.05
    fi
    echo
    echo "| program | start → first paint, median ms | start → last drawing, median ms | first paint → last drawing, median ms | drawings, median | peak RSS MiB at first paint | peak RSS MiB, settled | Ir to first paint, offscreen (M) | Ir to first paint, Xvfb (M) |"
    echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
    for entry in "${programs[@]}"; do
        IFS='|' read -r name _ <<<"$entry"
        settled=$(awk -v n="$(key "$name")" '$1 == n { print $3 }' "$out/settled.txt" | median)
        spread=$(awk -v n="$(key "$name")" '$1 == n { print $5 - $4 }' "$out/last.txt" | median)
        awk -v n="$name" -v ms="$(column "$name" 3 | median)" -v rss="$(column "$name" 4 | median)" \
            -v last="$(column "$name" 5 last.txt | median)" -v spread="$spread" \
            -v drawings="$(column "$name" 6 last.txt | median)" \
            -v settled="$settled" -v off="$(ir_of "$name" offscreen)" -v xcb="$(ir_of "$name" xcb)" 'BEGIN {
            printf "| %s | %.1f | %.1f | %.2f | %g | %.1f | %.1f | %s | %s |\n", n, ms, last, spread, drawings,
                rss / 1024, settled / 1024,
                off == "-" ? "–" : sprintf("%.1f", off / 1e6), xcb == "-" ? "–" : sprintf("%.1f", xcb / 1e6) }'
    done
} | tee "$out/table.md"
echo "Raw figures and callgrind files: $out" >&2

# Where the program's own code spends its start-up, inclusive, for a missed budget.
if [ "$profile" = yes ] && [ "$callgrind" = yes ]; then
    for entry in "${programs[@]}"; do
        IFS='|' read -r name program <<<"$entry"
        case "$name" in *floor) continue ;; esac
        echo
        echo "== $name: the costliest functions of the program itself (inclusive Ir, offscreen) =="
        callgrind_annotate --inclusive=yes --threshold=100 "$out/callgrind/$(key "$name")-offscreen.out" 2>/dev/null \
            | grep -F "[$program]" | grep -v -e '(below main)' | head -25
    done
fi
