#!/usr/bin/env bash
# Fetches the interface kit's Montserrat Regular and Medium into the build
# tree (<build dir>/fonts), where the kit's font resources are made from them.
# They are never committed and never downloaded at run time. Sourced by
# deps.sh; also runs on its own: scripts/fonts.sh [build dir].

VX_MONTSERRAT_PACKAGE="@expo-google-fonts/montserrat@0.2.3"
# SHA-1 of that package's tarball, as the registry publishes it.
VX_MONTSERRAT_SHA1="e22b337ee6bd2007126b466ddd18f9de59eb3fc6"

# Whether the build folder $1 holds both fonts.
vx_have_fonts() {
    [ -f "$1/fonts/Montserrat-Regular.ttf" ] && [ -f "$1/fonts/Montserrat-Medium.ttf" ]
}

vx_fetch_fonts() {
    local dest="$1/fonts"
    vx_have_fonts "$1" && return 0

    if ! command -v npm >/dev/null 2>&1; then
        if declare -F vx_install_missing >/dev/null; then
            vx_install_missing npm
        else
            echo "npm is needed to fetch the kit fonts: install it (apt-get install npm)." >&2
            return 1
        fi
    fi

    local work
    work="$(mktemp -d)"
    echo "Fetching the kit fonts ($VX_MONTSERRAT_PACKAGE)"
    if ! (cd "$work" && npm pack --silent "$VX_MONTSERRAT_PACKAGE" >/dev/null); then
        rm -rf "$work"
        echo "Could not fetch $VX_MONTSERRAT_PACKAGE with npm." >&2
        return 1
    fi

    local tarball
    tarball="$(ls "$work"/*.tgz)"
    if [ "$(sha1sum "$tarball" | cut -d' ' -f1)" != "$VX_MONTSERRAT_SHA1" ]; then
        rm -rf "$work"
        echo "$VX_MONTSERRAT_PACKAGE does not match its pinned checksum; fonts not installed." >&2
        return 1
    fi

    tar -xzf "$tarball" -C "$work" package/Montserrat_400Regular.ttf package/Montserrat_500Medium.ttf
    mkdir -p "$dest"
    # The names the kit's resource table expects.
    cp "$work/package/Montserrat_400Regular.ttf" "$dest/Montserrat-Regular.ttf"
    cp "$work/package/Montserrat_500Medium.ttf" "$dest/Montserrat-Medium.ttf"
    rm -rf "$work"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    vx_fetch_fonts "${1:-$root/build}"
fi
