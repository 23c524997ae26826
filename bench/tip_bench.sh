#!/usr/bin/env bash
# Benchmark of tip: time from start to the first tip on the X server, and peak memory, for
# tips files from 100 lines to 10 GB, a file still being written, and one-line files of slow
# glyphs, beside `wc -l` on the same files and the 100-line start; and, timed inside the
# program, a Next Tip that lands on each long line. Prints a Markdown table.
#   bench/tip_bench.sh [--runs N] [--tip PROGRAM] [--no-10gb]
# The large files are made in build/bench-tip/ and deleted once measured. Runs on Xvfb when
# no display is reachable.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=7 tip= big=1
args=("$@")
while [ $# -gt 0 ]; do
    case $1 in
        --runs) runs=$2; shift ;;
        --tip) tip=$(realpath "$2"); shift ;;
        --no-10gb) big= ;;
        *) echo "usage: $0 [--runs N] [--tip PROGRAM] [--no-10gb]" >&2; exit 2 ;;
    esac
    shift
done
out=$top/build/bench-tip

if [ -z "${TIP_BENCH_ON_X:-}" ]; then
    source "$top/tools/setup.sh"
    orvane_install_missing "${ORVANE_PACKAGES[@]}" xvfb xauth x11-utils libx11-dev \
        libxdamage-dev libxfixes-dev
    # Measured as run.sh builds it: optimised.
    orvane_build -DORVANE_BUILD_BENCH=ON -- tip tip_display_bench
    mkdir -p "$out"
    cc -O2 -shared -fPIC -o "$out/tip_probe.so" "$top/bench/tip_probe.c" -ldl
    cc -O2 -o "$out/tip_launch" "$top/bench/tip_launch.c"
    export TIP_BENCH_ON_X=1
    if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
        exec "$0" "${args[@]}"
    fi
    exec xvfb-run -a -s "-screen 0 1280x800x24 -noreset" "$0" "${args[@]}"
fi

export QT_QPA_PLATFORM=xcb
own=yes:
[ -n "$tip" ] && own=no:
tip=${tip:-$top/build/tip/tip}
data=$out/data
writer=
finish() { [ -n "$writer" ] && kill "$writer" 2>/dev/null; rm -rf "$data/gb1" "$data/gb10" "$data/growing"; }
trap finish EXIT

# Tip-like lines from a fixed word list and a fixed generator, so every run has the same files.
make_lines() { # make_lines BYTES LINES FILE: lines of 5 to 29 words ending in CR LF, until
               # BYTES are written or (when not 0) LINES
    awk -v bytes="$1" -v most="$2" 'BEGIN {
        n = split("the calendar tip day shows next close options view language first month " \
                  "grid cells raised pressed colour name length select press choose page " \
                  "window menu key file update about dialog", w, " ")
        x = 12345; total = 0
        while (total < bytes && (most == 0 || NR < most)) {
            x = (x * 16807) % 2147483647; k = 5 + x % 25; line = ""
            for (i = 0; i < k; i++) { x = (x * 16807) % 2147483647; line = line w[1 + x % n] " " }
            line = line "end."; printf "%s\r\n", line; total += length(line) + 2; NR++
        }
    }' > "$3"
}
make_one_line() { # make_one_line BYTES FILE: a single line of words
    awk -v bytes="$1" 'BEGIN {
        word = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
        for (s = word; length(s) < 65536; s = s s) ; total = 0
        while (total + length(s) <= bytes) { printf "%s", s; total += length(s) }
        printf "\r\n"
    }' > "$2"
}
# make_glyphs KIND BYTES FILE: one line of control bytes (1 to 31 but CR and LF), of CJK
# ideographs in UTF-8, or mixed: words, CJK, Cyrillic and control bytes
make_glyphs() {
    LC_ALL=C awk -v kind="$1" -v bytes="$2" 'function cjk(c) {
            printf "%c%c%c", 224 + int(c / 4096), 128 + int(c / 64) % 64, 128 + c % 64; return 3 }
        BEGIN {
        x = 4242; total = 0
        while (total < bytes) {
            x = (x * 16807) % 2147483647; r = x % 100
            if (kind == "control") { c = 1 + x % 29; if (c >= 10) c++; if (c >= 13) c++; printf "%c", c; total++ }
            else if (kind == "cjk" || r < 20) total += cjk(19968 + x % 20000)
            else if (r < 60) { printf "tempor "; total += 7 }
            else if (r < 80) { printf "%c%c", 208, 144 + x % 32; total += 2 }
            else { printf "%c", 1 + x % 8; total++ }
        }
        printf "\r\n"
    }' > "$3"
}

names=() dirs=() sizes=()
row() { names+=("$1"); dirs+=("$2"); }
row "100 lines" lines100
row "1 MB" mb1
row "8 MiB: the most held in memory" mb8
row "16 MB" mb16
row "100 MB" mb100
row "1 GB" gb1
[ -n "$big" ] && row "10 GB" gb10
row "100 MB, 4 GB more appended while it starts" growing
row "one 50 MB line of words" line50mb
row "one line: 1 MB of control bytes" control1mb
row "one line: 100 MB of NUL bytes" nul100mb
row "one line: 1 MB of CJK" cjk1mb
row "one line: 1 MB of words, CJK, Cyrillic, controls" mixed1mb

make_data() { # make_data DIR
    local d=$data/$1 f=$data/$1/TIPOFDAY.TXT
    mkdir -p "$d"
    cp "$tip" "$d/tip"
    [ -s "$f" ] && return
    case $1 in
        lines100) make_lines 100000000 100 "$f" ;;
        mb1) make_lines 1000000 0 "$f" ;;
        mb8) { make_lines 9000000 0 /dev/stdout || true; } | head -c 8388608 > "$f" ;;
        mb16) make_lines 16000000 0 "$f" ;;
        mb100) make_lines 100000000 0 "$f" ;;
        gb1) for _ in $(seq 10); do cat "$data/mb100/TIPOFDAY.TXT"; done > "$f" ;;
        gb10) for _ in $(seq 100); do cat "$data/mb100/TIPOFDAY.TXT"; done > "$f" ;;
        growing) cp "$data/mb100/TIPOFDAY.TXT" "$f" ;;
        line50mb) make_one_line 50000000 "$f" ;;
        control1mb) make_glyphs control 1048576 "$f" ;;
        nul100mb) head -c 104857600 /dev/zero > "$f" ;;
        cjk1mb) make_glyphs cjk 1048576 "$f" ;;
        mixed1mb) make_glyphs mixed 1048576 "$f" ;;
    esac
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# measure FIELD COMMAND...: the median over the runs of the launcher's FIELD (1 time, 2 KiB)
measure() {
    local field=$1; shift
    for _ in $(seq "$runs"); do "$out/tip_launch" "$@" | cut -d' ' -f"$field"; done | median
}

# One start of tip while another process appends the 100 MB file to it 40 times over.
start_while_growing() { # start_while_growing DIR
    local f=$1/TIPOFDAY.TXT
    cp "$data/mb100/TIPOFDAY.TXT" "$f"
    (for _ in $(seq 40); do cat "$data/mb100/TIPOFDAY.TXT"; done >> "$f") & writer=$!
    while [ "$(stat -c %s "$f")" -le 104857600 ]; do sleep 0.01; done # it is being written
    "$out/tip_launch" -p "$out/tip_probe.so" -C "$1" -- ./tip
    kill "$writer" 2>/dev/null || true
    wait "$writer" 2>/dev/null || true
    writer=
}

declare -A T M W N
B=() L=()
for i in "${!dirs[@]}"; do
    make_data "${dirs[$i]}"
    d=$data/${dirs[$i]}
    f=$d/TIPOFDAY.TXT
    cat "$f" > /dev/null # from the page cache for everyone
    B[$i]=$(stat -c %s "$f")
    L[$i]=$(wc -l < "$f")
    if [ "${dirs[$i]}" = growing ]; then
        W[$i]=-
        results=$(for _ in $(seq "$runs"); do start_while_growing "$d"; done)
    else
        W[$i]=$(measure 1 -- wc -l "$f")
        # One set of runs gives both figures of tip, from the same starts.
        results=$(for _ in $(seq "$runs"); do "$out/tip_launch" -p "$out/tip_probe.so" -C "$d" -- ./tip; done)
    fi
    T[$i]=$(cut -d' ' -f1 <<<"$results" | median)
    M[$i]=$(cut -d' ' -f2 <<<"$results" | median)
    N[$i]=-
    case $own${dirs[$i]} in
        yes:lines100|yes:line50mb|yes:control1mb|yes:nul100mb|yes:cjk1mb|yes:mixed1mb)
            # This tree's window (so not with --tip): a Next Tip that lands on the same line again.
            N[$i]=$(for _ in $(seq "$runs"); do "$top/build/bench/tip_display_bench" "$d"; done \
                    | cut -d' ' -f2 | median) ;;
        *:gb1|*:gb10|*:growing) rm -rf "$d" ;; # made again from the 100 MB file by the next run
    esac
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 && a != "-" ? "%.2f" : "-"), a / b }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

echo "Median of $runs runs; times in ms, memory as peak resident MiB."
echo
echo "| file | size MiB | lines | wc -l | tip: first tip | tip − 100-line start | tip peak | peak − 100-line peak | ÷ file size | Next Tip onto it |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for i in "${!dirs[@]}"; do
    added=$(awk -v a="${T[$i]}" -v b="${T[0]}" 'BEGIN { printf "%.1f", a - b }')
    extra=$(( M[$i] - M[0] ))
    echo "| ${names[$i]} | $(mib $(( B[$i] / 1024 ))) | ${L[$i]} | ${W[$i]} | ${T[$i]} | $added | $(mib "${M[$i]}") | $(mib "$extra") | $(ratio "$(( extra * 1024 ))" "${B[$i]}") | ${N[$i]} |"
done

echo
check() { # check TEXT CONDITION
    if awk "BEGIN { exit !($2) }"; then echo "- [met] $1"; else echo "- [MISSED] $1"; fi
}
for i in "${!dirs[@]}"; do
    case ${dirs[$i]} in
        mb100|gb1|gb10|growing)
            check "${names[$i]}: memory added ≤ 0.2 × the file" "(${M[$i]} - ${M[0]}) * 1024 <= 0.2 * ${B[$i]}" ;;
        line50mb|control1mb|nul100mb|cjk1mb|mixed1mb)
            check "${names[$i]}: on screen within 50 ms of the 100-line start" "${T[$i]} - ${T[0]} <= 50"
            [ "${N[$i]}" != - ] && check "${names[$i]}: Next Tip onto it within 50 ms" "${N[$i]} <= 50" ;;
    esac
done
