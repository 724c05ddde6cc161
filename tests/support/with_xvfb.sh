#!/usr/bin/env bash
# Runs a command on a private X server of its own and returns its exit
# status; the server stops with the command, however the command ends.
#
# Usage: with_xvfb.sh <WxHxD> <command> [arguments...]
set -euo pipefail

size="$1"
shift
source "$(dirname "$0")/../host/host_env.sh"
vx_tmp_begin
vx_start_xvfb "$size"

# In the background, so that a signal to this script stops the command at
# once instead of waiting for it to end.
"$@" &
vx_track $!
status=0
wait $! || status=$?
exit "$status"
