# Shared by the host test scripts (sourced): a temporary HOME, a JACK server
# with the dummy driver under a name of its own, and a cleanup that stops
# whatever the test started, however the test ends.
#
# After vx_host_env_begin: $VX_TMP (removed at exit), HOME inside it,
# vx_fail, vx_start_jack (sets JACK_DEFAULT_SERVER for the clients),
# vx_start_xvfb (sets DISPLAY), vx_track PID (stopped at exit) and
# vx_stop PID SECONDS. vx_tmp_begin does the same without a HOME of its own.

vx_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

VX_PIDS=()

vx_track() {
    VX_PIDS+=("$1")
}

# Ends a process we started: SIGTERM, then SIGKILL after the grace time.
# Returns its exit status (128 + signal when it had to be killed).
vx_stop() {
    local pid="$1" grace="${2:-5}" waited=0
    if kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null || true
        while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt $((grace * 10)) ]; do
            sleep 0.1
            waited=$((waited + 1))
        done
        kill -KILL "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null
}

# Runs COMMAND every 0.1 s until it succeeds; returns 0 then, 1 when LIMIT
# seconds have passed first, 2 as soon as process PID has ended (give "-" for
# none). The limits only bound how long a failing test takes: on a loaded
# machine (two cores, a sanitizer build) a start can take many times what it
# takes on an idle one, so they are generous.
# Usage: vx_wait_for PID LIMIT COMMAND...
vx_wait_for() {
    local pid="$1" limit="$2"
    shift 2
    local end=$((SECONDS + limit))
    until "$@"; do
        [ "$pid" = - ] || kill -0 "$pid" 2>/dev/null || return 2
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}

vx_cleanup() {
    local i
    # Clients first, the JACK server last.
    for ((i = ${#VX_PIDS[@]} - 1; i >= 0; i--)); do
        vx_stop "${VX_PIDS[$i]}" 3 || true
    done
    [ -n "${VX_TMP:-}" ] && rm -rf "$VX_TMP"
}

# A temporary folder and the cleanup, without a HOME of its own.
vx_tmp_begin() {
    VX_TMP="$(mktemp -d "${TMPDIR:-/tmp}/vx-host.XXXXXX")"
    trap vx_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

vx_host_env_begin() {
    vx_tmp_begin
    export HOME="$VX_TMP/home"
    mkdir -p "$HOME"
    unset XDG_CONFIG_HOME
}

# Starts a private X server at the given screen size (WxHxD) and exports
# DISPLAY for it. The display number is drawn from 100-899, away from :0,
# which JUCE falls back to when DISPLAY is unset and where the headless tests
# must find no server; a number another server holds makes Xvfb quit at once,
# and the next number is tried. Xvfb says on a file descriptor when it
# accepts clients (-displayfd), and it is a child of this script, tracked
# like any other, so it never outlives the test. (xvfb-run can hang for good
# when its server is ready before it starts waiting for it, and leaves its
# server behind when it is killed.) -noreset keeps the atoms that
# vx_close_window --prepare creates when a client leaves.
vx_start_xvfb() {
    local size="${1:-1280x800x24}" file number pid ready
    for _ in $(seq 30); do
        number=$((100 + RANDOM % 800))
        file="$(mktemp "$VX_TMP/xvfb.XXXXXX")"
        Xvfb ":$number" -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset 3>"$file" >"$file.log" 2>&1 &
        pid=$!
        ready=""
        for _ in $(seq 200); do
            [ "$(head -n 1 "$file")" = "$number" ] && { ready=1; break; }
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        if [ -n "$ready" ]; then
            VX_XVFB_PID="$pid"
            vx_track "$pid"
            export DISPLAY=":$number"
            unset XAUTHORITY
            return 0
        fi
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    vx_fail "Xvfb did not start: $(cat "$file.log")"
}

# JACK servers of one user share a registry in shared memory: two dummy
# servers starting or stopping at once (two test runs on one machine) can
# keep each other, or a client, from starting. Every test that runs a JACK
# server therefore holds this machine-wide lock while it runs. CTest takes it
# before the test's time limit starts (VX_JACK_LOCK_HELD=1); a script run by
# hand takes it here. (CTest's RESOURCE_LOCK only orders the tests of one run.)
VX_JACK_LOCK="${VX_JACK_LOCK:-/tmp/vx-jack-tests.lock}"

vx_lock_jack() {
    [ "${VX_JACK_LOCK_HELD:-0}" = 1 ] && return 0
    # Opened read-only, so that a lock file another user created serves too.
    [ -e "$VX_JACK_LOCK" ] || (umask 000 && : >>"$VX_JACK_LOCK") 2>/dev/null || true
    exec {VX_JACK_LOCK_FD}<"$VX_JACK_LOCK" || vx_fail "cannot open the JACK test lock $VX_JACK_LOCK"
    flock -w 600 "$VX_JACK_LOCK_FD" || vx_fail "another test run held the JACK test lock $VX_JACK_LOCK for 10 minutes"
    export VX_JACK_LOCK_HELD=1
}

# Takes the JACK lock, then starts "jackd -d dummy" at RATE Hz with PERIOD
# frames (48 kHz and 512 unless given) under a server name of its own, and
# waits until it accepts clients.
# Usage: vx_start_jack [RATE] [PERIOD]
vx_start_jack() {
    local rate="${1:-48000}" period="${2:-512}"
    vx_lock_jack
    export JACK_DEFAULT_SERVER="vx-test-$$-$RANDOM"
    jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r "$rate" -p "$period" >"$VX_TMP/jackd.log" 2>&1 &
    VX_JACKD_PID=$!
    vx_track "$VX_JACKD_PID"
    # jack_wait complains on stderr until the server answers.
    if ! timeout 60 jack_wait -w >"$VX_TMP/jack_wait.log" 2>&1; then
        cat "$VX_TMP/jackd.log" "$VX_TMP/jack_wait.log" >&2
        vx_fail "the JACK dummy server '$JACK_DEFAULT_SERVER' did not start"
    fi
}

# Writes the standalone application's settings file at FILE naming JACK and
# its "system" ports (JUCE lists ALSA first, so a test that wants JACK says
# so), with "shouldMuteInput" set to MUTE when given.
# Usage: vx_seed_jack_settings FILE [MUTE]
vx_seed_jack_settings() {
    mkdir -p "$(dirname "$1")"
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n'
        printf '  <VALUE name="audioSetup">\n'
        printf '    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>\n'
        printf '  </VALUE>\n'
        [ -z "${2:-}" ] || printf '  <VALUE name="shouldMuteInput" val="%s"/>\n' "$2"
        printf '</PROPERTIES>\n'
    } >"$1"
}

# The JACK server's ports, one a line. A client that cannot reach a stuck
# server gives up rather than hold the test.
vx_jack_ports() {
    timeout 10 jack_lsp "$@" 2>/dev/null
}

# Whether the JACK port exists now.
vx_has_port() {
    grep -qxF "$1" <<<"$(vx_jack_ports || true)"
}

# Fails unless every named JACK port exists.
vx_expect_ports() {
    local ports port
    ports="$(vx_jack_ports)" || vx_fail "jack_lsp could not list the ports"
    for port in "$@"; do
        grep -qxF "$port" <<<"$ports" || vx_fail "JACK port '$port' missing; ports: $(tr '\n' ' ' <<<"$ports")"
    done
}

# Links an LV2 bundle into the temporary HOME's ~/.lv2, as an installation
# would put it there, and makes that the only folder LV2 hosts search.
vx_link_lv2_bundle() {
    [ -d "$1" ] || vx_fail "no LV2 bundle at $1"
    mkdir -p "$HOME/.lv2"
    ln -s "$1" "$HOME/.lv2/"
    export LV2_PATH="$HOME/.lv2"
}
