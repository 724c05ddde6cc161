#!/usr/bin/env bash
# Runs the tests of the standalone application's JACK driver on a JACK dummy
# server of their own (48 kHz, 256 frames); the cases where the server goes
# away start servers of their own besides.
#
# Usage: jack_device_test.sh <vx_jack_device_tests>
set -euo pipefail

tests="$1"
source "$(dirname "$0")/../../host/host_env.sh"
vx_host_env_begin
vx_start_jack 48000 256
"$tests"
