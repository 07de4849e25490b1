#!/usr/bin/env bash
# Runs the Windows GUI test host under Wine on a virtual X display of its own, and carries out
# the real input the host asks for: a line "@@input ACTION" on its output runs "xdotool ACTION"
# and answers "ok" (or "failed") on its input. Afterwards, optionally, native programs compare
# the pixels the host captured (PPM files in the output folder) with the software backend's
# drawing of the same scenes: each --compare PROGRAM runs as "PROGRAM DIR", all of them.
#
#   run-wine-gui-tests.sh [--arch win64|win32] --output DIR [--compare PROGRAM]... \
#       -- TEST-HOST [ARGS...]
#
# --arch (default win64) names the test host's architecture: a 32-bit host runs under the 32-bit
# loader in a 32-bit prefix, where its process has a GDI handle table to count leaks from.
# Starts Xvfb on a free display and makes a fresh Wine prefix under /tmp; stops both (by pid and
# by wineserver -k) on the way out, whatever happens. QUORVEL_WINE_TIMEOUT (seconds, default
# 600) bounds the test host's run.
set -euo pipefail

usage() {
    echo "usage: run-wine-gui-tests.sh [--arch win64|win32] --output DIR [--compare PROGRAM]..." \
        "-- TEST-HOST [ARGS...]" >&2
    exit 2
}

arch=win64
output=
compare=()
while [[ $# -gt 0 ]]; do
    case "$1" in
    --arch) arch=${2:?}; shift 2 ;;
    --output) output=${2:?}; shift 2 ;;
    --compare) compare+=("${2:?}"); shift 2 ;;
    --) shift; break ;;
    *) usage ;;
    esac
done
[[ -n "$output" && $# -ge 1 ]] || usage
started=$SECONDS

find_tool() {
    local candidate
    for candidate in "$@"; do
        [[ -x "$candidate" ]] && { echo "$candidate"; return; }
        command -v "$candidate" 2>/dev/null && return
    done
    echo "run-wine-gui-tests: none of $* found (setup.sh installs them)" >&2
    exit 127
}
case "$arch" in
win64) WINELOADER=$(find_tool /usr/lib/wine/wine64 wine64) ;;
win32) WINELOADER=$(find_tool /usr/lib/wine/wine wine) ;;
*) usage ;;
esac
WINESERVER=$(find_tool /usr/lib/wine/wineserver64 wineserver64 wineserver)
XVFB=$(find_tool Xvfb)
find_tool xdotool xdpyinfo >/dev/null
export WINELOADER WINESERVER

mkdir -p "$output"
rm -f "$output"/*.ppm

xvfb_pid=
prefix=
cleanup() {
    if [[ -n "$prefix" ]]; then
        WINEPREFIX=$prefix "$WINESERVER" -k 2>/dev/null || true
        WINEPREFIX=$prefix timeout 30 "$WINESERVER" -w 2>/dev/null || true
        rm -rf "$prefix"
    fi
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
}
trap cleanup EXIT

# The first display nobody holds that our own server starts on (another run may take a number
# between the look and the start: then the server stops and the next number is tried).
# -noreset: a server that resets when its last client leaves refuses, now and then, the next.
start_display() {
    local number=$1
    [[ ! -e /tmp/.X$number-lock && ! -e /tmp/.X11-unix/X$number ]] || return 1
    "$XVFB" ":$number" -screen 0 1280x1024x24 -nolisten tcp -noreset \
        >"$output/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
        if DISPLAY=:$number xdpyinfo >/dev/null 2>&1; then
            export DISPLAY=:$number
            return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
    return 1
}
for number in $(seq 91 160); do
    start_display "$number" && break
done
[[ -n "$xvfb_pid" ]] || { echo "run-wine-gui-tests: no X display could be started" >&2; exit 1; }
xdotool mousemove 0 0

prefix=$(mktemp -d /tmp/quorvel-wine-gui.XXXXXX)
export WINEPREFIX=$prefix WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
boot_started=$SECONDS
if ! timeout --kill-after=10 180 "$WINELOADER" wineboot -u >"$output/wineboot.log" 2>&1; then
    echo "run-wine-gui-tests: could not make the Wine prefix (see $output/wineboot.log)" >&2
    exit 1
fi
timeout 60 "$WINESERVER" -w
boot_seconds=$((SECONDS - boot_started))

# The host's output passes through, but for input requests, which are carried out and answered.
export QUORVEL_GUI_INPUT=xdotool
QUORVEL_GUI_OUTPUT="Z:$(cd "$output" && pwd | tr / '\\')"
export QUORVEL_GUI_OUTPUT
run_started=$SECONDS
coproc HOST { exec timeout --kill-after=10 "${QUORVEL_WINE_TIMEOUT:-600}" \
    "$WINELOADER" "$@" 2>&1; }
host_pid=$HOST_PID
host_out=${HOST[0]}
host_in=${HOST[1]}
while IFS= read -r line <&"$host_out"; do
    line=${line%$'\r'}
    if [[ "$line" == "@@input "* ]]; then
        # shellcheck disable=SC2086 # the action is a list of xdotool words
        if xdotool ${line#@@input }; then echo ok >&"$host_in"; else echo failed >&"$host_in"; fi
    else
        printf '%s\n' "$line"
    fi
done
status=0
wait "$host_pid" || status=$?
run_seconds=$((SECONDS - run_started))

if [[ $status -eq 0 ]]; then
    for program in "${compare[@]}"; do
        if [[ ! -x "$program" ]]; then
            echo "run-wine-gui-tests: $program is missing: build the native preset first" >&2
            status=1
        elif ! "$program" "$output"; then
            status=1
        fi
    done
fi
echo "run-wine-gui-tests: prefix ${boot_seconds} s, tests ${run_seconds} s," \
    "all $((SECONDS - started)) s; exit status $status"
exit "$status"
