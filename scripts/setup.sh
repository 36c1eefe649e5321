# Shared by scripts/run and scripts/test: installs what is missing and
# builds the given configuration into the given folder.
set -euo pipefail

BELVANE_PACKAGES=(g++ make cmake pkg-config python3 zlib1g-dev liblzf-dev liblzma-dev libgtest-dev gaviotatb
                  libfathom-dev libfathom1 fathom)
# The testers' tools stage (tests/peers/run): cutechess-cli's Qt library and
# Fairy-Max, the xboard opponent.
BELVANE_PEER_PACKAGES=(libqt6core6 fairymax)
# The browser build (scripts/web): emscripten, node and npm, pgn-extract for the opening
# names (its eco.pgn); chromium for its tests.
BELVANE_WEB_PACKAGES=(emscripten nodejs pgn-extract)
BELVANE_WEB_TEST_PACKAGES=(chromium)
# The Windows build (scripts/windows): MinGW-w64, zlib for it, clang, lld and
# llvm's archiver and strip (platform/windows/toolchain.cmake), dpkg-source for the
# source packages it builds; wine for its tests.
BELVANE_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev clang lld llvm dpkg-dev)
BELVANE_WINDOWS_TEST_PACKAGES=(wine64 wine)

# Installs BELVANE_PACKAGES and any packages named as arguments.
install_missing_packages() {
    local missing=()
    for package in "${BELVANE_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        apt-get update
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

build_belvane() {
    local build_type=$1 build_dir=$2
    shift 2
    cmake -S "$BELVANE_ROOT" -B "$build_dir" -DCMAKE_BUILD_TYPE="$build_type" "$@"
    cmake --build "$build_dir" -j "$(nproc)"
}
