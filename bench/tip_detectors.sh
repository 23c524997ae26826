#!/usr/bin/env bash
# Compares ICU's charset detector with uchardet on the tips corpus (tests/tip/corpus): whole
# files, their first lines, and every line alone. Prints a Markdown table and the counts.
#   bench/tip_detectors.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tools/setup.sh"
orvane_install_missing g++ pkg-config libicu-dev libuchardet-dev
out=$top/build/bench-tip
mkdir -p "$out"
g++ -std=c++20 -O1 -Wall -o "$out/tip_detectors" "$top/bench/tip_detectors.cpp" \
    $(pkg-config --cflags --libs icu-uc icu-i18n uchardet)
"$out/tip_detectors" "$top/tests/tip/corpus"
