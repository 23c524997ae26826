#!/usr/bin/env bash
# Benchmark of tip: time from start to the window and to the first tip on the X server, and
# peak memory, for tips files from 100 lines to 10 GB, a file still being written, one-line
# files of slow glyphs and sparse files from the largest size read to a PiB, beside `wc -l` on
# the same files and the 100-line start; timed inside the program, a Next Tip that lands on
# each long line; and the time from Esc to the program's end while a large file is read and
# once one is refused. Prints Markdown tables.
#   bench/tip_bench.sh [--runs N] [--tip PROGRAM] [--no-10gb]
# A start that shows no first tip within 20 s (an earlier build, on the sparse files) is ended
# and counted as none.
# The large files are made in build/bench-tip/ and the sparse ones in a folder of /dev/shm,
# where they take no memory; all are deleted once measured. Runs on Xvfb when no display is
# reachable.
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
    orvane_install_missing "${ORVANE_PACKAGES[@]}" xvfb x11-utils xdotool libx11-dev \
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
    exec "$top/tests/realwindow/with_xvfb.sh" 1280x800x24 "$0" "${args[@]}"
fi

export QT_QPA_PLATFORM=xcb
own=yes:
[ -n "$tip" ] && own=no:
tip=${tip:-$top/build/tip/tip}
data=$out/data
# Sparse files in memory read their holes as zeros the kernel keeps only once; on a disk each
# would fill the page cache.
sparse=$(mktemp -d -p /dev/shm tip-bench.XXXXXX)
writer=
finish() {
    [ -n "$writer" ] && kill "$writer" 2>/dev/null
    rm -rf "$data/gb1" "$data/gb10" "$data/growing" "$data/disk16g" "$sparse"
}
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
row "16 GiB, sparse: the most read" sparse16g
row "64 GiB, sparse" sparse64g
row "1 PiB, sparse" sparse1p
bound=17179869184 # the most bytes tip reads

folder() { # folder DIR: where the data of that row are
    case $1 in sparse*) echo "$sparse/$1" ;; *) echo "$data/$1" ;; esac
}

make_data() { # make_data DIR
    local d f
    d=$(folder "$1")
    f=$d/TIPOFDAY.TXT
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
        sparse16g|disk16g) truncate -s "$bound" "$f" ;;
        sparse64g) truncate -s 64G "$f" ;;
        sparse1p) truncate -s 1P "$f" ;;
    esac
}

# The median, or "-" of nothing.
median() { sort -n | awk 'NF { v[++n] = $1 } END { print n ? v[int((n + 1) / 2)] : "-" }'; }
limit=20 # seconds a start may take

# measure FIELD COMMAND...: the median over the runs of the launcher's FIELD (1 time, 2 KiB,
# 3 the window's time)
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
    TIP_PROBE_READS=104857600 "$out/tip_launch" -p "$out/tip_probe.so" -C "$1" -t "$limit" -- ./tip
    kill "$writer" 2>/dev/null || true
    wait "$writer" 2>/dev/null || true
    writer=
}

declare -A T M W N S
B=() L=()
for i in "${!dirs[@]}"; do
    make_data "${dirs[$i]}"
    d=$(folder "${dirs[$i]}")
    f=$d/TIPOFDAY.TXT
    B[$i]=$(stat -c %s "$f")
    # The first tip is the first picture once the program has read the file, which a file
    # that it refuses never is.
    reads=${B[$i]}
    [ "$reads" -gt "$bound" ] && reads=0
    if [[ ${dirs[$i]} == sparse* ]]; then
        L[$i]=- W[$i]=- # lines of a single tip of NUL bytes, or of none
    else
        cat "$f" > /dev/null # from the page cache for everyone
        L[$i]=$(wc -l < "$f")
    fi
    if [ "${dirs[$i]}" = growing ]; then
        W[$i]=-
        results=$(for _ in $(seq "$runs"); do start_while_growing "$d"; done)
    else
        [ "${W[$i]:-}" = - ] || W[$i]=$(measure 1 -- wc -l "$f")
        # One set of runs gives every figure of tip, from the same starts.
        results=$(for _ in $(seq "$runs"); do
            TIP_PROBE_READS=$reads "$out/tip_launch" -p "$out/tip_probe.so" -C "$d" -t "$limit" -- ./tip || :
        done)
    fi
    T[$i]=$(cut -d' ' -f1 <<<"$results" | median)
    M[$i]=$(cut -d' ' -f2 <<<"$results" | median)
    S[$i]=$(cut -d' ' -f3 <<<"$results" | median)
    N[$i]=-
    case $own${dirs[$i]} in
        yes:lines100|yes:line50mb|yes:control1mb|yes:nul100mb|yes:cjk1mb|yes:mixed1mb)
            # This tree's window (so not with --tip): a Next Tip that lands on the same line again.
            N[$i]=$(for _ in $(seq "$runs"); do "$top/build/bench/tip_display_bench" "$d"; done \
                    | cut -d' ' -f2 | median) ;;
        *:gb1|*:gb10|*:growing) rm -rf "$d" ;; # made again from the 100 MB file by the next run
    esac
done

# Esc once the window shows: while a sparse file of the largest size read is read from the
# disk (a few GB a second at best, where its holes fill the page cache), and on the message
# for a file refused. The time from the key to the program's end, and the bytes read by the
# key from the disk's file.
esc_end() { # esc_end DIR: prints "<ms from Esc to the end> <bytes read by then>", or nothing
    local pid window= t0 t1 so_far tries
    (cd "$1" && exec ./tip) & pid=$!
    for ((tries = 0; tries < limit * 50 && ${#window} == 0; tries++)); do
        window=$(xdotool search --onlyvisible --pid "$pid" --name '^Tip of the Day$' 2>/dev/null | head -n 1)
        [ -n "$window" ] || sleep 0.02
    done
    if [ -z "$window" ]; then
        kill "$pid"
        wait "$pid" 2>/dev/null || :
        return
    fi
    xdotool windowfocus --sync "$window"
    so_far=$(awk '/^rchar:/ { print $2 }' "/proc/$pid/io")
    t0=$EPOCHREALTIME
    xdotool key Escape
    wait "$pid"
    t1=$EPOCHREALTIME
    awk -v a="${t0/,/.}" -v b="${t1/,/.}" -v r="$so_far" 'BEGIN { printf "%.1f %s\n", (b - a) * 1000, r }'
}
esc_names=("16 GiB, sparse, on the disk: while it is read" "64 GiB, sparse" "1 PiB, sparse")
esc_dirs=(disk16g sparse64g sparse1p)
declare -A E R
for i in "${!esc_dirs[@]}"; do
    make_data "${esc_dirs[$i]}"
    d=$(folder "${esc_dirs[$i]}")
    results=$(for _ in $(seq "$runs"); do
        esc_end "$d"
        # Read from the disk again at the next start: the page cache would soon hold it all.
        dd if="$d/TIPOFDAY.TXT" iflag=nocache count=0 status=none
    done)
    E[$i]=$(cut -d' ' -f1 <<<"$results" | median)
    R[$i]=$(cut -d' ' -f2 <<<"$results" | sort -n | tail -n 1)
    R[$i]=${R[$i]:--}
done
rm -rf "$data/disk16g"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 && a != "-" ? "%.2f" : "-"), a / b }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

echo "Median of $runs runs; times in ms, memory as peak resident MiB."
echo
echo "| file | size MiB | lines | wc -l | tip: window | tip: first tip | tip − 100-line start | tip peak | peak − 100-line peak | ÷ file size | Next Tip onto it |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for i in "${!dirs[@]}"; do
    if [ "${T[$i]}" = - ]; then
        echo "| ${names[$i]} | $(mib $(( B[$i] / 1024 ))) | ${L[$i]} | ${W[$i]} | none within $limit s | - | - | - | - | - | ${N[$i]} |"
        continue
    fi
    added=$(awk -v a="${T[$i]}" -v b="${T[0]}" 'BEGIN { printf "%.1f", a - b }')
    extra=$(( M[$i] - M[0] ))
    echo "| ${names[$i]} | $(mib $(( B[$i] / 1024 ))) | ${L[$i]} | ${W[$i]} | ${S[$i]} | ${T[$i]} | $added | $(mib "${M[$i]}") | $(mib "$extra") | $(ratio "$(( extra * 1024 ))" "${B[$i]}") | ${N[$i]} |"
done
echo
echo "| Esc | from the key to the end, ms | bytes read by the key, at most |"
echo "|---|---:|---:|"
for i in "${!esc_dirs[@]}"; do
    echo "| ${esc_names[$i]} | ${E[$i]} | ${R[$i]} |"
done

echo
check() { # check TEXT CONDITION: one with a figure of "-" in it is not awk's, and misses
    if awk "BEGIN { exit !($2) }" 2>/dev/null; then echo "- [met] $1"; else echo "- [MISSED] $1"; fi
}
for i in "${!dirs[@]}"; do
    case ${dirs[$i]} in
        mb100|gb1|gb10|growing)
            check "${names[$i]}: memory added ≤ 0.2 × the file" "(${M[$i]} - ${M[0]}) * 1024 <= 0.2 * ${B[$i]}" ;;
        line50mb|control1mb|nul100mb|cjk1mb|mixed1mb)
            check "${names[$i]}: on screen within 50 ms of the 100-line start" "${T[$i]} - ${T[0]} <= 50"
            [ "${N[$i]}" != - ] && check "${names[$i]}: Next Tip onto it within 50 ms" "${N[$i]} <= 50" ;;
    esac
    check "${names[$i]}: the window within a second" "${S[$i]} <= 1000"
done
for i in "${!esc_dirs[@]}"; do
    check "Esc, ${esc_names[$i]}: the program ends within a second" "${E[$i]} <= 1000"
done
check "Esc came while the 16 GiB file was read, in every run" "${R[0]} < $bound"
