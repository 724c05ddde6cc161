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

settings="$HOME/.config/Norvek/VX-750 Tuner/VX-750 Tuner.settings"
mkdir -p "$(dirname "$settings")"
cat >"$settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>
  </VALUE>
</PROPERTIES>
XML

xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" "$tests"
