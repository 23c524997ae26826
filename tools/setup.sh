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
