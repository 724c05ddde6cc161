#!/usr/bin/env bash
# The standalone application under Xvfb on a JACK dummy server. Two runs:
# the first is closed through its window (the close button's path) and
# saves the plug-in state; the second starts from that state and quits on
# SIGINT. Each must open the JACK device its settings name, run for five
# seconds without an error and leave with exit code 0.
#
# Usage: standalone_jack_test.sh <standalone executable> <vx_close_window>
set -euo pipefail

app="$1"
close_window="$2"
source "$(dirname "$0")/host_env.sh"
vx_host_env_begin

# In a sanitizer build the application's leak report at exit names only
# system libraries that JUCE loads at run time and has unloaded by then (X11,
# JACK): no suppression can match them. The product's own code is checked
# for leaks by the in-process tests and the plug-in host tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"

[ -x "$app" ] || vx_fail "no standalone application at $app"
[ -x "$close_window" ] || vx_fail "no vx_close_window at $close_window"
vx_start_jack

title="VX-750 Tuner"
client="VX-750 Tuner"
ports=("$client:in_1" "$client:in_2" "$client:out_1" "$client:out_2")

# JUCE lists ALSA first: name JACK and its "system" ports in the audio setup
# the application reads at start.
settings="$HOME/.config/Norvek/VX-750 Tuner/VX-750 Tuner.settings"
vx_seed_jack_settings "$settings"

# Both runs use one private X server, on which the window-manager atoms for
# a close from outside exist (vx_close_window).
vx_start_xvfb 1280x800x24
"$close_window" --prepare || vx_fail "vx_close_window --prepare failed"

# Starts the application; sets app_pid and log.
start_app() {
    local run="$1"
    log="$VX_TMP/standalone-$run.log"
    "$app" >"$log" 2>&1 &
    app_pid=$!
    vx_track "$app_pid"
}

# Waits until the application's JACK client has its ports and plays into the
# dummy device, then lets it run for five seconds.
expect_running() {
    local run="$1"
    vx_wait_for "$app_pid" 60 vx_has_port "$client:out_2" || vx_fail "run $run: the application opened no JACK device: $(cat "$log")"
    vx_expect_ports "${ports[@]}"

    local connections
    connections="$(vx_jack_ports -c "$client:out_1")"
    grep -qxF "   system:playback_1" <<<"$connections" || vx_fail "run $run: out_1 plays nowhere: $connections"

    sleep 5
    kill -0 "$app_pid" 2>/dev/null || vx_fail "run $run: the application stopped while running: $(cat "$log")"
    vx_expect_ports "${ports[@]}"
    echo "run $run: the application opened JACK (${ports[*]}) and ran for 5 s"
}

# Waits for the application to leave; fails unless it leaves with exit code
# 0, without an error in its output, and takes its JACK ports with it.
expect_clean_exit() {
    local run="$1" how="$2" status=0
    timeout 60 tail --pid="$app_pid" -f /dev/null || vx_fail "run $run: the application did not quit on $how"
    wait "$app_pid" || status=$?
    [ "$status" = 0 ] || vx_fail "run $run: the application exited with $status: $(cat "$log")"
    # JUCE's debug builds (the sanitizer builds) log every X error. Without a
    # window manager Xvfb has none of the window-manager atoms JUCE asks
    # about, so those queries fail with BadAtom, as they do silently in a
    # Release build: only that message is let through.
    local reported
    reported="$(grep -i 'error\|fail\|assert\|exception' "$log" \
        | grep -vxF 'ERROR: X returned BadAtom (invalid Atom parameter) for operation X_GetProperty' || true)"
    [ -z "$reported" ] || vx_fail "run $run: the application reported: $reported"
    grep -qF "$client:" <<<"$(vx_jack_ports)" && vx_fail "run $run: the application's JACK ports are still there"
    echo "run $run: the application quit on $how with exit code 0"
}

# The plug-in state in the settings file: JUCE writes a memory block as its
# byte count, a dot and its own base64.
saved_state() {
    sed -n 's/.*<VALUE name="filterState" val="\([^"]*\)".*/\1/p' "$settings"
}

# Run 1: closed through its window.
start_app 1
expect_running 1
"$close_window" "$title" \
    || vx_fail "run 1: could not ask the window to close"
expect_clean_exit 1 "a close of its window"

state="$(saved_state)"
[[ "$state" =~ ^([0-9]+)\.. ]] && [ "${BASH_REMATCH[1]}" -gt 0 ] \
    || vx_fail "run 1: no plug-in state in the settings file: $(cat "$settings")"
echo "run 1: the settings file holds the plug-in state (${BASH_REMATCH[1]} bytes)"

# Run 2: starts from the saved state and quits on SIGINT.
start_app 2
expect_running 2
kill -INT "$app_pid"
expect_clean_exit 2 SIGINT

grep -q '<DEVICESETUP deviceType="JACK"' "$settings" || vx_fail "the audio setup lost JACK: $(cat "$settings")"
[ -n "$(saved_state)" ] || vx_fail "the plug-in state is gone from the settings file"
echo "the settings file keeps the JACK setup and the plug-in state"
