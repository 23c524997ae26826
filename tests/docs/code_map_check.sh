#!/usr/bin/env bash
# Every file of the programs' code is on the code map: docs/code.md names each file of
# calendar/, tip/ and common/ (their CMakeLists.txt aside) in backquotes, by its name or by a
# pattern that matches it (`form1.*`, `calendarview*`).   code_map_check.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
git rev-parse --git-dir >/dev/null 2>&1 || { echo "SKIP: $1 is not a git checkout"; exit 77; }
map=docs/code.md
mapfile -t names < <(grep -o '`[^`]*`' "$map" | tr -d '`' | sort -u)
missing=0
while read -r file; do
    base=${file##*/}
    named=
    for name in "${names[@]}"; do
        # shellcheck disable=SC2053 # the map's names are patterns
        if [[ $base == $name || $file == $name || ${file#*/} == $name ]]; then named=1; break; fi
    done
    [ -n "$named" ] || { echo "FAIL  $map does not name $file"; missing=$((missing + 1)); }
done < <(git ls-files -- calendar tip common | grep -v '/CMakeLists.txt$')
[ "$missing" -eq 0 ] && echo "ok    $map names every file of calendar/, tip/ and common/"
exit $((missing > 0))
