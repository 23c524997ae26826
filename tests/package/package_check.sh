#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root, validates its desktop entries
# and AppStream metadata, and runs both installed programs once to their first window, on
# the X display this runs on (xvfb-run); with only the fonts the package depends on, the
# interface font that FONT_PROBE reports must be proportional:
#   package_check.sh BUILD_DIR FONT_PROBE
set -uo pipefail
build=$(readlink -f "$1") font_probe=$2
source "$(dirname "$(readlink -f "$0")")/../realwindow/x11_lib.sh"
work=$(mktemp -d)
# Nothing left running on the way out, which would hold the test runner's output open.
trap 'stop_all; rm -rf "$work"' EXIT
# Real windows, whatever the caller's platform. The programs run on the caller's session
# bus (CTest gives each test a private one): without any, Qt would autolaunch a bus daemon
# that outlives the program, and the tracer below would wait for it for ever.
export QT_QPA_PLATFORM=xcb
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { echo "FAIL: no session bus; run this under dbus-run-session"; exit 1; }
wm= # none: a window is there once it is mapped

(cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/deb/*.deb)
pass "cpack made $(basename "$deb")"

# Debian's own checker: any error or warning fails the check. Its scratch files go with ours.
if ! command -v lintian >/dev/null 2>&1; then
    echo "skip  lintian is not installed (apt-get install lintian), so the package was not linted"
elif TMPDIR=$work lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 \
        && ! grep -q '^[EW]: ' "$work/lintian.log"; then
    pass "lintian finds no error and no warning"
else
    fail "lintian finds no error and no warning"
    grep -v '^running with root privileges' "$work/lintian.log" | sed 's/^/      /'
fi

check "the package depends on Qt, its translations, xdg-utils and the fonts" \
    bash -c "dpkg-deb -f '$deb' Depends | grep -q libqt6widgets6 && dpkg-deb -f '$deb' Depends | grep -q qt6-translations-l10n && dpkg-deb -f '$deb' Depends | grep -q xdg-utils && dpkg-deb -f '$deb' Depends | grep -q fonts-liberation2"

# A fresh machine has no fonts but the package's: fontconfig then resolves the interface font
# among those alone, and with the designed faces only (Liberation) it takes Liberation Mono.
package_fonts_only() {
    local package folder
    {
        echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>'
        for package in $(dpkg-deb -f "$deb" Depends | tr ',' '\n' | grep -o 'fonts-[a-z0-9.+-]*'); do
            dpkg -L "$package" | grep -E '[.](ttf|otf)$' | xargs -r -n1 dirname | sort -u \
                | while read -r folder; do echo "<dir>$folder</dir>"; done
        done
        echo "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include><cachedir>$work/fontcache</cachedir></fontconfig>"
    } >"$work/package-fonts.conf"
}
package_fonts_only
interface_font=$(FONTCONFIG_FILE=$work/package-fonts.conf "$font_probe" 2>/dev/null)
check "with the package's fonts alone the interface font is proportional (${interface_font%%$'\t'*})" \
    test "${interface_font#*$'\t'}" = proportional

# Debian shows an extended description's line that starts with two spaces as typed, unwrapped.
description_wraps() { ! dpkg-deb -f "$deb" Description | tail -n +2 | grep -q '^  '; }
check "the long description is made of wrapped lines (one space each)" description_wraps

root=$work/root
dpkg-deb -x "$deb" "$root"
check "desktop entries validate" desktop-file-validate "$root"/usr/share/applications/*.desktop
for xml in "$root"/usr/share/metainfo/*.xml; do
    check "$(basename "$xml") validates" appstreamcli validate --no-net "$xml"
done
for size in 16 32 48 64 128 256; do
    check "theme icons at ${size}x$size" test -s "$root/usr/share/icons/hicolor/${size}x$size/apps/example.orvane.Calendar.png" \
        -a -s "$root/usr/share/icons/hicolor/${size}x$size/apps/example.orvane.TipOfTheDay.png"
done

# Libraries come from the system's folders only: an empty or relative run path entry is the
# current folder to the loader, wherever the program is started.
no_run_path() { ! readelf -d "$1" | grep -qE '\((RPATH|RUNPATH)\)'; }
both_no_run_path() { no_run_path "$1" && no_run_path "$2"; }
for program in calendar tip; do
    check "the built and the installed $program carry no run path" \
        both_no_run_path "$build/$program/$program" "$root/usr/libexec/orvane-calendar/$program"
done

# Neither program takes a setting from the environment: no variable of ours is named in it
# (the placing recorder of the tests lives in a program of the tests' own).
names_none() { ! strings "$1" | grep 'ORVANE_'; }
for program in calendar tip; do
    check "the installed $program names no ORVANE_ variable" \
        names_none "$root/usr/libexec/orvane-calendar/$program"
done

# Where the calendar's desktop entry starts it, inside the scratch root.
folder=$(sed -n 's/^Path=//p' "$root/usr/share/applications/example.orvane.Calendar.desktop")
check "the calendar's entry starts it in its data folder ($folder)" test -f "$root$folder/whatsn33.txt"

# finish PID [PARENT]: ends that process and waits for it, at most 10 s; false when it had
# to be killed.
finish() {
    ours "$@" && kill "$1" 2>/dev/null
    if wait_until 10 "process $1 to end" not_running "$@"; then wait "$1" 2>/dev/null; return 0; fi
    echo "      process $1 killed"
    ours "$@" && kill -KILL "$1" 2>/dev/null; wait "$1" 2>/dev/null
    return 1
}

# tip: its tips file is found beside the real program, through the link on PATH. The tracer
# starts it and ends with it, so the program's PID is the tracer's only child.
strace -f -qq -e trace=openat -o "$work/tip.trace" "$root/usr/bin/orvane-tip" &
tracer=$!
started "$tracer"
has_child() { pgrep -P "$1" >/dev/null; }
tip_pid=
wait_until 10 "the tracer to start tip" has_child "$tracer" && tip_pid=$(pgrep -P "$tracer")
if [ -n "$tip_pid" ] && window=$(wait_window 20 "$tip_pid" "Tip of the Day"); then
    pass "installed tip shows its window"
    check "installed tip read its own TIPOFDAY.TXT" \
        grep -E "$root/usr/libexec/orvane-calendar/TIPOFDAY.TXT\", [^)]*\) = [0-9]" "$work/tip.trace"
    check "installed tip ends on SIGTERM, and its tracer with it" finish "$tip_pid" "$tracer"
else
    fail "installed tip shows its window"
fi
finish "$tracer" >/dev/null

# calendar: F3 hands the what's-new file of its working folder to xdg-open.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s/opened"\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
(cd "$root$folder" && PATH=$work/bin:$PATH exec "$root/usr/bin/orvane-calendar") &
pid=$!
started "$pid"
if window=$(wait_window 20 "$pid" "Orvane Calendar"); then
    pass "installed calendar shows its window"
    timeout 5 xdotool windowfocus --sync "$window"
    xdotool key F3
    wait_until 3 "xdg-open to be called" test -s "$work/opened"
    check "F3 opens whatsn33.txt from the entry's folder" \
        grep -qx "$root$folder/whatsn33.txt" "$work/opened"
else
    fail "installed calendar shows its window"
fi
check "installed calendar ends on SIGTERM" finish "$pid"
summary
