#!/usr/bin/env bash
# jalv with its GTK window (under Xvfb) on a JACK dummy server, started with
# a NaN for "response" and then for "reference": the plug-in's window opens,
# the values settle, jalv prints no buffer overflow and stops on SIGTERM.
# (A control that never settles keeps jalv's main thread busy for good: it
# would flood the plug-in-to-interface buffer and never see the signal.)
#
# Usage: jalv_gui_nan_test.sh <LV2 bundle folder> <plug-in URI>
set -euo pipefail

bundle="$1"
uri="$2"
source "$(dirname "$0")/host_env.sh"
vx_host_env_begin

vx_link_lv2_bundle "$bundle"

vx_start_xvfb
vx_start_jack

# lilv derives a property's symbol from its URI: the part after the scheme,
# with every other character than letters and digits made "_".
symbol_prefix="$(sed -e 's/^[a-z]*://' -e 's/[^A-Za-z0-9]/_/g' <<<"$uri")_"

for id in response reference; do
    out="$VX_TMP/jalv-$id.out"
    err="$VX_TMP/jalv-$id.err"
    # Line-buffered, so that the value it takes can be waited for.
    stdbuf -oL jalv.gtk3 --jack-name="vx-jalv-$id" -x -c "$symbol_prefix$id=nan" "$uri" >"$out" 2>"$err" &
    pid=$!
    vx_track "$pid"

    # Up and running: it has taken the value and its JACK ports are there.
    took_nan() {
        grep -q "$symbol_prefix$id = nan" "$out" && vx_has_port "vx-jalv-$id:audio_out_2"
    }
    vx_wait_for "$pid" 60 took_nan || vx_fail "jalv.gtk3 did not come up with $id=nan: $(cat "$out" "$err")"
    sleep 5
    kill -0 "$pid" 2>/dev/null || vx_fail "jalv.gtk3 with $id=nan stopped: $(cat "$out" "$err")"

    status=0
    vx_stop "$pid" 30 || status=$?
    [ "$status" -lt 128 ] || vx_fail "jalv.gtk3 with $id=nan ignored SIGTERM (status $status)"
    if grep -qi 'overflow' "$out" "$err"; then
        vx_fail "jalv.gtk3 with $id=nan reported: $(grep -hi 'overflow' "$out" "$err" | sort | uniq -c)"
    fi
    echo "jalv.gtk3 with $id=nan showed the plug-in's window for 5 s and stopped on SIGTERM"
done
