#!/usr/bin/env bash
# The standalone application at its edges, under Xvfb, in a temporary HOME:
# hostile settings files, a FIFO where the old settings file was, a sample
# rate pinned while the saved JACK server is not running, settings that
# cannot be saved, and a second SIGTERM at any moment of the shutdown.
#
# Usage: standalone_edges_test.sh <standalone executable> <vx_close_window>
set -euo pipefail

app="$1"
close_window="$2"
source "$(dirname "$0")/../host/host_env.sh"
vx_host_env_begin

[ -x "$app" ] || vx_fail "no standalone application at $app"
[ -x "$close_window" ] || vx_fail "no vx_close_window at $close_window"

source "$(dirname "$0")/app_env.sh"

vx_start_xvfb 1280x800x24
"$close_window" --prepare || vx_fail "vx_close_window --prepare failed"

# 1. Settings files the application could not have written: an entity that
#    JUCE's parser would expand forever, and processor states whose size
#    JUCE would allocate before reading a character. Each time a window, the
#    file's bytes kept beside it, one line saying so and a new state saved.
hostile=(
    '<?xml version="1.0"?><!DOCTYPE PROPERTIES [<!ENTITY e "abc;&">]><PROPERTIES><VALUE name="filterState" val="&e;"/></PROPERTIES>'
    '<?xml version="1.0"?><PROPERTIES><VALUE name="filterState" val="-1.AAAA"/></PROPERTIES>'
    '<?xml version="1.0"?><PROPERTIES><VALUE name="filterState" val="4000000000.AAAA"/></PROPERTIES>'
    '<?xml version="1.0"?><PROPERTIES><VALUE name="filterState" val="99999999999999999999.A"/></PROPERTIES>'
)
for i in "${!hostile[@]}"; do
    run="hostile-$i"
    rm -rf "$HOME/.config"
    mkdir -p "$(dirname "$settings")"
    printf '%s' "${hostile[$i]}" >"$settings"
    cp "$settings" "$VX_TMP/$run.settings"
    start_app "$run"
    close_when_shown "$run"
    echo "$run: a window after ${shown_after_ms} ms"
    expect_clean_exit "$run"
    cmp -s "$settings.refused" "$VX_TMP/$run.settings" || vx_fail "$run: the refused file's bytes were not kept"
    [ "$(grep -c "refused the settings file" "$log")" = 1 ] || vx_fail "$run: the refusal was not said once: $(cat "$log")"
    [[ "$(setting filterState)" =~ ^[1-9][0-9]*\.. ]] || vx_fail "$run: no new state saved: $(cat "$settings")"
    echo "$run: kept as $(basename "$settings.refused"); said: $(grep refused "$log")"
done

# 2. A FIFO where the old settings file was: left alone, said once, no hang.
rm -rf "$HOME/.config"
mkdir -p "$(dirname "$legacy")"
mkfifo "$legacy"
start_app fifo
close_when_shown fifo
expect_clean_exit fifo
[ -p "$legacy" ] || vx_fail "fifo: the FIFO was moved or removed"
grep -q "left the old settings file" "$log" || vx_fail "fifo: nothing said: $(cat "$log")"
rm -f "$legacy"
echo "FIFO at the old place: left alone; said: $(grep 'old settings' "$log")"

# 3. A pinned rate while the saved JACK server is not running: no device
#    opens, and the saved device is still JACK's afterwards.
rm -rf "$HOME/.config"
seed_settings "$settings"
start_app pin --audio-sample-rate=96000
close_when_shown pin
wait_for_exit pin || true
grep -q '<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"' "$settings" \
    || vx_fail "the pin without a device replaced the saved device: $(cat "$settings")"
echo "pin without JACK: the saved device kept; said: $(grep 'could not pin' "$log" || echo nothing)"

# 4. Settings that cannot be saved: a read-only settings folder, a disk that
#    takes only part of the file (a file size limit stands in for a full
#    one) and a file where the maker's folder should be. The state, which the
#    seeded file lacks, is the change the quit has to save. After SIGTERM:
#    the old file whole, one line naming the file, exit code 1.
has_window() {
    xdotool search --name "^$title\$" >/dev/null 2>&1
}

# Starts the application behind the given command prefix, standard error
# through a FIFO (a file size limit would cut a log file short), and quits
# it with SIGTERM once its window is there. Sets status and log.
quit_unsaved() {
    local run="$1"
    shift
    log="$VX_TMP/app-$run.log"
    rm -f "$VX_TMP/fifo-$run"
    mkfifo "$VX_TMP/fifo-$run"
    cat <"$VX_TMP/fifo-$run" >"$log" &
    local reader=$!
    "$@" "$app" >"$VX_TMP/fifo-$run" 2>&1 &
    app_pid=$!
    vx_track "$app_pid"
    vx_wait_for "$app_pid" 60 has_window || vx_fail "$run: no window came up: $(cat "$log")"
    kill -TERM "$app_pid"
    status=0
    wait_for_exit "$run" || status=$?
    wait "$reader"
}

# Permissions do not stop root: without these capabilities they do.
as_user=()
[ "$(id -u)" != 0 ] || as_user=(setpriv --bounding-set=-dac_override,-dac_read_search --)
# A write past the limit comes back short; SIGXFSZ, ignored here, would end
# the application instead. The limit binds every file the application
# writes: JACK's client library keeps a database for all the user's JACK
# clients in /dev/shm, which it would leave broken were it first made under
# the limit, so an unlimited client makes it first.
limited=(bash -c 'trap "" XFSZ; exec prlimit --fsize=300 -- "$@"' limited)

for run in read-only short-write folder-is-a-file; do
    rm -rf "$HOME/.config"
    seed_settings "$settings"
    cp "$settings" "$VX_TMP/$run.settings"
    folder="$(dirname "$settings")"
    case "$run" in
        read-only)
            chmod 0555 "$folder"
            quit_unsaved "$run" "${as_user[@]}"
            chmod 0755 "$folder" ;;
        short-write)
            jack_lsp >/dev/null 2>&1 || true
            quit_unsaved "$run" "${limited[@]}" ;;
        folder-is-a-file)
            rm -rf "$HOME/.config/Norvek"
            printf 'not a folder\n' >"$HOME/.config/Norvek"
            quit_unsaved "$run" ;;
    esac
    [ "$status" = 1 ] || vx_fail "$run: exit status $status, not 1: $(cat "$log")"
    [ "$(grep -c '^norvek: ' "$log")" = 1 ] && grep -qF "norvek: could not save the settings file $settings (" "$log" \
        || vx_fail "$run: not one line naming the settings file: $(cat "$log")"
    if [ "$run" = folder-is-a-file ]; then
        [ "$(cat "$HOME/.config/Norvek")" = "not a folder" ] || vx_fail "$run: the file in the folder's place changed"
    else
        cmp -s "$settings" "$VX_TMP/$run.settings" || vx_fail "$run: the old settings file changed: $(cat "$settings")"
        [ "$(ls -A "$folder")" = "$(basename "$settings")" ] || vx_fail "$run: left behind: $(ls -A "$folder")"
    fi
    echo "$run: exit code $status, nothing of the user's changed; said: $(grep '^norvek: ' "$log")"
done

# A settings file the user made private stays private once saved.
rm -rf "$HOME/.config"
seed_settings "$settings"
chmod 0600 "$settings"
start_app private
close_when_shown private
expect_clean_exit private
[[ "$(setting filterState)" =~ ^[1-9][0-9]*\.. ]] || vx_fail "private: no state saved: $(cat "$settings")"
[ "$(stat -c %a "$settings")" = 600 ] || vx_fail "private: the settings file is now $(stat -c %a "$settings")"
echo "private: the state saved, the file still 0600"

# 5. A second SIGTERM at moments spread over the shutdown: the state is
#    always written.
vx_start_jack
statuses=""
for delay in 0 0.02 0.05 0.1 0.15 0.2 0.3 0.4 0.5; do
    drop_filter_state
    start_app "twice-$delay"
    wait_for_ports "twice-$delay"
    sleep 0.5
    kill -TERM "$app_pid"
    sleep "$delay"
    kill -TERM "$app_pid" 2>/dev/null || true
    status=0
    wait_for_exit "twice-$delay" || status=$?
    grep -q '<VALUE name="filterState"' "$settings" \
        || vx_fail "second SIGTERM after $delay s: no filterState (exit status $status): $(cat "$log")"
    expect_saved "twice-$delay"
    # Once the state is stored the handlers go, and a signal that comes
    # later ends the process by its default action (143): nothing is lost.
    [ "$status" = 0 ] || [ "$status" = 143 ] || vx_fail "second SIGTERM after $delay s: exit status $status: $(cat "$log")"
    statuses+=" $status"
done
echo "exit statuses:$statuses"
echo "second SIGTERM from 0 to 0.5 s into the shutdown: state saved every time"
