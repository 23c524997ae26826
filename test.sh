#!/usr/bin/env bash
# Sets up, builds and runs every test, headless:   ./test.sh
# The suite runs twice: in the normal build, then built with AddressSanitizer and
# UndefinedBehaviorSanitizer (leak checking on).
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

# Real-window checks run under Xvfb and are driven with xdotool; the pointer the server shows
# is read through XFixes.
orvane_install_missing "${ORVANE_PACKAGES[@]}" xvfb xauth x11-utils xdotool openbox libxfixes-dev
# Every test runs on a private session bus (dbus-run-session); pgrep finds a traced child.
orvane_install_missing dbus-daemon procps
# The window-manager checks: five window managers (GNOME's and KDE's among them, KDE's with
# its own frame), weston with XWayland and Qt's Wayland platform, measuring and screenshot
# tools, and a CPU load for repeating them under stress. The real-window checks run under a
# desktop's font set too, Noto's.
orvane_install_missing xfwm4 metacity mutter kwin-x11 kwin-style-breeze wmctrl weston xwayland \
    qt6-wayland imagemagick stress-ng fonts-noto-core
# A display of two monitors: Xorg on its dummy driver, its screen split by xrandr.
orvane_install_missing xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
# The test programs link with lld.
orvane_install_missing lld
# clang and its sanitizer runtime build the tips file fuzzer; the package check makes a
# Debian package, lints it and validates what it installs.
orvane_install_missing clang libclang-rt-14-dev dpkg-dev file desktop-file-utils appstream strace \
    lintian
# The accessibility check reads the real windows through the accessibility bus; the midnight
# check starts the calendar on a clock of its own; the contrast check measures screenshots
# with PIL, under GNOME's dark palette through Qt's GTK theme too.
orvane_install_missing python3-pyatspi at-spi2-core dbus faketime python3-pil qt6-gtk-platformtheme
# Qt's texts are checked in the system languages of Turkish and Russian desktops, and the
# tips file is found in another letter case under a Turkish locale too. The month view is
# checked in those and six more: English, German, Japanese, Chinese, Arabic and Hebrew.
orvane_generate_locales tr_TR.UTF-8 ru_RU.UTF-8 en_US.UTF-8 de_DE.UTF-8 ja_JP.UTF-8 \
    zh_CN.UTF-8 ar_EG.UTF-8 he_IL.UTF-8

werror=OFF
[ "${CI:-}" = true ] && werror=ON
# The sanitized build links its test programs from the first build's objects (the asan
# preset, CMakePresets.json), so it is built after that one.
orvane_build -DORVANE_WERROR=$werror

echo "== The sanitizer build =="
cmake --preset asan -DORVANE_WERROR=$werror >/dev/null
cmake --build --preset asan

# Both passes run at once, as one load: the processors stay busy to the end, rather than
# each pass waiting on its last few checks; the sanitizer pass's output follows the first
# one's. Two tests a processor in the first pass and one fewer in the sanitizer pass: most of
# a real-window check's time is spent waiting on the window system (the fuzzer, busy
# throughout, counts as two). The sanitizers' options and the tests they leave out are the
# asan test preset's (CMakePresets.json). The sanitizer pass runs in a process group of its
# own (job control on for the one start), so that all of it is ended by its ID if this script
# ends first; not in a session of its own, which the kernel would schedule as a group of its
# own, as much as the first pass.
jobs=$((2 * $(nproc)))
set -m
ctest --preset asan --parallel "$((jobs - 1))" </dev/null >build-asan/ctest.log 2>&1 &
asan_pass=$!
set +m
trap 'kill -- -$asan_pass 2>/dev/null' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
first=0
ctest --preset default --parallel "$jobs" || first=$?

echo "== The same suite under the sanitizers =="
second=0
wait "$asan_pass" || second=$?
trap - EXIT
cat build-asan/ctest.log
[ "$first" -eq 0 ] || exit "$first"
exit "$second"
