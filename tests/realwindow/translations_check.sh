#!/usr/bin/env bash
# Both programs started as a desktop session of each system language starts them (LANG=C,
# tr_TR.UTF-8, ru_RU.UTF-8), on the X display this runs on: each maps its window under its
# designed title with Qt's translation for that language loaded (mapped from Qt's
# translations folder), and none under C:   translations_check.sh CALENDAR TIP
# Exits 77 (skipped) where Qt's Turkish or Russian translation is not installed.
set -uo pipefail
source "$(dirname "$(readlink -f "$0")")/x11_lib.sh"
calendar=$(readlink -f "$1")
tip=$(readlink -f "$2")
export QT_QPA_PLATFORM=xcb
trap stop_all EXIT
wm=

folder=$(qtpaths6 --query QT_INSTALL_TRANSLATIONS 2>/dev/null) || folder=/usr/share/qt6/translations
for language in tr ru; do
    [ -r "$folder/qtbase_$language.qm" ] \
        || { echo "SKIP: $folder/qtbase_$language.qm is missing (Debian package qt6-translations-l10n)"; exit 77; }
done

# The about box of calendar $1 is on screen.
about_box() { wait_window 10 "$1" "About 'Calendar'" >/dev/null; }

# The translations process $1 has mapped, one a line.
mapped() { grep -o '/[^ ]*/qtbase_[^/ ]*\.qm$' "/proc/$1/maps" 2>/dev/null | sort -u; }

for lang in C tr_TR.UTF-8 ru_RU.UTF-8; do
    expected=
    [ "$lang" = C ] || expected=$folder/qtbase_${lang%%_*}.qm
    for entry in "calendar|$calendar|Orvane Calendar" "tip|$tip|Tip of the Day"; do
        IFS='|' read -r name program title <<<"$entry"
        # Nothing of the caller's that would stand before LANG.
        (cd "$(dirname "$program")" && exec env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$lang" "$program") &
        pid=$!
        started $pid
        if ! window=$(wait_window 20 $pid "$title"); then
            fail "LANG=$lang: $name shows its window \"$title\""
            stop_all
            continue
        fi
        pass "LANG=$lang: $name shows its window \"$title\""
        seen=$(mapped $pid)
        check "LANG=$lang: $name has mapped ${expected:-no translation}${seen:+ (it has: $seen)}" \
            test "$seen" = "$expected"
        if [ "$name" = calendar ]; then
            # The about box keeps its designed title.
            timeout 5 xdotool windowfocus --sync "$window"
            xdotool key F1
            check "LANG=$lang: F1 shows \"About 'Calendar'\"" about_box $pid
        fi
        stop_all
    done
done
summary
