#!/usr/bin/env bash
# Installs what is missing, builds everything in Release (the tuner, its
# tests, benchmarks and tools) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

vx_packages_for_build "${VX_BUILD_PACKAGES[@]}" "${VX_TEST_PACKAGES[@]}"
vx_install_missing "${VX_PACKAGES[@]}"
# Named, as scripts/run.sh may have made the folder without them.
vx_configure -DVX_BUILD_TESTS=ON -DVX_BUILD_BENCH=ON -DVX_BUILD_TOOLS=ON
vx_build_targets "the tuner, its tests, benchmarks and tools"
vx_hide_display
echo "Running every test on $(nproc) cores"
ctest --test-dir "$VX_BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 600
