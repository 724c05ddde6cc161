#!/usr/bin/env bash
# cmake --install into a temporary prefix, and for one user into a temporary
# HOME: the bundles and the application land where Linux hosts look, and
# the LV2 tools and a VST3 scan find the installed copies there.
#
# Usage: install_test.sh <build folder> <vx_scan_vst3> <plug-in URI>
set -euo pipefail

build="$1"
scan="$2"
uri="$3"
source "$(dirname "$0")/host_env.sh"
vx_host_env_begin

# Finds the installed copies under a prefix: plugins in $1/$2 (VST3) and
# $1/$3 (LV2), the application at $1/$4.
expect_installed() {
    local root="$1" vst3="$1/$2" lv2="$1/$3" app="$1/$4" listed info found
    [ -f "$vst3/VX-750 Tuner.vst3/Contents/x86_64-linux/VX-750 Tuner.so" ] || vx_fail "no VST3 bundle in $vst3: $(find "$root")"
    [ -f "$lv2/VX-750 Tuner.lv2/manifest.ttl" ] || vx_fail "no LV2 bundle in $lv2: $(find "$root")"
    [ -x "$app" ] || vx_fail "no application at $app"

    listed="$(LV2_PATH="$lv2" lv2ls)"
    grep -qxF "$uri" <<<"$listed" || vx_fail "lv2ls in $lv2 does not list $uri: $listed"
    # Read whole before it is searched: a reader that leaves at its first
    # match would end lv2info with SIGPIPE, and the test with it.
    info="$(LV2_PATH="$lv2" lv2info "$uri")" || vx_fail "lv2info failed in $lv2"
    grep -qF "Bundle:            file://$lv2/" <<<"$info" \
        || vx_fail "lv2info does not read the bundle from $lv2: $info"

    found="$("$scan" "$vst3")"
    [ "$found" = "VX-750 Tuner|Norvek|$vst3/VX-750 Tuner.vst3" ] || vx_fail "the VST3 scan of $vst3 found: $found"
    echo "installed under $root: lv2ls lists $uri, the VST3 scan finds $found"
}

prefix="$VX_TMP/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
expect_installed "$prefix" lib/vst3 lib/lv2 "bin/VX-750 Tuner"
[ ! -e "$prefix/.vst3" ] && [ ! -e "$prefix/.lv2" ] || vx_fail "a system install put the user's folders in $prefix"

cmake --install "$build" --component user --prefix "$HOME" >/dev/null
expect_installed "$HOME" .vst3 .lv2 ".local/bin/VX-750 Tuner"
