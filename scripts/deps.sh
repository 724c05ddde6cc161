#!/usr/bin/env bash
# Installs the Debian packages the project needs, only when some are missing.
# Sourced by run.sh and test.sh; safe to run again and again.
set -euo pipefail

# What building and running the tuner needs: the standalone application,
# the plug-ins and the tone tools. git stamps the build with the source
# tree's commit.
VX_BUILD_PACKAGES=(
    build-essential cmake ninja-build pkg-config ccache git
    juce-modules-source lv2-dev libjack-jackd2-dev
    fonts-inter
)

# What the tests and benchmarks need besides: GoogleTest and Google
# Benchmark, a display (Xvfb) and its X library with the test extension
# (clicks from outside), a JACK server with the dummy driver and its clients,
# the LV2 tools and jalv, and the X tools that find and resize jalv's windows
# from outside (xdotool, and xwininfo and xprop from x11-utils).
VX_TEST_PACKAGES=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth libx11-dev libxtst-dev jackd2 lilv-utils jalv xdotool x11-utils
)

# Whether a Debian package is installed.
vx_installed() {
    local status
    status="$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)"
    [ "$status" = "install ok installed" ]
}

# Reads apt-get's output and says, a line at a time, how far it has come:
# on a fresh machine it installs hundreds of packages over several minutes.
vx_apt_progress() {
    awk '
        function say(what, n) {
            printf "  %s %d of %d packages\n", what, n, total
            fflush()
        }
        /newly installed/ { total = $3 + 0; printf "  %s\n", $0; fflush() }
        /^Need to get/    { printf "  %s\n", $0; fflush() }
        /^Get:/           { if (++got % 100 == 0 || got == total) say("downloaded", got) }
        /^Unpacking /     { if (++unpacked % 100 == 0 || unpacked == total) say("unpacked", unpacked) }
        /^Setting up /    { if (++set % 100 == 0 || set == total) say("set up", set) }
    '
}

# Installs the named packages that are missing, with what they depend on.
# apt-get's full output goes to a log; on failure its end is shown.
vx_install_missing() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        vx_installed "$pkg" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "Missing packages: ${missing[*]}" >&2
            echo "Run this script as root, or install sudo, so that they can be installed." >&2
            return 1
        fi
        sudo="sudo"
    fi

    local log status=0
    log="$(mktemp "${TMPDIR:-/tmp}/vx-apt.XXXXXX")"
    echo "Installing: ${missing[*]}"
    echo "  updating the package lists (apt-get update)"
    $sudo apt-get update -o DPkg::Lock::Timeout=600 >"$log" 2>&1 || status=$?
    if [ "$status" -eq 0 ]; then
        echo "  installing with what they depend on (on a fresh machine this takes several minutes)"
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends \
            -o DPkg::Lock::Timeout=600 -o Dpkg::Use-Pty=0 "${missing[@]}" 2>&1 \
            | tee -a "$log" | vx_apt_progress || status=$?
    fi
    if [ "$status" -ne 0 ]; then
        echo "apt-get failed (exit status $status); the end of its output:" >&2
        tail -n 40 "$log" >&2
        echo "(all of it: $log)" >&2
        return 1
    fi
    rm -f "$log"
    echo "  installed"
}

source "$(dirname "${BASH_SOURCE[0]}")/fonts.sh"

# New build folders use Ninja where it is installed: it compiles a library's
# files while the libraries it links are still being built, which keeps every
# core busy. A folder keeps the generator it was made with.
vx_prefer_ninja() {
    if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null 2>&1; then
        export CMAKE_GENERATOR=Ninja
    fi
}

# The build folder: $VX_BUILD_DIR, by default build/ in the source tree.
vx_build_dir() {
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    VX_BUILD_DIR="${VX_BUILD_DIR:-$root/build}"
}

# The packages to install for a build: the named lists, and npm when the kit
# fonts are still to be fetched and there is no npm.
vx_packages_for_build() {
    vx_build_dir
    VX_PACKAGES=("$@")
    if ! vx_have_fonts "$VX_BUILD_DIR" && ! command -v npm >/dev/null 2>&1; then
        VX_PACKAGES+=(npm)
    fi
}

# Configures the project in Release in $VX_BUILD_DIR, after fetching the kit
# fonts into it; the arguments go to CMake.
vx_configure() {
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    vx_build_dir
    vx_prefer_ninja
    vx_fetch_fonts "$VX_BUILD_DIR"
    echo "Configuring a Release build in $VX_BUILD_DIR"
    cmake -S "$root" -B "$VX_BUILD_DIR" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}

# Builds what $1 describes: the targets named after it, or all of them when
# none is named, with every core.
vx_build_targets() {
    local what="$1" targets=()
    shift
    [ $# -eq 0 ] || targets=(--target "$@")
    echo "Building $what on $(nproc) cores (a first build takes several minutes)"
    cmake --build "$VX_BUILD_DIR" --parallel "$(nproc)" "${targets[@]}"
}

# Makes the tests find no display, on a desktop too: the headless tests
# check what happens without one, and JUCE falls back to :0 when DISPLAY is
# unset, so DISPLAY names a display no server runs. The window tests start
# X servers of their own.
vx_hide_display() {
    export DISPLAY=:65000
    unset WAYLAND_DISPLAY
}
