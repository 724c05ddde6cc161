#!/usr/bin/env bash
# Installs what is missing, builds in Release and runs the tuner.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

vx_install_missing "${VX_BUILD_PACKAGES[@]}"
vx_build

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
