#!/usr/bin/env bash
# Runs the in-process end-to-end tests of the standalone application on a
# JACK dummy server of their own, in a temporary HOME whose settings name
# JACK, under Xvfb.
#
# Usage: standalone_e2e.sh <vx_standalone_e2e> <vx_jack_tone>
set -euo pipefail

tests="$1"
export VX_JACK_TONE="$2"
source "$(dirname "$0")/../host/host_env.sh"
vx_host_env_begin
vx_start_jack
# One test stops the server under the application.
export VX_JACKD_PID

settings="$HOME/.config/Norvek/VX-750 Tuner/VX-750 Tuner.settings"
vx_seed_jack_settings "$settings"

vx_start_xvfb 1600x1200x24
status=0
"$tests" || status=$?

# A server that goes away under its clients leaves their files in /dev/shm.
rm -f /dev/shm/jack_sem.*_"$JACK_DEFAULT_SERVER"_*
exit "$status"
