#!/usr/bin/env bash
# The standalone application's figures, on a JACK dummy server (48 kHz, 512
# unless VX_BENCH_JACK_RATE and VX_BENCH_JACK_PERIOD say otherwise) under
# Xvfb in a temporary HOME seeded to JACK:
#  - start-up to the first painted frame of its window, and to its audio
#    device open (median of 7 starts);
#  - its CPU share, in % of one core, with a 440 Hz tone at -20 dBFS on its
#    input and the window open at its default size (10 s after 3 s).
# Goals: first frame under 1 s, whatever the JACK period; under 10 % of one
# core.
#
# Usage: standalone_bench.sh <build folder>
set -euo pipefail

build="$(cd "${1:-build}" && pwd)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
app="$build/VX750Tuner_artefacts/Release/Standalone/VX-750 Tuner"
first_frame="$build/bench/standalone/vx-first-frame"
tone="$build/tests/standalone/vx_jack_tone"
for f in "$app" "$first_frame" "$tone"; do
    [ -x "$f" ] || { echo "missing $f: build the project first" >&2; exit 1; }
done

source "$root/tests/host/host_env.sh"
vx_host_env_begin
# Everything runs on a private X server.
vx_start_xvfb 1600x1000x24
vx_start_jack "${VX_BENCH_JACK_RATE:-48000}" "${VX_BENCH_JACK_PERIOD:-512}"

settings="$HOME/.config/Norvek/VX-750 Tuner/VX-750 Tuner.settings"
vx_seed_jack_settings "$settings"

# Start-up to the first frame, and to the audio device open.
times=()
opens=()
for run in 1 2 3 4 5 6 7; do
    out="$(VX_BENCH_T0_MS="$(date +%s%3N)" timeout 90 "$first_frame" 2>&1 || true)"
    frame="$(sed -n 's/^first-frame-ms //p' <<<"$out")"
    [ -n "$frame" ] || { echo "run $run painted no frame" >&2; exit 1; }
    times+=("$frame")
    opens+=("$(sed -n 's/^audio-open-ms //p' <<<"$out")")
done
sorted="$(printf '%s\n' "${times[@]}" | sort -n | tr '\n' ' ')"
median="$(printf '%s\n' "${times[@]}" | sort -n | sed -n 4p)"
echo "first frame: median ${median} ms over 7 starts (all: ${sorted}ms); goal < 1000 ms"
sorted="$(printf '%s\n' "${opens[@]}" | sort -n | tr '\n' ' ')"
median="$(printf '%s\n' "${opens[@]}" | sort -n | sed -n 4p)"
echo "audio device open: median ${median} ms over 7 starts (all: ${sorted}ms)"

# CPU share with a tone.
"$app" >"$VX_TMP/app.log" 2>&1 &
app_pid=$!
vx_track "$app_pid"
for _ in $(seq 100); do
    vx_has_port "VX-750 Tuner:in_1" && break
    sleep 0.1
done
"$tone" 440 -20 "VX-750 Tuner:in_1" >"$VX_TMP/tone.log" 2>&1 &
vx_track $!
sleep 3

ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
hz="$(getconf CLK_TCK)"
t0="$(date +%s%N)"; c0="$(ticks)"
sleep 10
t1="$(date +%s%N)"; c1="$(ticks)"
share="$(awk -v c="$((c1 - c0))" -v hz="$hz" -v ns="$((t1 - t0))" 'BEGIN { printf "%.1f", 100 * (c / hz) / (ns / 1e9) }')"
echo "CPU share with a 440 Hz tone, window open: ${share} % of one core; goal < 10 %"
kill -TERM "$app_pid"
wait "$app_pid" || true
