#!/usr/bin/env bash
# Installs into a prefix that already holds a folder and a file of someone else's, then runs
# the uninstall target: the prefix must be as it was, down to that folder and file.
#   install_check.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$(readlink -f "$0")")/../realwindow/x11_lib.sh" # check, pass, fail, summary
build=$(readlink -f "$1")
work=$(mktemp -d)
trap 'stop_all; rm -rf "$work"' EXIT
prefix=$work/prefix
mkdir -p "$prefix/share/man/man1"
echo theirs >"$prefix/share/man/man1/theirs.1"
before=$(cd "$prefix" && find . | sort)
# A record of the check's own: the build's is the user's, for their own install.
export ORVANE_UNINSTALL_RECORD=$work/record.txt

check "cmake --install into the prefix" \
    bash -c "cmake --install '$build' --prefix '$prefix' >'$work/install.log' 2>&1"
check "the install wrote both commands" test -L "$prefix/bin/orvane-calendar" -a -L "$prefix/bin/orvane-tip"
check "the uninstall target runs" \
    bash -c "cmake --build '$build' --target uninstall >'$work/uninstall.log' 2>&1"
after=$(cd "$prefix" && find . | sort)
if [ "$after" = "$before" ]; then
    pass "the prefix is as it was"
else
    fail "the prefix is as it was"
    diff <(echo "$before") <(echo "$after") | sed 's/^/      /'
fi
check "their file is untouched" grep -qx theirs "$prefix/share/man/man1/theirs.1"
check "the record is gone with what it listed" test ! -e "$ORVANE_UNINSTALL_RECORD"
check "a second uninstall says there is nothing to remove" \
    bash -c "cmake --build '$build' --target uninstall 2>&1 | grep -q 'nothing to remove'"
summary
