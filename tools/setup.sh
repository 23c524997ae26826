# Sourced by run.sh and test.sh: installs the Debian packages that are missing, then
# configures and builds into build/ (incremental on later runs).

# The packages that building and running need; test.sh adds its own.
ORVANE_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins libgl-dev libicu-dev
                 fonts-liberation2 xdg-utils)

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

# orvane_build [cmake arguments...] [-- targets...]: configures build/ and builds the
# targets named, or everything.
orvane_build() {
    local top args=() targets=() target
    top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    while [ $# -gt 0 ] && [ "$1" != -- ]; do args+=("$1"); shift; done
    if [ "${1:-}" = -- ]; then
        shift
        for target in "$@"; do targets+=(--target "$target"); done
    fi
    cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${args[@]}" >/dev/null \
        && cmake --build "$top/build" --parallel "${targets[@]}"
}

# orvane_generate_locales NAME...: makes the C library's locales named (tr_TR.UTF-8 and the
# like) available, generating the missing ones with Debian's locales package.
orvane_generate_locales() {
    local missing=() name codeset have
    have=$(locale -a 2>/dev/null)
    for name in "$@"; do
        # locale -a spells tr_TR.UTF-8 as tr_TR.utf8.
        codeset=${name#*.}
        codeset=${codeset,,}
        grep -qxF "${name%%.*}.${codeset//-/}" <<<"$have" || missing+=("$name")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    orvane_install_missing locales
    local root=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "These locales are missing. Add them to /etc/locale.gen as root, then run locale-gen:" >&2
            echo "  ${missing[*]}" >&2
            exit 1
        fi
        root=(sudo)
    fi
    echo "Generating locales: ${missing[*]}"
    for name in "${missing[@]}"; do
        local line="$name ${name#*.}"
        # Debian's list holds every supported locale commented out; failing that, added.
        "${root[@]}" sed -i "s/^# *${line//./\\.}\$/$line/" /etc/locale.gen || true
        grep -qxF "$line" /etc/locale.gen || echo "$line" | "${root[@]}" tee -a /etc/locale.gen >/dev/null
    done
    "${root[@]}" locale-gen >/dev/null
}
