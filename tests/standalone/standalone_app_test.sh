#!/usr/bin/env bash
# The product's own standalone application under Xvfb on a JACK dummy server
# of its own, in a temporary HOME: where its settings file lives and how a
# file left at the old place moves, how each way of quitting (window close,
# SIGINT, SIGTERM) saves the processor state, the command-line options, a
# start without a display, and a JACK server that goes away and comes back.
#
# Usage: standalone_app_test.sh <standalone executable> <vx_close_window>
set -euo pipefail

app="$1"
close_window="$2"
source "$(dirname "$0")/../host/host_env.sh"
vx_host_env_begin

[ -x "$app" ] || vx_fail "no standalone application at $app"
[ -x "$close_window" ] || vx_fail "no vx_close_window at $close_window"

source "$(dirname "$0")/app_env.sh"

# Every run of the application uses one private X server, on which the
# window-manager atoms for a close from outside exist (vx_close_window).
vx_start_xvfb 1280x800x24
"$close_window" --prepare || vx_fail "vx_close_window --prepare failed"

# 1. No display: a message and a non-zero exit, nothing written. The display
#    named is one no server runs (with no DISPLAY at all JUCE tries :0, where
#    another test's private X server may be running).
status=0
env -u WAYLAND_DISPLAY DISPLAY=:65000 timeout 60 "$app" >"$VX_TMP/nodisplay.log" 2>&1 || status=$?
[ "$status" != 0 ] && [ "$status" != 124 ] || vx_fail "without a display the application exited with $status"
grep -q "needs a display" "$VX_TMP/nodisplay.log" || vx_fail "without a display it said: $(cat "$VX_TMP/nodisplay.log")"
[ ! -e "$settings" ] || vx_fail "without a display a settings file was written"
echo "no display: exit code $status, said: $(cat "$VX_TMP/nodisplay.log")"

vx_start_jack

# 2. A settings file at the old place moves to the product folder; SIGTERM
#    saves the state.
seed_settings "$legacy"
start_app sigterm
wait_for_ports sigterm
[ ! -e "$legacy" ] || vx_fail "the legacy settings file is still there"
[ -f "$settings" ] || vx_fail "the legacy settings file did not move to $settings"
sleep 1
kill -TERM "$app_pid"
expect_clean_exit sigterm
expect_saved sigterm
echo "legacy file moved; SIGTERM: exit code 0, state saved"

# 3. SIGINT saves the state.
drop_filter_state
start_app sigint
wait_for_ports sigint
sleep 1
kill -INT "$app_pid"
expect_clean_exit sigint
expect_saved sigint
echo "SIGINT: exit code 0, state saved"

# 4. The window's close button (a WM close) saves the state.
drop_filter_state
start_app close
wait_for_ports close
sleep 1
close_when_shown close
expect_clean_exit close
expect_saved close
echo "window close: exit code 0, state saved"

# 5. A rate the dummy server (48000 Hz) cannot run at: the exact message.
start_app rate --audio-sample-rate=96000
wait_for_ports rate
# The pin follows the device's opening: give it time to report.
vx_wait_for "$app_pid" 30 grep -qF "could not pin" "$log" || true
grep -qxF "norvek: could not pin audio sample rate to 96000 Hz (got 48000 Hz)" "$log" \
    || vx_fail "--audio-sample-rate=96000 said: $(cat "$log")"
kill -TERM "$app_pid"
wait_for_exit rate || vx_fail "rate: the application exited with an error: $(cat "$log")"
echo "--audio-sample-rate=96000: $(head -n 1 "$log")"

# 6. An absurd rate is refused and the device keeps its own.
start_app nan --audio-sample-rate=nan
wait_for_ports nan
sleep 1
grep -q "norvek: ignoring --audio-sample-rate=nan" "$log" || vx_fail "--audio-sample-rate=nan said: $(cat "$log")"
grep -q "could not pin" "$log" && vx_fail "--audio-sample-rate=nan tried to pin: $(cat "$log")"
kill -TERM "$app_pid"
wait_for_exit nan || true
echo "--audio-sample-rate=nan: $(head -n 1 "$log")"

# 7. The JACK server goes away and comes back: the application keeps running
#    and its settings file loses nothing.
start_app jackgone
wait_for_ports jackgone
vx_stop "$VX_JACKD_PID" 5 || true
sleep 2
kill -0 "$app_pid" 2>/dev/null || vx_fail "the application died with its JACK server: $(cat "$log")"
server="$JACK_DEFAULT_SERVER"
jackd -n "$server" --no-realtime -d dummy -r 48000 -p 512 >"$VX_TMP/jackd-again.log" 2>&1 &
vx_track $!
timeout 60 jack_wait -w >/dev/null 2>&1 || vx_fail "the JACK server did not come back"
sleep 2
kill -0 "$app_pid" 2>/dev/null || vx_fail "the application died when its JACK server came back: $(cat "$log")"
kill -TERM "$app_pid"
status=0
wait_for_exit jackgone || status=$?
[ "$status" = 0 ] || vx_fail "jackgone: the application exited with $status: $(cat "$log")"
expect_saved jackgone
echo "JACK server gone and back: still running, quit with 0, settings intact"

# 8. "--fresh-state" in a fresh HOME writes no settings file.
export HOME="$VX_TMP/fresh-home"
mkdir -p "$HOME"
settings="$HOME/.config/Norvek/VX-750 Tuner/VX-750 Tuner.settings"
start_app fresh --fresh-state
sleep 3
kill -0 "$app_pid" 2>/dev/null || vx_fail "fresh: the application stopped: $(cat "$log")"
kill -TERM "$app_pid"
wait_for_exit fresh || vx_fail "fresh: the application exited with an error: $(cat "$log")"
[ ! -e "$settings" ] || vx_fail "--fresh-state wrote $(cat "$settings")"
[ ! -e "$HOME/.VX-750 Tuner" ] || vx_fail "--fresh-state wrote a legacy folder"
echo "--fresh-state: no settings file written"
