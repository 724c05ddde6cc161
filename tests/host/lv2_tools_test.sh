#!/usr/bin/env bash
# The LV2 bundle in the LV2 tools: lv2ls lists the URI, lv2info shows the
# plug-in with its ports, parameters and presets, and jalv runs it on a JACK server
# for a few seconds without an error, also from saved states whose state
# string is damaged.
#
# Usage: lv2_tools_test.sh <LV2 bundle folder> <plug-in URI>
set -euo pipefail

bundle="$1"
uri="$2"
source "$(dirname "$0")/host_env.sh"
vx_host_env_begin

vx_link_lv2_bundle "$bundle"

# lv2ls ------------------------------------------------------------------------
listed="$(lv2ls)"
grep -qxF "$uri" <<<"$listed" || vx_fail "lv2ls does not list $uri: $listed"
echo "lv2ls lists $uri"

# lv2info ----------------------------------------------------------------------
info="$(lv2info "$uri")" || vx_fail "lv2info failed for $uri"
grep -qE '^\s*Name:\s+VX-750 Tuner$' <<<"$info" || vx_fail "lv2info shows no name 'VX-750 Tuner'"
grep -qE '^\s*Author:\s+Norvek$' <<<"$info" || vx_fail "lv2info shows no author 'Norvek'"
grep -qE '^\s*Author Homepage:\s+https://www\.norvek\.com$' <<<"$info" \
    || vx_fail "lv2info shows no author homepage https://www.norvek.com: $info"
! grep -qE '^\s*Author Email:' <<<"$info" || vx_fail "lv2info shows an author e-mail, the maker gives none: $info"

# The plug-in class, as a host that knows the LV2 classes (its own and the
# system's LV2 folders) files it.
# (Read whole first: "head" leaving early would end the pipeline with SIGPIPE.)
classes="$(LV2_PATH="$LV2_PATH:/usr/lib/lv2:/usr/local/lib/lv2" lv2info "$uri")" || vx_fail "lv2info failed for $uri"
class="$(sed -n 's/^\s*Class:\s*//p' <<<"$classes")"
class="${class%%$'\n'*}"
[ "$class" = "Analyser Plugin" ] || vx_fail "lv2info files the plug-in as '$class', not 'Analyser Plugin'"
echo "lv2info: class $class, homepage https://www.norvek.com"

# Audio ports by group: "In" (the main input) two, "Sidechain" one, "Out" two.
# Prints "symbol group" for each audio port.
audio_ports() {
    awk '
        /^\tPort [0-9]+:/ { audio = 0; sym = ""; grp = "" }
        /AudioPort/       { audio = 1 }
        /Symbol:/         { sym = $2 }
        /Group:/          { grp = $2; sub(/.*:/, "", grp) }
        /^$/              { if (audio && sym != "") print sym, grp; audio = 0; sym = "" }
    ' <<<"$info"
}
ports="$(audio_ports)"
expected_ports="audio_in_1 input_group_1
audio_in_2 input_group_1
audio_in_3 input_group_2
audio_out_1 output_group_1
audio_out_2 output_group_1"
[ "$ports" = "$expected_ports" ] || vx_fail "lv2info audio ports differ: got
$ports"

symbols="$(awk '/Symbol:/ { print $2 }' <<<"$info" | tr '\n' ' ')"
[ "$symbols" = "audio_in_1 audio_in_2 audio_in_3 audio_out_1 audio_out_2 in out latency freeWheeling enabled " ] \
    || vx_fail "lv2info ports are '$symbols'"
echo "lv2info shows the ports: main input 2, side-chain 1, output 2, atom in and out, latency, free-wheeling, enabled"

# Presets as lv2info lists them, one a line after "Presets:" up to the blank
# line: a host's preset menu shows each label, so none may be empty.
presets="$(awk '/^\tPresets:/ { on = 1; next } on && /^$/ { exit } on' <<<"$info")"
while IFS= read -r preset; do
    [ -z "$preset" ] && continue
    [[ "$preset" =~ [^[:space:]] ]] || vx_fail "lv2info lists a preset without a name: $(cat -A <<<"$presets")"
done <<<"$presets"
echo "lv2info lists no preset without a name"

# The parameters, readable and writable through patch messages; they show in
# the plug-in's description, which lv2info -p writes out. "bypass" is not
# among them: the "enabled" port is LV2's bypass, and JUCE's wrapper copies
# it into "bypass" before every block.
dump="$VX_TMP/plugin.ttl"
lv2info -p "$dump" "$uri" >/dev/null || vx_fail "lv2info -p failed"
for relation in writable readable; do
    listed="$(awk -v rel="patch#$relation>" '
        index($0, rel) { on = 1 }
        on { while (match($0, /<[^>]+>/)) { print substr($0, RSTART + 1, RLENGTH - 2); $0 = substr($0, RSTART + RLENGTH) } }
        on && /;[ \t]*$/ { on = 0 }
    ' "$dump" | grep -F "$uri:" | sort | tr '\n' ' ')"
    [ "$listed" = "$uri:mute $uri:reference $uri:response " ] \
        || vx_fail "lv2info: parameters $relation are '$listed'"
done
echo "lv2info shows the parameters reference, response and mute"

# jalv on a JACK dummy server --------------------------------------------------
vx_start_jack

# Starts jalv on the plug-in under the client name vx-jalv-RUN with the given
# options, its console's input kept open on descriptor 3, and waits for its
# ports. Its output is line-buffered, so that its answers can be waited for
# while it runs. Sets client, jalv_pid, jalv_out and jalv_err.
start_jalv() {
    local run="$1"
    shift
    client="vx-jalv-$run-$$"
    jalv_out="$VX_TMP/jalv-$run.out"
    jalv_err="$VX_TMP/jalv-$run.err"
    mkfifo "$VX_TMP/jalv-$run.in"
    stdbuf -oL jalv -x -n "$client" "$@" "$uri" <"$VX_TMP/jalv-$run.in" >"$jalv_out" 2>"$jalv_err" &
    jalv_pid=$!
    vx_track "$jalv_pid"
    # jalv's console leaves at the end of its input: keep it open.
    exec 3>"$VX_TMP/jalv-$run.in"

    vx_wait_for "$jalv_pid" 60 vx_has_port "$client:audio_out_2" \
        || vx_fail "$run: jalv did not come up: $(cat "$jalv_out" "$jalv_err")"
}

# Stops jalv with SIGINT; fails unless it stops in time and with status 0.
stop_jalv() {
    local run="$1" status=0
    kill -0 "$jalv_pid" 2>/dev/null || vx_fail "$run: jalv stopped while running: $(cat "$jalv_err")"
    kill -INT "$jalv_pid"
    timeout 60 tail --pid="$jalv_pid" -f /dev/null || vx_fail "$run: jalv did not stop on SIGINT"
    wait "$jalv_pid" || status=$?
    exec 3>&-
    [ "$status" = 0 ] || vx_fail "$run: jalv exited with $status: $(cat "$jalv_err")"
}

start_jalv run
vx_expect_ports "$client:audio_in_1" "$client:audio_in_2" "$client:audio_in_3" \
    "$client:audio_out_1" "$client:audio_out_2"
jack_connect system:capture_1 "$client:audio_in_1"
jack_connect system:capture_2 "$client:audio_in_2"
jack_connect "$client:audio_out_1" system:playback_1
jack_connect "$client:audio_out_2" system:playback_2

# jalv lists the parameters among its controls.
controls_listed() {
    local id
    for id in reference response mute; do
        grep -q "_$id = " "$jalv_out" || return 1
    done
}
echo controls >&3
vx_wait_for "$jalv_pid" 60 controls_listed \
    || vx_fail "jalv lists no control for every parameter: $(cat "$jalv_out" "$jalv_err")"
sleep 3
stop_jalv run

if grep -qi 'error\|fail\|warning' "$jalv_out" "$jalv_err"; then
    vx_fail "jalv reported: $(grep -hi 'error\|fail\|warning' "$jalv_out" "$jalv_err")"
fi
echo "jalv listed the three parameters, ran the plug-in between the dummy device's ports for 3 s" \
    "on JACK server $JACK_DEFAULT_SERVER and stopped cleanly on SIGINT"

# A saved state whose state string names a size JUCE would allocate before
# reading a character (std::bad_alloc would end jalv): the plug-in refuses
# it, starts as from no state and jalv runs on.
# Writes a state folder as jalv saves one, holding the state string TEXT.
# Usage: write_state FOLDER TEXT
write_state() {
    mkdir -p "$1"
    cat >"$1/manifest.ttl" <<TTL
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .

<state.ttl>
    a pset:Preset ;
    lv2:appliesTo <$uri> ;
    rdfs:seeAlso <state.ttl> .
TTL
    cat >"$1/state.ttl" <<TTL
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .

<>
    a pset:Preset ;
    lv2:appliesTo <$uri> ;
    state:state [
        <$uri:StateString> "$2"
    ] .
TTL
}

damaged=("-1.AAAA" "4000000000.AAAA" "99999999999999999999.A")
for i in "${!damaged[@]}"; do
    write_state "$VX_TMP/state-$i" "${damaged[$i]}"
    start_jalv "state-$i" -l "$VX_TMP/state-$i"
    echo controls >&3
    vx_wait_for "$jalv_pid" 60 controls_listed \
        || vx_fail "state-$i: jalv did not answer after loading the state: $(cat "$jalv_out" "$jalv_err")"
    stop_jalv "state-$i"
    echo "jalv -l with the state string \"${damaged[$i]}\": ran on and stopped cleanly on SIGINT"
done
