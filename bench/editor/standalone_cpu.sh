#!/usr/bin/env bash
# CPU load of the standalone application with its window open at the default
# size, on a JACK dummy server under Xvfb, with a 440 Hz tone connected to
# both inputs: the share of one core over ten seconds (user and system time
# from /proc). The goal is under 10 %.
#
# Usage: standalone_cpu.sh <standalone executable> <vx-jack-tone> [seconds]
set -euo pipefail

app="$1"
tone_client="$2"
seconds="${3:-10}"
source "$(dirname "$0")/../../tests/host/host_env.sh"
vx_host_env_begin
vx_start_jack

client="VX-750 Tuner"
settings="$HOME/.config/Norvek/VX-750 Tuner/VX-750 Tuner.settings"
vx_seed_jack_settings "$settings" 0

vx_start_xvfb 1600x1000x24
"$app" >"$VX_TMP/app.log" 2>&1 &
app_pid=$!
vx_track "$app_pid"

for _ in $(seq 150); do vx_has_port "$client:in_2" && break; sleep 0.1; done
vx_has_port "$client:in_2" || vx_fail "the application opened no JACK device: $(cat "$VX_TMP/app.log")"

"$tone_client" 440 vx-tone &
vx_track $!
for _ in $(seq 50); do vx_has_port "vx-tone:out" && break; sleep 0.1; done
jack_connect vx-tone:out "$client:in_1"
jack_connect vx-tone:out "$client:in_2"

sleep 3 # the window is up and the display has settled on the note

ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
hz="$(getconf CLK_TCK)"
start="$(ticks)"
sleep "$seconds"
end="$(ticks)"

kill -0 "$app_pid" 2>/dev/null || vx_fail "the application stopped: $(cat "$VX_TMP/app.log")"
awk -v used="$((end - start))" -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "standalone with the editor open, 440 Hz in: %.1f %% of one core over %d s (goal: under 10 %%)\n", 100 * used / hz / s, s }'
