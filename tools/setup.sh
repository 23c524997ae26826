# Sourced by run.sh and test.sh: installs the Debian packages that are missing, then
# configures and builds into build/ (incremental on later runs).

# The packages that building and running need; test.sh adds its own. Qt's translations give
# its own texts (standard buttons, context menus) in the system's language; DejaVu is the
# interface face, which a machine with the designed faces (Liberation) alone sets in a
# fixed-pitch one.
ORVANE_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins libgl-dev libicu-dev
                 fonts-liberation2 fonts-dejavu-core xdg-utils qt6-translations-l10n)

orvane_install_missing() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing Debian packages: ${missing[*]}"
    local apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
    if [ "$(id -u)" -eq 0 ]; then
        "${apt[@]}" update -qq && "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "${apt[@]}" update -qq && sudo "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
    else
        echo "These Debian packages are missing. Install them as root, then run this again:" >&2
        echo "  apt-get install ${missing[*]}" >&2
        exit 1
    fi
}

# orvane_generate_locales LOCALE...: makes the named system locales (tr_TR.UTF-8) available:
# each one missing from /etc/locale.gen is added to it, as Debian's list of supported locales
# spells it, and locale-gen builds them. Nothing is done for locales already available.
orvane_generate_locales() {
    local missing=() name line available
    available=$(locale -a 2>/dev/null)
    for name in "$@"; do
        # locale -a spells the charset its own way: tr_TR.utf8 for tr_TR.UTF-8.
        grep -qixF "${name//-/}" <<<"$available" || missing+=("$name")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    orvane_install_missing locales
    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "These locales are missing. Add them to /etc/locale.gen as root, then run locale-gen:" >&2
            echo "  ${missing[*]}" >&2
            exit 1
        fi
        as_root=(sudo)
    fi
    echo "Generating locales: ${missing[*]}"
    for name in "${missing[@]}"; do
        line=$(grep -m1 -xE "${name//./[.]} [^ ]+" /usr/share/i18n/SUPPORTED) || {
            echo "Debian does not know the locale $name (/usr/share/i18n/SUPPORTED)" >&2
            exit 1
        }
        grep -qxF "$line" /etc/locale.gen 2>/dev/null \
            || "${as_root[@]}" tee -a /etc/locale.gen <<<"$line" >/dev/null
    done
    "${as_root[@]}" locale-gen >/dev/null
}

# orvane_build [cmake arguments...] [-- targets...]: configures build/ (the default preset of
# CMakePresets.json) and builds the targets named, or everything.
orvane_build() {
    local top args=() targets=() target
    top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    while [ $# -gt 0 ] && [ "$1" != -- ]; do args+=("$1"); shift; done
    if [ "${1:-}" = -- ]; then
        shift
        for target in "$@"; do targets+=(--target "$target"); done
    fi
    # cmake --build and ctest read the presets from the folder they start in.
    (cd "$top" && cmake --preset default "${args[@]}" >/dev/null \
        && cmake --build --preset default "${targets[@]}")
}
