#!/usr/bin/env bash
# jalv with its GTK window (under Xvfb) on a JACK dummy server: the plug-in's
# own embedded window, and jalv's window around it, are resized from outside
# (xdotool, as another client or a host fitting the plug-in to its frame
# would) to 30000 x 30000 and to other sizes the editor is never drawn at.
# jalv keeps running through each; the plug-in's own window, resized
# directly, is brought back within the editor's largest size (2430 x 783) or
# kept when it is smaller; back at the sizes they opened at, the windows stay
# there, and jalv stops on SIGTERM.
#
# Usage: jalv_gui_resize_test.sh <LV2 bundle folder> <plug-in URI>
set -euo pipefail

bundle="$1"
uri="$2"
source "$(dirname "$0")/host_env.sh"
vx_host_env_begin

command -v xdotool >/dev/null || vx_fail "xdotool is missing (scripts/deps.sh installs it)"

vx_link_lv2_bundle "$bundle"

vx_start_xvfb 1600x1200x24
vx_start_jack

out="$VX_TMP/jalv.out"
err="$VX_TMP/jalv.err"
jalv.gtk3 "$uri" >"$out" 2>"$err" &
pid=$!
vx_track "$pid"

alive() {
    kill -0 "$pid" 2>/dev/null || {
        local status=0
        wait "$pid" || status=$?
        vx_fail "jalv.gtk3 stopped (status $status) $1: $(cat "$out" "$err")"
    }
}

# "WIDTH HEIGHT" of a window as the X server has it.
size_of() {
    xwininfo -id "$1" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w, h }'
}

# jalv's windows carry its class; the plug-in's own, made by a library with
# no application of its own, carries none.
plugin_window=""
for _ in $(seq 100); do
    for window in $(xdotool search --pid "$pid" 2>/dev/null || true); do
        xprop -id "$window" WM_CLASS | grep -q '=' || plugin_window="$window"
    done
    [ -n "$plugin_window" ] && [ "$(size_of "$plugin_window")" = "1215 392" ] && break
    alive "before its window showed"
    sleep 0.1
done
[ -n "$plugin_window" ] || vx_fail "the plug-in's window never showed: $(cat "$out" "$err")"

# jalv's top-level window: the plug-in's ancestor whose parent is the root.
root="$(xwininfo -root | awk '/Window id:/ { print $4 }')"
host_window="$plugin_window"
while :; do
    parent="$(xwininfo -tree -id "$host_window" | awk '/Parent window id:/ { print $4 }')"
    [ "$parent" = "$root" ] && break
    host_window="$parent"
done

within_largest() {
    local w h
    read -r w h <<<"$1"
    [ "$w" -le 2430 ] && [ "$h" -le 783 ]
}

# Waits until the plug-in's window settles at a size within the largest
# (kept when already within), then lets the plug-in draw for a second.
settles_within_largest() {
    local size
    for _ in $(seq 50); do
        alive "$1"
        size="$(size_of "$plugin_window")"
        within_largest "$size" && break
        sleep 0.1
    done
    within_largest "$size" || vx_fail "the plug-in's window stayed at $size $1"
    survives_a_second "$1"
}

# jalv fits the plug-in's window to its own, and may do so again after the
# plug-in brought it back: then only what the plug-in draws is its own.
survives_a_second() {
    for _ in $(seq 10); do
        alive "$1"
        sleep 0.1
    done
}

opened_plugin="$(size_of "$plugin_window")"
opened_host="$(size_of "$host_window")"

for target in plugin host; do
    window="$plugin_window"
    opened="$opened_plugin"
    if [ "$target" = host ]; then
        window="$host_window"
        opened="$opened_host"
    fi

    for size in "30000 30000" "30000 400" "1000 20000" "1 1" "10 10"; do
        what="with the $target window resized to ${size/ / x }"
        read -r w h <<<"$size"
        xdotool windowsize "$window" "$w" "$h"
        if [ "$target" = plugin ]; then
            settles_within_largest "$what"
        else
            survives_a_second "$what"
        fi

        read -r w h <<<"$opened"
        xdotool windowsize "$window" "$w" "$h"
        settles_within_largest "back from ${size/ / x }"
        echo "jalv.gtk3 survived $what"
    done
done

[ "$(size_of "$plugin_window")" = "$opened_plugin" ] || vx_fail "the plug-in's window ended at $(size_of "$plugin_window")"

status=0
vx_stop "$pid" 5 || status=$?
[ "$status" -lt 128 ] || vx_fail "jalv.gtk3 ignored SIGTERM (status $status)"
