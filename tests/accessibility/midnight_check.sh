#!/usr/bin/env bash
# The calendar's real window across midnight, on a private X display and session bus:
#   midnight_check.sh CALENDAR
# Exits 77 (skipped) where the tools it needs are not installed.
set -euo pipefail
for tool in Xvfb xdpyinfo dbus-run-session import convert /usr/bin/python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is missing"; exit 77; }
done
exec "$(dirname "$0")/../realwindow/with_xvfb.sh" 1280x1024x24 \
    dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/midnight_check.py" "$1"
