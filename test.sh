#!/usr/bin/env bash
# Sets up, builds and runs every test, headless:   ./test.sh
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

# Real-window checks run under Xvfb and are driven with xdotool.
orvane_install_missing "${ORVANE_PACKAGES[@]}" xvfb xauth x11-utils xdotool
# clang and its sanitizer runtime build the tips file fuzzer.
orvane_install_missing clang libclang-rt-14-dev

werror=OFF
[ "${CI:-}" = true ] && werror=ON
orvane_build -DORVANE_WERROR=$werror -DORVANE_BUILD_TESTS=ON

cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
