# Sourced by ./test and ./play: installs the Debian packages that are missing.

# need_packages PKG...: installs those of the named packages that are not installed yet, with
# apt-get (through sudo when not root). Does nothing when all are there.
need_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "setup: missing packages (${missing[*]}) and no sudo to install them" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "setup: installing ${missing[*]}" >&2
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
        "${missing[@]}" >&2
}

# The packages every build needs.
BUILD_PACKAGES=(cmake g++ make libgtest-dev)
# Frame capture of the headless backend, and the PNG pictures that make-assets writes.
BUILD_PACKAGES+=(libpng-dev)
# The install test checks the .desktop file with desktop-file-validate.
BUILD_PACKAGES+=(desktop-file-utils)
# The install test validates the AppStream metainfo; the man pages are read by groff.
BUILD_PACKAGES+=(appstream groff-base)

# The fuzz targets (fuzz/run): clang with libFuzzer.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# Their source coverage (fuzz/coverage): llvm-profdata and llvm-cov of the same LLVM as clang.
COVERAGE_PACKAGES=("${FUZZ_PACKAGES[@]}" llvm)

# The benchmarks (scripts/bench): Google Benchmark, with SDL2's blitter, zlib and liblzma as
# yardsticks.
BENCH_PACKAGES=(libbenchmark-dev libsdl2-dev pkg-config zlib1g-dev liblzma-dev)

# The play backend's window, input and audio (platform/sdl/).
BUILD_PACKAGES+=(libsdl2-dev)

# The Debian package (scripts/package-deb): the packaging tools and lintian, and what
# debian/control builds with.
DEB_PACKAGES=(build-essential debhelper dpkg-dev fakeroot lintian appstream groff-base)
DEB_PACKAGES+=(cmake libpng-dev libsdl2-dev)

# Memory checking of long autopilot runs (scripts/soak --valgrind).
VALGRIND_PACKAGES=(valgrind)

# The game in its real window under Xvfb (tests/xvfb/): the X server, xdotool for its input,
# xwd and xwininfo for screenshots and windows. No core fonts: the game draws its message boxes
# itself, and the server's built-in fonts serve the rest.
XVFB_PACKAGES=(xvfb xdotool x11-apps x11-utils)
# A window manager, for the window test: full screen and back, resizing, focus (tests/xvfb/).
XVFB_PACKAGES+=(openbox)

# The web build (scripts/web-build): Emscripten with the parser its optimiser needs, and node to
# run the runner built for it (a node of another source, with its own npm, serves as well: see
# need_node). Its tests drive Chromium through puppeteer-core (tests/web/, from npm by its lock
# file).
WEB_PACKAGES=(emscripten node-acorn)
WEB_TEST_PACKAGES=("${WEB_PACKAGES[@]}" chromium)

# need_node: node and npm, from Debian where the machine has none.
need_node() {
    command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1 && return 0
    need_packages nodejs npm
}
# Debian's Emscripten finds acorn only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
