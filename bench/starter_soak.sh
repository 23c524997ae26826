#!/usr/bin/env bash
# Soak of the calendar's desktop starter: random user actions for MINUTES (30 unless told)
# on the Release build, with xdg-open stubbed on PATH (it ends at once, fails at once or
# after a second, or stays up to two seconds as an editor would). Prints the resident
# memory after the first minute and its growth since, the most descriptors, openers running,
# unreaped children and messages on screen. Raw samples stay in build-soak/bench-soak-PLATFORM/.
#
#   bench/starter_soak.sh [MINUTES [KINDS [PLATFORM]]]   (KINDS: see bench/starter_soak.cpp)
#
# PLATFORM is offscreen (the default) or xcb, on Xvfb. On xcb every message box shown puts
# new icons of its buttons into Qt's pixmap cache (10 MiB by default), so there the memory
# rises with the messages answered until that cache is full; a bare QMessageBox shown and
# closed in a loop does the same.
#
# A benchmark, not a test: it asserts nothing and its exit status says only whether it ran.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tools/setup.sh"
minutes=${1:-30}
kinds=${2:-0123456789}
platform=${3:-offscreen}
[[ $minutes =~ ^[0-9]+([.][0-9]+)?$ && $kinds =~ ^[0-9]+$ && $platform =~ ^(offscreen|xcb)$ ]] \
    || { sed -n '8p' "$0" | sed 's/^# *//' >&2; exit 2; }

# The bench folder's other programs need the X headers; the run needs Xvfb (and xdpyinfo, by
# which with_xvfb.sh knows it ready) and a session bus.
orvane_install_missing "${ORVANE_PACKAGES[@]}" xvfb x11-utils dbus-daemon libx11-dev \
    libxdamage-dev libxfixes-dev
build=$top/build-soak
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_BENCH=ON \
      -DORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target starter_soak

out=$build/bench-soak-$platform
rm -rf "$out"
mkdir -p "$out/bin" "$out/start-folder"
cp "$top"/calendar/whatsn*.txt "$out/start-folder/"
cat >"$out/bin/xdg-open" <<'STUB'
#!/bin/sh
# Stands in for xdg-open; its own process number picks what it does.
case $(($$ % 5)) in
    0) exit 0 ;;
    1) exit 4 ;;
    2) sleep 0.5; exit 0 ;;
    3) sleep 1; exit 3 ;;
    *) sleep 2; exit 0 ;;
esac
STUB
chmod +x "$out/bin/xdg-open"

echo "Soaking for $minutes minute(s) on $platform; samples in $out/samples.txt" >&2
display=()
[ "$platform" = xcb ] && display=("$top/tests/realwindow/with_xvfb.sh" 1280x800x24)
cd "$out/start-folder"
# The session has a runtime folder of its own, as a desktop session does; without one Qt makes
# /tmp/runtime-USER and leaves it there.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
PATH=$out/bin:$PATH QT_QPA_PLATFORM=$platform XDG_RUNTIME_DIR=$runtime \
    dbus-run-session -- "${display[@]}" \
    "$build/bench/starter_soak" "$minutes" "$out/samples.txt" "$kinds" 2>"$out/program.log" \
    | tee "$out/summary.txt"
