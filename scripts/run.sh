#!/usr/bin/env bash
# Installs what is missing, builds in Release and runs the tuner: the
# standalone application, the plug-ins and the tone tools, not the tests
# (scripts/test.sh builds and runs those).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

vx_packages_for_build "${VX_BUILD_PACKAGES[@]}"
vx_install_missing "${VX_PACKAGES[@]}"

# A new build folder leaves out the tests and the benchmarks, which need more
# packages and build time; one that scripts/test.sh made keeps them.
configure=()
[ -f "$VX_BUILD_DIR/CMakeCache.txt" ] || configure=(-DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF)
vx_configure "${configure[@]}"
vx_build_targets "the standalone application, the plug-ins and the tone tools" \
    VX750Tuner_Standalone VX750Tuner_VST3 VX750Tuner_LV2 vx-make-tone vx-pitch-trace

standalone="$VX_BUILD_DIR/VX750Tuner_artefacts/Release/Standalone/VX-750 Tuner"

if [ -n "${DISPLAY:-}" ]; then
    exec "$standalone" "$@"
fi

# No display: show the tuner's engine at work on a generated test tone instead.
echo "No display found (DISPLAY is not set): the standalone tuner needs one."
echo "Running the pitch engine on a generated 440 Hz test tone instead."
tone="$(mktemp --suffix=.wav)"
trap 'rm -f "$tone"' EXIT
"$VX_BUILD_DIR/bench/vx-make-tone" --rate 48000 "$tone" 440:2:-20
echo "Analysed windows (time_s, estimate_hz, clarity):"
"$VX_BUILD_DIR/bench/vx-pitch-trace" --windows "$tone"
