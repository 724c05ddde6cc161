#!/usr/bin/env bash
# Installs the Debian packages the project needs, only when some are missing.
# Sourced by run.sh and test.sh; safe to run again and again.
set -euo pipefail

# git stamps the build with the source tree's commit.
VX_BUILD_PACKAGES=(
    build-essential cmake ninja-build pkg-config ccache git
    juce-modules-source lv2-dev libjack-jackd2-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-inter
)

# What the tests that run the real hosts need besides: a display (Xvfb) and
# its X library, a JACK server with the dummy driver and its clients, the LV2
# tools and jalv, and the X tools that find and resize jalv's windows from
# outside (xdotool, and xwininfo and xprop from x11-utils).
VX_TEST_PACKAGES=(
    xvfb xauth libx11-dev jackd2 lilv-utils jalv xdotool x11-utils
)

vx_install_missing() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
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
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq -o DPkg::Lock::Timeout=600
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}" >/dev/null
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

# Configures and builds the project in Release into $VX_BUILD_DIR, after
# fetching the kit fonts into it.
vx_build() {
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    vx_prefer_ninja
    VX_BUILD_DIR="${VX_BUILD_DIR:-$root/build}"
    vx_fetch_fonts "$VX_BUILD_DIR"
    cmake -S "$root" -B "$VX_BUILD_DIR" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$VX_BUILD_DIR" --parallel "$(nproc)"
}

# Makes the tests find no display, on a desktop too: the headless tests
# check what happens without one, and JUCE falls back to :0 when DISPLAY is
# unset, so DISPLAY names a display no server runs. The window tests start
# X servers of their own.
vx_hide_display() {
    export DISPLAY=:65000
    unset WAYLAND_DISPLAY
}
