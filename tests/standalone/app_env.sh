# Shared by the scripts that run the standalone application (sourced after
# tests/host/host_env.sh and vx_host_env_begin, with $app set): where its
# files are, starting it, waiting for its JACK ports and its exit, and
# reading its settings file.

title="VX-750 Tuner"
client="VX-750 Tuner"
settings="$HOME/.config/Norvek/VX-750 Tuner/VX-750 Tuner.settings"
legacy="$HOME/.VX-750 Tuner/VX-750 Tuner.settings"

# Settings that name JACK (JUCE lists ALSA first) and ask for a muted input.
seed_settings() {
    vx_seed_jack_settings "$1" 1
}

# Starts the application with the given arguments; sets app_pid and log.
start_app() {
    local run="$1"
    shift
    log="$VX_TMP/app-$run.log"
    echo "$(date +%T) $run: starting"
    started_ms=$(date +%s%3N)
    "$app" "$@" >"$log" 2>&1 &
    app_pid=$!
    vx_track "$app_pid"
}

wait_for_ports() {
    local run="$1"
    vx_wait_for "$app_pid" 60 vx_has_port "$client:in_1" && return 0
    vx_fail "$run: the application opened no JACK device: $(cat "$log")
JACK server: $(cat "$VX_TMP"/jackd*.log)"
}

# Waits up to 60 s for the application to leave; returns its exit status.
wait_for_exit() {
    local run="$1" status=0
    timeout 60 tail --pid="$app_pid" -f /dev/null || vx_fail "$run: the application did not quit"
    wait "$app_pid" || status=$?
    return "$status"
}

# Waits for the application to leave with exit code 0 and without an error.
expect_clean_exit() {
    local run="$1" status=0
    wait_for_exit "$run" || status=$?
    [ "$status" = 0 ] || vx_fail "$run: the application exited with $status: $(cat "$log")"
    # Debug builds of JUCE log the BadAtom answers to the window-manager
    # queries that Xvfb, with no window manager, cannot answer; Release
    # builds ignore the same answers silently.
    local reported
    reported="$(grep -i 'error\|fail\|assert\|exception' "$log" \
        | grep -vxF 'ERROR: X returned BadAtom (invalid Atom parameter) for operation X_GetProperty' || true)"
    [ -z "$reported" ] || vx_fail "$run: the application reported: $reported"
}

setting() {
    sed -n "s/.*<VALUE name=\"$1\" val=\"\\([^\"]*\\)\".*/\\1/p" "$settings"
}

# After an orderly quit: the processor state, JACK and a live input.
expect_saved() {
    local run="$1"
    [ -f "$settings" ] || vx_fail "$run: no settings file at $settings"
    [[ "$(setting filterState)" =~ ^[1-9][0-9]*\.. ]] || vx_fail "$run: no filterState: $(cat "$settings")"
    grep -q '<DEVICESETUP deviceType="JACK"' "$settings" || vx_fail "$run: the audio setup lost JACK: $(cat "$settings")"
    [ "$(setting shouldMuteInput)" = 0 ] || vx_fail "$run: shouldMuteInput is not 0: $(cat "$settings")"
}

drop_filter_state() {
    sed -i '/<VALUE name="filterState"/d' "$settings"
}

# Waits for the window to show (shown_after_ms: how long after the start),
# then closes it as a window manager would: the message loop is alive when
# the application then quits by itself. A close that comes before the window
# takes them is sent again.
# Needs $close_window (vx_close_window).
close_when_shown() {
    local run="$1"
    close_it() { "$close_window" "$title" 2>/dev/null; }
    vx_wait_for "$app_pid" 60 close_it || vx_fail "$run: no window came up: $(cat "$log")"
    shown_after_ms=$(($(date +%s%3N) - started_ms))
    for _ in $(seq 30); do
        timeout 1 tail --pid="$app_pid" -f /dev/null && return 0
        "$close_window" "$title" 2>/dev/null || true
    done
}
