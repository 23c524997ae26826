#!/usr/bin/env bash
# Start-up benchmark: time to the first painted window, peak memory and instruction count of
# calendar and tip, each against a minimal Qt program of the same shape (its floor).
#
#   bench/startup.sh [--pairs N] [--callgrind-runs N] [--calendar PATH] [--tip PATH]
#                    [--no-callgrind] [--profile]
#
# Without --calendar it builds and measures build/calendar/calendar; without --tip it does the
# same for build/tip/tip where this tree has a tip program. Runs go on one private Xvfb with
# no window manager and a private session bus, alternating program and floor. Prints a
# Markdown table; raw figures and callgrind files stay in build/bench-startup/.
# A benchmark, not a test: it asserts nothing and its exit status says only whether it ran.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tools/setup.sh"

pairs=40
callgrind_runs=5
callgrind=yes
profile=no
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
        *) usage ;;
    esac
    shift
done
[[ $pairs =~ ^[1-9][0-9]*$ && $callgrind_runs =~ ^[1-9][0-9]*$ ]] || usage

# What the bench needs beyond the build: the virtual display, a session bus as a desktop has,
# valgrind, and the X headers of the probe.
orvane_install_missing "${ORVANE_PACKAGES[@]}" xvfb dbus-daemon dbus-session-bus-common \
    valgrind libx11-dev libxdamage-dev libxfixes-dev

targets=(startup_probe startup_floor_window startup_floor_dialog)
[ -n "$calendar" ] || { calendar=$top/build/calendar/calendar; targets+=(calendar); }
if [ -z "$tip" ] && grep -qs 'qt_add_executable(tip\b' "$top/tip/CMakeLists.txt"; then
    tip=$top/build/tip/tip
    targets+=(tip)
fi
orvane_build -DORVANE_BUILD_BENCH=ON -- "${targets[@]}"

probe=$top/build/bench/startup_probe
# name, program, floor, budget (the most program/floor may be on time, memory, instructions)
runs=("calendar|$calendar|$top/build/bench/startup_floor_window|1.10")
[ -n "$tip" ] && runs+=("tip|$tip|$top/build/bench/startup_floor_dialog|1.05")
for run in "${runs[@]}"; do
    IFS='|' read -r name program _ _ <<<"$run"
    [ -x "$program" ] || { echo "startup.sh: no $name program at $program" >&2; exit 1; }
done

out=$top/build/bench-startup
rm -rf "$out"
mkdir -p "$out/callgrind"
runtime=$(mktemp -d)
xvfb_pid= bus_pid=
finish() {
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap finish EXIT

# One display for every run; -displayfd picks a free number and says it once it is ready.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$runtime/display" \
    >"$out/xvfb.log" 2>&1 </dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$runtime/display" ] && break; sleep 0.05; done
[ -s "$runtime/display" ] || { echo "startup.sh: Xvfb did not start" >&2; exit 1; }
display=:$(head -1 "$runtime/display")

# Without a session bus, every Qt program forks to autolaunch one; a desktop has a bus.
dbus-daemon --session --fork --print-address=3 --print-pid=4 \
    3>"$runtime/bus" 4>"$runtime/buspid" </dev/null
bus_pid=$(head -1 "$runtime/buspid")
bus=$(head -1 "$runtime/bus")

# Programs and floors start with the same small environment, whatever the caller's.
mkdir -m 700 "$runtime/xdg"
clean_env=(env -i PATH=/usr/bin:/bin HOME="$HOME" LANG=C.UTF-8 DISPLAY="$display"
           XDG_RUNTIME_DIR="$runtime/xdg" DBUS_SESSION_BUS_ADDRESS="$bus")

# measure LABEL PROGRAM [PROBE OPTIONS]: one probed start; prints "ms rss_kib pid".
measure() {
    local label=$1 program=$2 line
    shift 2
    if ! line=$("${clean_env[@]}" "$probe" "$@" "$program" 2>>"$out/programs.log"); then
        echo "startup.sh: $label did not start and paint; see $out/programs.log" >&2
        exit 1
    fi
    echo "$label $line" >>"$out/probe.log"
    sed -E 's/.*pid=([0-9]+).*paint_ms=([0-9.]+) maxrss_kib=([0-9]+).*/\2 \3 \1/' <<<"$line"
}

echo "Display $display (Xvfb, no window manager); $pairs pairs after a warm-up start of each." >&2
for run in "${runs[@]}"; do
    IFS='|' read -r name program floor _ <<<"$run"
    measure "$name" "$program" >/dev/null
    measure "$name floor" "$floor" >/dev/null
done
# Program and floor alternate, so that drift of the machine touches both alike.
for i in $(seq "$pairs"); do
    for run in "${runs[@]}"; do
        IFS='|' read -r name program floor _ <<<"$run"
        read -r ms rss _ < <(measure "$name" "$program")
        read -r floor_ms floor_rss _ < <(measure "$name floor" "$floor")
        echo "$name $i $ms $floor_ms $rss $floor_rss" >>"$out/pairs.txt"
    done
done

# Instructions to the first paint under callgrind: stopped by SIGTERM at the first paint like
# the timed runs; callgrind writes its totals when the program ends by that signal.
cg_total() {
    local label=$1 program=$2 file=$3 pid
    read -r _ _ pid < <(measure "$label" "$program" --timeout 600 \
        valgrind --tool=callgrind --callgrind-out-file="$out/callgrind/run.%p")
    awk '/^summary:/ { print $2 }' "$out/callgrind/run.$pid"
    mv "$out/callgrind/run.$pid" "$file"
}
if [ "$callgrind" = yes ]; then
    echo "Callgrind: $callgrind_runs start(s) of each program and floor." >&2
    for i in $(seq "$callgrind_runs"); do
        for run in "${runs[@]}"; do
            IFS='|' read -r name program floor _ <<<"$run"
            ir=$(cg_total "$name" "$program" "$out/callgrind/$name.out")
            floor_ir=$(cg_total "$name floor" "$floor" "$out/callgrind/$name-floor.out")
            echo "$name $i $ir $floor_ir" >>"$out/instructions.txt"
        done
    done
    # Forked children (a failed exec, say) leave files of their own; they are not the start-up.
    rm -f "$out"/callgrind/run.*
fi

# The 95% range of a median from order statistics (normal approximation to the binomial).
median_range() { sort -g | awk '{ v[NR] = $1 } END { h = 0.98 * sqrt(NR); lo = int(NR / 2 - h); hi = int(NR / 2 + 1 + h + 0.999)
    if (lo < 1) lo = 1; if (hi > NR) hi = NR; printf "%.2f–%.2f", v[lo], v[hi] }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column_of() { awk -v n="$1" -v c="$2" '$1 == n { print $c }' "$3"; }

{
    echo "| program | median ms | floor median ms | median of per-pair ratios (95% range) | peak RSS MiB vs floor | Ir (M) vs floor | budget | within budget? |"
    echo "|---|---:|---:|---:|---|---|---:|---|"
    for run in "${runs[@]}"; do
        IFS='|' read -r name _ _ budget <<<"$run"
        p=$out/pairs.txt
        ms=$(column_of "$name" 3 "$p" | median)
        floor_ms=$(column_of "$name" 4 "$p" | median)
        ratio=$(awk -v n="$name" '$1 == n { print $3 / $4 }' "$p" | median)
        range=$(awk -v n="$name" '$1 == n { print $3 / $4 }' "$p" | median_range)
        rss=$(column_of "$name" 5 "$p" | median)
        floor_rss=$(column_of "$name" 6 "$p" | median)
        ir=- floor_ir=-
        if [ "$callgrind" = yes ]; then
            ir=$(column_of "$name" 3 "$out/instructions.txt" | median)
            floor_ir=$(column_of "$name" 4 "$out/instructions.txt" | median)
        fi
        awk -v n="$name" -v ms="$ms" -v fms="$floor_ms" -v r="$ratio" -v range="$range" -v rss="$rss" \
            -v frss="$floor_rss" -v ir="$ir" -v fir="$floor_ir" -v b="$budget" 'BEGIN {
            rr = rss / frss
            missed = (r > b ? " time" : "") (rr > b ? " memory" : "")
            irtext = "not measured"
            if (ir != "-") {
                ri = ir / fir
                irtext = sprintf("%.1f vs %.1f (%.3f×)", ir / 1e6, fir / 1e6, ri)
                if (ri > b) missed = missed " instructions"
            }
            printf "| %s | %.1f | %.1f | %.3f× (%s) | %.1f vs %.1f (%.3f×) | %s | ≤ %.2f× | %s |\n",
                n, ms, fms, r, range, rss / 1024, frss / 1024, rr, irtext, b,
                missed == "" ? "yes" : "no:" missed
        }'
    done
} | tee "$out/table.md"
echo "Raw figures and callgrind files: $out" >&2

# Where the program's own code spends its start-up, inclusive, for a missed budget.
if [ "$profile" = yes ] && [ "$callgrind" = yes ]; then
    for run in "${runs[@]}"; do
        IFS='|' read -r name program _ _ <<<"$run"
        echo
        echo "== $name: the costliest functions of the program itself (inclusive Ir) =="
        callgrind_annotate --inclusive=yes --threshold=100 "$out/callgrind/$name.out" 2>/dev/null \
            | grep -F "[$program]" | grep -v -e '(below main)' | head -25
    done
fi
