#!/usr/bin/env bash
# The standalone application losing its display: on a private X server of
# its own, in a temporary HOME, STROBE is turned on with a click and the X
# server is ended under the running application (as a crashed desktop
# session or a logout that ends X first would). The change must be in the
# settings file afterwards, and the application must end promptly, also when
# its settings cannot be stored.
#
# Usage: standalone_display_loss_test.sh <standalone executable> <vx_click_window> <vx_session_fields>
set -euo pipefail

app="$1"
click="$2"
fields="$3"
source "$(dirname "$0")/../host/host_env.sh"
vx_host_env_begin

# As in the other scripts that run the application: its leak report at exit
# names only system libraries JUCE loaded and unloaded (X11, JACK).
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"

[ -x "$app" ] || vx_fail "no standalone application at $app"
[ -x "$click" ] || vx_fail "no vx_click_window at $click"
[ -x "$fields" ] || vx_fail "no vx_session_fields at $fields"

source "$(dirname "$0")/app_env.sh"
folder="$(dirname "$settings")"
config="$folder/config.xml"

# The middle of the STROBE key, as fractions of the window: the face's
# 4860 x 1498 art with a margin of 50 on every side, the key at
# 729,1190 488 x 178 (resources/face/FaceGeometry.h).
strobe_x=0.2063
strobe_y=0.8317

# Starts the application on an X server of its own and turns STROBE on;
# returns once the tuner has taken the click, which it shows by remembering
# the mode in config.xml at once. Sets app_pid, log and xvfb_pid.
start_with_strobe() {
    local run="$1"
    rm -rf "$HOME/.config"
    vx_start_xvfb 1280x800x24
    xvfb_pid="$VX_XVFB_PID"
    start_app "$run"
    "$click" "$title" "$strobe_x" "$strobe_y" 400x100 >"$VX_TMP/click-$run.log" 2>&1 \
        || vx_fail "$run: could not click STROBE: $(cat "$VX_TMP/click-$run.log") $(cat "$log")"
    for _ in $(seq 100); do
        grep -q 'lastMode="1"' "$config" 2>/dev/null && return 0
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    vx_fail "$run: the click did not turn STROBE on: $(cat "$config" 2>/dev/null) $(cat "$log")"
}

# Ends the X server with the given signal and waits up to 10 s for the
# application to leave; sets status and took (milliseconds from the signal
# to the exit, to within 20 ms).
end_display() {
    local run="$1" how="$2" from
    from="$(date +%s%3N)"
    kill "-$how" "$xvfb_pid"
    for _ in $(seq 500); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.02
    done
    took=$(($(date +%s%3N) - from))
    kill -0 "$app_pid" 2>/dev/null && vx_fail "$run: the application was still running 10 s after its display ended: $(cat "$log")"
    status=0
    wait "$app_pid" || status=$?
    wait "$xvfb_pid" 2>/dev/null || true
}

# 1. The X server ends in order (SIGTERM) or dies (SIGKILL): the change is
#    stored, and the application says so and leaves with exit code 1.
for how in TERM KILL; do
    run="lost-$how"
    start_with_strobe "$run"
    end_display "$run" "$how"
    [ "$status" = 1 ] || vx_fail "$run: exit status $status, not 1: $(cat "$log")"
    strobe="$("$fields" "$settings" | sed -n 's/^strobe=//p')" \
        || vx_fail "$run: the settings file holds no state: $(cat "$settings" 2>/dev/null) $(cat "$log")"
    [ "$strobe" = 1 ] || vx_fail "$run: STROBE is not on in the settings file (strobe=$strobe)"
    grep -q "lost its display" "$log" || vx_fail "$run: nothing said: $(cat "$log")"
    echo "X server ended with SIG$how: exit code $status after $took ms, STROBE on in the settings file; said: $(grep 'lost its display' "$log")"
done

# 2. The settings cannot be stored (their folder has been replaced by a
#    file): the application still leaves promptly, says so, and nothing of
#    the user's is touched.
run="unwritable"
start_with_strobe "$run"
# JUCE writes the settings file some seconds after the start; let that be.
for _ in $(seq 100); do
    [ -f "$settings" ] && break
    sleep 0.1
done
mv "$folder" "$folder.away"
printf 'not a folder\n' >"$folder"
cp "$folder.away/$(basename "$settings")" "$VX_TMP/before.settings" 2>/dev/null || : >"$VX_TMP/before.settings"
end_display "$run" TERM
[ "$status" = 1 ] || vx_fail "$run: exit status $status, not 1: $(cat "$log")"
[ "$(cat "$folder")" = "not a folder" ] || vx_fail "$run: the file in the folder's place changed"
if [ -s "$VX_TMP/before.settings" ]; then
    cmp -s "$VX_TMP/before.settings" "$folder.away/$(basename "$settings")" \
        || vx_fail "$run: the settings file moved aside changed"
fi
grep -q "lost its display and could not store its settings" "$log" || vx_fail "$run: the failure was not said: $(cat "$log")"
[ "$(grep -cF "could not save the settings file $settings (" "$log")" = 1 ] \
    || vx_fail "$run: the settings file was not named once: $(cat "$log")"
echo "settings unwritable: exit code $status after $took ms; said: $(grep '^norvek: ' "$log")"
