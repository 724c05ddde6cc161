#!/usr/bin/env bash
# The standalone application on JACK under full load: many starts and quits,
# and many reopens of its audio device through the product's own paths, on
# dummy JACK servers without real-time scheduling while busy loops run on
# every core. Counts the runs that aborted (SIGABRT, "terminate called"),
# crashed otherwise, hung, or opened no device.
#
# The application runs as vx-reopen-stress (the product's own application
# class in-process, which says when its device has opened). Starts: LOOPS
# loops in parallel, each in a HOME of its own (settings naming JACK), start
# it, wait until its device has opened, let it run for 0 to 0.3 s and quit
# it with SIGTERM. Reopens: LOOPS lanes in parallel run it in batches, each
# reopen being the sample-rate pin or the audio settings card's Input row.
#
# Each loop has a JACK server of its own, as parallel test runs do, in a
# /dev/shm of its own (a user and mount namespace, unshare): JACK names a
# client's socket after the client alone and keeps its registry of servers
# there, so instances of one name on several servers at once would take each
# other's socket and open no device, which says nothing of the application.
# Where namespaces are not allowed, the loops share one server instead (on
# which the code before the device change did not abort in 600 runs);
# VX_STRESS_SERVERS=one asks for that.
#
# Run by hand (a few minutes); it is no test with a time limit. On one
# shared server it holds the machine's JACK test lock while it runs, as the
# JACK tests do: keep such a run under ten minutes. A run that hangs has its threads' stacks written beside
# its log (with gdb); logs of failed runs are kept.
# Usage: jack_stress.sh <build folder> [STARTS] [REOPENS]
# Environment: VX_STRESS_LOOPS (5), VX_STRESS_RATE (48000),
# VX_STRESS_PERIOD (64), VX_STRESS_BATCH (reopens per run, 25),
# VX_STRESS_BUSY (busy loops per core, 1), VX_STRESS_SERVERS (each, or one),
# VX_STRESS_CHURN (0: none; 1: a client of the script's opens and closes on
# every server all the time, as a patchbay polling the graph does: with it
# libjack's jack_client_close now and then never returns, in JUCE's JACK
# device as in the application's, so such runs count as hangs).
# Exit status 0 when every run went well.
set -euo pipefail

build="$(cd "${1:-build}" && pwd)"
starts="${2:-300}"
reopens="${3:-300}"
loops="${VX_STRESS_LOOPS:-5}"
rate="${VX_STRESS_RATE:-48000}"
period="${VX_STRESS_PERIOD:-64}"
batch="${VX_STRESS_BATCH:-25}"
busy="${VX_STRESS_BUSY:-1}"
shared="${VX_STRESS_SERVERS:-each}"
churn="${VX_STRESS_CHURN:-0}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
app="$build/bench/standalone/vx-reopen-stress"
[ -x "$app" ] || { echo "missing $app: build the project first" >&2; exit 1; }

source "$root/tests/host/host_env.sh"

# A JACK dummy server under the name given, and (with churn) a client of the
# script's opening and closing on it all the time, as a patchbay polling the
# graph does: each one changes the graph the server runs.
serve() {
    local name="$1" log="$VX_TMP/jackd-$1.log"
    jackd -n "$name" --no-realtime -d dummy -r "$rate" -p "$period" >"$log" 2>&1 &
    vx_track $!
    JACK_DEFAULT_SERVER="$name" timeout 30 jack_wait -w >/dev/null 2>&1 \
        || vx_fail "the JACK dummy server $name did not start: $(cat "$log")"
    # A new server may fail the client after jack_wait's (it still tries to
    # tell jack_wait, which has gone): let that be a client of the script's.
    JACK_DEFAULT_SERVER="$name" timeout 10 jack_wait -c -n vx-warm >/dev/null 2>&1 || true
    if [ "$churn" = 1 ]; then
        (while :; do JACK_DEFAULT_SERVER="$name" timeout 10 jack_wait -c -n vx-churn >/dev/null 2>&1 || true; done) &
        vx_track $!
    fi
}

# A HOME of its own per loop and phase, seeded to JACK.
fresh_home() {
    local home="$VX_TMP/home-$1"
    rm -rf "$home"
    mkdir -p "$home"
    HOME="$home" vx_seed_jack_settings "$home/.config/Norvek/VX-750 Tuner/VX-750 Tuner.settings"
    echo "$home"
}

# Writes the threads' stacks of a run that hangs beside its log (when gdb
# is there), before it is killed.
dump_stacks() {
    command -v gdb >/dev/null 2>&1 || return 0
    timeout 60 gdb -p "$1" -batch -ex "thread apply all bt" >"$2.stacks" 2>&1 || true
}

# Classifies a finished run from its exit status and log: prints abort,
# crash, hang, nodevice, failed(status) or nothing.
verdict() {
    local status="$1" log="$2"
    if [ "$status" = 134 ] || grep -q "terminate called" "$log"; then
        echo abort
    elif [ "$status" = 137 ] || [ "$status" = 143 ]; then
        # 143: still running 10 s after SIGTERM, the application's own
        # watchdog ended it.
        echo hang
    elif [ "$status" -gt 128 ]; then
        echo crash
    elif [ "$status" = 2 ]; then
        echo nodevice
    elif [ "$status" != 0 ]; then
        echo "failed($status)"
    fi
}

# Loop k: starts and quits the application n times; one line a run.
start_loop() {
    local k="$1" n="$2" home log pid status opened result
    home="$(fresh_home "start-$k")"
    for ((i = 1; i <= n; i++)); do
        log="$VX_TMP/start-$k-$i.log"
        : >"$log"
        HOME="$home" "$app" >"$log" 2>&1 &
        pid=$!
        opened=0
        for _ in $(seq 600); do
            grep -q "^device open" "$log" && { opened=1; break; }
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        [ "$opened" = 1 ] && sleep "0.$((RANDOM % 4))"
        kill -TERM "$pid" 2>/dev/null || true
        status=0
        # Its own watchdog ends it 10 s after the signal: look at it before.
        timeout 8 tail --pid="$pid" -f /dev/null || dump_stacks "$pid" "$log"
        if ! timeout 20 tail --pid="$pid" -f /dev/null; then
            dump_stacks "$pid" "$log"
            kill -KILL "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
            echo "hang $log"
            continue
        fi
        wait "$pid" || status=$?
        result="$(verdict "$status" "$log")"
        [ -z "$result" ] && [ "$opened" = 0 ] && result=nodevice
        if [ -n "$result" ]; then
            echo "$result $log"
        else
            echo ok
            rm -f "$log"
        fi
    done
}

# Lane k: runs the application in batches until n reopens were done (or
# five runs in a row did none); one line a reopen done, one a run that
# failed.
reopen_lane() {
    local k="$1" n="$2" home log status count result asked pid idle=0
    home="$(fresh_home "reopen-$k")"
    while [ "$n" -gt 0 ] && [ "$idle" -lt 5 ]; do
        asked=$((n < batch ? n : batch))
        log="$VX_TMP/reopen-$k-$n.log"
        status=0
        HOME="$home" "$app" "$asked" >"$log" 2>&1 &
        pid=$!
        if ! timeout 300 tail --pid="$pid" -f /dev/null; then
            dump_stacks "$pid" "$log"
            kill -KILL "$pid" 2>/dev/null || true
        fi
        wait "$pid" || status=$?
        count="$(grep -c '^reopen ' "$log" || true)"
        for ((i = 0; i < count; i++)); do echo reopen; done
        result="$(verdict "$status" "$log")"
        if [ -n "$result" ]; then
            echo "$result $log"
        else
            rm -f "$log"
        fi
        n=$((n - count))
        if [ "$count" = 0 ]; then idle=$((idle + 1)); else idle=0; fi
    done
}

# Prints the counts; fails on any run that did not go well.
summary() {
    local what="$1" file="$2" unit="$3"
    local done aborts crashes hangs nodevice failed
    done="$(grep -c "^$unit\$" "$file" || true)"
    aborts="$(grep -c '^abort ' "$file" || true)"
    crashes="$(grep -c '^crash ' "$file" || true)"
    hangs="$(grep -c '^hang ' "$file" || true)"
    nodevice="$(grep -c '^nodevice ' "$file" || true)"
    failed="$(grep -c '^failed' "$file" || true)"
    echo "$what: $done done; aborts $aborts, other crashes $crashes, hangs $hangs, no device $nodevice, other failures $failed"
    grep -v "^$unit\$" "$file" | sed 's/^/  /' | head -n 20 || true
    [ $((aborts + crashes + hangs + nodevice + failed)) = 0 ]
}

# A lane, run as this script again inside a namespace of its own: mounts its
# /dev/shm, starts its server and runs its loop.
if [ -n "${VX_STRESS_LANE:-}" ]; then
    read -r kind k n <<<"$VX_STRESS_LANE"
    VX_PIDS=()
    trap 'for p in "${VX_PIDS[@]}"; do kill -KILL "$p" 2>/dev/null || true; done' EXIT
    mount -t tmpfs -o size=256m vx-shm /dev/shm
    export JACK_DEFAULT_SERVER="vx-stress-$k"
    serve "$JACK_DEFAULT_SERVER"
    "$kind" "$k" "$n"
    exit 0
fi

vx_tmp_begin
export VX_TMP
# Sanitizer builds: the leak report at exit names only libraries loaded at
# run time (see standalone_jack_test.sh).
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"

vx_start_xvfb 1600x1000x24

# Servers in namespaces of their own meet no other JACK server of the
# machine; one shared server takes the machine's JACK test lock, as the JACK
# tests do.
isolated=0
if [ "$shared" = each ] && unshare --user --map-root-user --mount --propagation private true 2>/dev/null; then
    isolated=1
else
    vx_lock_jack
    export JACK_DEFAULT_SERVER="vx-stress-$$"
    serve "$JACK_DEFAULT_SERVER"
fi

# Runs KIND (start_loop or reopen_lane) for loop k and n runs or reopens.
lane() {
    if [ "$isolated" = 1 ]; then
        VX_STRESS_LANE="$1 $2 $3" unshare --user --map-root-user --mount --propagation private \
            bash "$0" "$build" || echo "failed(lane) $1 $2"
    else
        "$1" "$2" "$3"
    fi
}

# Busy loops on every core for the whole run.
for _ in $(seq $(($(nproc) * busy))); do
    (while :; do :; done) &
    vx_track $!
done

where="one dummy server"
[ "$isolated" = 1 ] && where="a dummy server each (in a /dev/shm of its own)"
echo "$(($(nproc) * busy)) busy loops; $loops loops on $where at $rate Hz / $period frames without real-time scheduling"
per=$(((starts + loops - 1) / loops))
pids=()
for ((k = 0; k < loops; k++)); do
    lane start_loop "$k" "$per" >"$VX_TMP/starts-$k.txt" &
    pids+=($!)
done
wait "${pids[@]}"
cat "$VX_TMP"/starts-*.txt >"$VX_TMP/starts.txt"
result=0
summary "starts and quits" "$VX_TMP/starts.txt" ok || result=1

per=$(((reopens + loops - 1) / loops))
pids=()
for ((k = 0; k < loops; k++)); do
    lane reopen_lane "$k" "$per" >"$VX_TMP/reopens-$k.txt" &
    pids+=($!)
done
wait "${pids[@]}"
cat "$VX_TMP"/reopens-*.txt >"$VX_TMP/reopens.txt"
summary "reopens" "$VX_TMP/reopens.txt" reopen || result=1

# Logs of runs that did not go well stay for a look.
if grep -qv '^\(ok\|reopen\)$' "$VX_TMP/starts.txt" "$VX_TMP/reopens.txt"; then
    keep="$(mktemp -d "${TMPDIR:-/tmp}/vx-jack-stress.XXXXXX")"
    cp "$VX_TMP"/*.log "$keep"/ 2>/dev/null || true
    cp "$VX_TMP"/*.stacks "$keep"/ 2>/dev/null || true
    echo "logs kept in $keep"
fi
exit "$result"
