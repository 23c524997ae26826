#!/usr/bin/env bash
# Benchmark of tip: time from start to the first tip on the X server, and peak memory, for four
# tips files, beside `wc -l` and `shuf -n 1` on the same files. Prints a Markdown table.
#   bench/tip_bench.sh [RUNS]        (after a build into build/; runs on Xvfb without a display)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
out=$top/build/bench-tip

if [ -z "${TIP_BENCH_ON_X:-}" ]; then
    # Measured as run.sh builds it: optimised.
    cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$top/build" --target tip >/dev/null
    mkdir -p "$out"
    cc -O2 -shared -fPIC -o "$out/tip_probe.so" "$top/bench/tip_probe.c" -ldl
    cc -O2 -o "$out/tip_launch" "$top/bench/tip_launch.c"
    export TIP_BENCH_ON_X=1
    if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
        exec "$0" "$runs"
    fi
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$runs"
fi

export QT_QPA_PLATFORM=xcb
data=$out/data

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

names=("100 lines" "1 MB" "100 MB" "one 50 MB line")
dirs=(lines100 mb1 mb100 line50mb)
for i in "${!dirs[@]}"; do
    d=$data/${dirs[$i]}
    mkdir -p "$d"
    cp "$top/build/tip/tip" "$d/tip"
    if [ ! -s "$d/TIPOFDAY.TXT" ]; then
        case ${dirs[$i]} in
            lines100) make_lines 100000000 100 "$d/TIPOFDAY.TXT" ;;
            mb1) make_lines 1000000 0 "$d/TIPOFDAY.TXT" ;;
            mb100) make_lines 100000000 0 "$d/TIPOFDAY.TXT" ;;
            line50mb) make_one_line 50000000 "$d/TIPOFDAY.TXT" ;;
        esac
    fi
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# measure FIELD COMMAND...: the median over the runs of the launcher's FIELD (1 time, 2 KiB)
measure() {
    local field=$1; shift
    for _ in $(seq "$runs"); do "$out/tip_launch" "$@" | cut -d' ' -f"$field"; done | median
}

declare -A T M
B=() L=()
for i in "${!dirs[@]}"; do
    d=$data/${dirs[$i]}
    f=$d/TIPOFDAY.TXT
    cat "$f" > /dev/null # from the page cache for everyone
    lines=$(wc -l < "$f")
    bytes=$(stat -c %s "$f")
    T[wc,$i]=$(measure 1 -- wc -l "$f")
    T[shuf,$i]=$(measure 1 -- shuf -n 1 "$f")
    M[shuf,$i]=$(measure 2 -- shuf -n 1 "$f")
    # One set of runs gives both figures of tip, from the same starts.
    results=$(for _ in $(seq "$runs"); do "$out/tip_launch" -p "$out/tip_probe.so" -C "$d" -- ./tip; done)
    T[tip,$i]=$(cut -d' ' -f1 <<<"$results" | median)
    M[tip,$i]=$(cut -d' ' -f2 <<<"$results" | median)
    B[$i]=$bytes
    L[$i]=$lines
done

awk_ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 ? "%.2f" : "-"), a / b }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

echo "Median of $runs runs; times in ms, memory as peak resident MiB."
echo
echo "| file | size MiB | lines | wc -l | shuf -n 1 | tip: first tip | tip − 100-line start | ÷ wc -l | tip ÷ shuf | tip peak | peak − 100-line peak | ÷ file size |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for i in "${!dirs[@]}"; do
    added=$(awk -v a="${T[tip,$i]}" -v b="${T[tip,0]}" 'BEGIN { printf "%.1f", a - b }')
    extra=$(( M[tip,$i] - M[tip,0] ))
    echo "| ${names[$i]} | $(mib $(( B[$i] / 1024 ))) | ${L[$i]} | ${T[wc,$i]} | ${T[shuf,$i]} | ${T[tip,$i]} | $added | $(awk_ratio "$added" "${T[wc,$i]}") | $(awk_ratio "${T[tip,$i]}" "${T[shuf,$i]}") | $(mib "${M[tip,$i]}") | $(mib "$extra") | $(awk_ratio "$(( extra * 1024 ))" "${B[$i]}") |"
done

echo
check() { # check TEXT CONDITION
    if awk "BEGIN { exit !($2) }"; then echo "- [met] $1"; else echo "- [MISSED] $1"; fi
}
check "100 MB: time added over the 100-line start ≤ 3 × wc -l" \
      "${T[tip,2]} - ${T[tip,0]} <= 3 * ${T[wc,2]}"
check "100 MB: whole start < shuf -n 1" "${T[tip,2]} < ${T[shuf,2]}"
check "100 MB: peak memory < 1.2 × file size + the 100-line peak" \
      "${M[tip,2]} * 1024 < 1.2 * ${B[2]} + ${M[tip,0]} * 1024"
check "50 MB line: on screen within 100 ms of the 100-line start" "${T[tip,3]} - ${T[tip,0]} <= 100"
