#!/usr/bin/env bash
# Installs what is missing, builds in Release and runs the tuner.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

vx_install_missing "${VX_BUILD_PACKAGES[@]}"
vx_build

# The tuner's engine on a generated test tone: A4 at 440 Hz, -20 dBFS, 48 kHz.
tone="$(mktemp --suffix=.wav)"
trap 'rm -f "$tone"' EXIT
"$VX_BUILD_DIR/bench/vx-make-tone" --rate 48000 "$tone" 440:2:-20
echo "Pitch engine on a 440 Hz test tone (time_s, frequency_hz, midi_note, cents):"
"$VX_BUILD_DIR/bench/vx-pitch-trace" --windows "$tone"
