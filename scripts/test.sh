#!/usr/bin/env bash
# Installs what is missing, builds in Release and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

vx_install_missing "${VX_BUILD_PACKAGES[@]}" "${VX_TEST_PACKAGES[@]}"
vx_build
vx_hide_display
ctest --test-dir "$VX_BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 600
