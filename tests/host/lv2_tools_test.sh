#!/usr/bin/env bash
# The LV2 bundle in the LV2 tools: lv2ls lists the URI, lv2info shows the
# plug-in with its ports and parameters, and jalv runs it on a JACK server
# for a few seconds without an error.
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

# The four parameters, readable and writable through patch messages; they
# show in the plug-in's description, which lv2info -p writes out.
dump="$VX_TMP/plugin.ttl"
lv2info -p "$dump" "$uri" >/dev/null || vx_fail "lv2info -p failed"
for relation in writable readable; do
    listed="$(awk -v rel="patch#$relation>" '
        index($0, rel) { on = 1 }
        on { while (match($0, /<[^>]+>/)) { print substr($0, RSTART + 1, RLENGTH - 2); $0 = substr($0, RSTART + RLENGTH) } }
        on && /;[ \t]*$/ { on = 0 }
    ' "$dump" | grep -F "$uri:" | sort | tr '\n' ' ')"
    [ "$listed" = "$uri:bypass $uri:mute $uri:reference $uri:response " ] \
        || vx_fail "lv2info: parameters $relation are '$listed'"
done
echo "lv2info shows the parameters reference, response, mute and bypass"

# jalv on a JACK dummy server --------------------------------------------------
vx_start_jack

client="vx-jalv-$$"
mkfifo "$VX_TMP/jalv.in"
# Line-buffered, so that its answers can be waited for while it runs.
stdbuf -oL jalv -x -n "$client" "$uri" <"$VX_TMP/jalv.in" >"$VX_TMP/jalv.out" 2>"$VX_TMP/jalv.err" &
jalv_pid=$!
vx_track "$jalv_pid"
# jalv's console leaves at the end of its input: keep it open.
exec 3>"$VX_TMP/jalv.in"

vx_wait_for "$jalv_pid" 60 vx_has_port "$client:audio_out_2" \
    || vx_fail "jalv did not come up: $(cat "$VX_TMP/jalv.out" "$VX_TMP/jalv.err")"

vx_expect_ports "$client:audio_in_1" "$client:audio_in_2" "$client:audio_in_3" \
    "$client:audio_out_1" "$client:audio_out_2"
jack_connect system:capture_1 "$client:audio_in_1"
jack_connect system:capture_2 "$client:audio_in_2"
jack_connect "$client:audio_out_1" system:playback_1
jack_connect "$client:audio_out_2" system:playback_2

# jalv lists the parameters among its controls.
controls_listed() {
    local id
    for id in reference response mute bypass; do
        grep -q "_$id = " "$VX_TMP/jalv.out" || return 1
    done
}
echo controls >&3
vx_wait_for "$jalv_pid" 60 controls_listed \
    || vx_fail "jalv lists no control for every parameter: $(cat "$VX_TMP/jalv.out" "$VX_TMP/jalv.err")"
sleep 3
kill -0 "$jalv_pid" 2>/dev/null || vx_fail "jalv stopped while running: $(cat "$VX_TMP/jalv.err")"

kill -INT "$jalv_pid"
status=0
timeout 60 tail --pid="$jalv_pid" -f /dev/null || vx_fail "jalv did not stop on SIGINT"
wait "$jalv_pid" || status=$?
exec 3>&-

[ "$status" = 0 ] || vx_fail "jalv exited with $status: $(cat "$VX_TMP/jalv.err")"
if grep -qi 'error\|fail\|warning' "$VX_TMP/jalv.out" "$VX_TMP/jalv.err"; then
    vx_fail "jalv reported: $(grep -hi 'error\|fail\|warning' "$VX_TMP/jalv.out" "$VX_TMP/jalv.err")"
fi
echo "jalv listed the four parameters, ran the plug-in between the dummy device's ports for 3 s" \
    "on JACK server $JACK_DEFAULT_SERVER and stopped cleanly on SIGINT"
