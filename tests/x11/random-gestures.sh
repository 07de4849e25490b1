#!/usr/bin/env bash
# Random gestures on each editor in a real X11 window, on a bare X server and then under the
# openbox window manager: xdotool presses, drags, held presses, clicks without motion, double
# and right clicks, arrow keys, typed numbers ended by Enter or Escape, and menus opened and
# dismissed, for a bounded time per editor. plughost gui --report prints what the host hears;
# the checks are on that and on the server:
#   - every automated value is a number from 0 to 1;
#   - each begin edit is ended by the end of its gesture, and no end comes without its begin;
#   - during a drag or a held press no automation repeats the value its parameter holds;
#   - the host lives, and once the editor closed no window, client connection or pointer grab
#     is left.
#
#   random-gestures.sh PLUGHOST X11PROBE PLUGIN-DIR OUTPUT-DIR
#
# QUORVEL_GESTURE_SECONDS (default 30): the time per editor, half on each server.
# QUORVEL_GESTURE_SEED: the seed (default: a new one; printed, so a run can be replayed).
# QUORVEL_GESTURE_EDITORS: the editors to drive, by name (default: all nine). An editor's
# gestures depend on the seed and its name only, so one editor replays on its own.
# What was played is in OUTPUT-DIR/NAME-SERVER.gestures, what the host heard in
# OUTPUT-DIR/NAME-SERVER.report.
set -euo pipefail

[[ $# -eq 4 ]] || {
    echo "usage: random-gestures.sh PLUGHOST X11PROBE PLUGIN-DIR OUTPUT-DIR" >&2
    exit 2
}
plughost=$1
probe=$2
plugins=$3
output=$4
all_editors=(scalomir brenlit valdrin sorvane kelvost marquil tavrune lunfeth gavorn)
read -r -a editors <<<"${QUORVEL_GESTURE_EDITORS:-${all_editors[*]}}"
seconds=${QUORVEL_GESTURE_SECONDS:-30}
seed=${QUORVEL_GESTURE_SEED:-$(((RANDOM << 15) | RANDOM))}
command -v openbox >/dev/null || { echo "$0: openbox is missing (setup.sh installs it)" >&2; exit 127; }

# shellcheck source=gui-test-lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/gui-test-lib.sh"
title_prefix="plughost: "
prepare_display
rm -f "$output"/*.gestures
echo "random-gestures: seed $seed, $seconds s per editor (QUORVEL_GESTURE_SEED=$seed replays)"

# ---- The window manager ---------------------------------------------------------------------

openbox_pid=
start_openbox() {
    openbox --sm-disable >"$output/openbox.log" 2>&1 &
    openbox_pid=$!
    background_pids+=("$openbox_pid")
    eventually managed || { echo "$0: openbox did not take the screen" >&2; exit 1; }
}
stop_openbox() {
    kill "$openbox_pid" 2>/dev/null || true
    wait "$openbox_pid" 2>/dev/null || true
    openbox_pid=
}
# Top-level windows (top_windows fails when it counts none).
windows() { top_windows || true; }
clients_are() { [[ $(clients) -eq $1 ]]; }
windows_are() { [[ $(windows) -eq $1 ]]; }
# openbox took the screen and finished starting (it names its theme last).
managed() {
    [[ "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" == *"window id"* &&
        "$(xprop -root _OB_THEME 2>/dev/null)" == *=* ]]
}

# ---- What the host heard --------------------------------------------------------------------

report=
lines() { wc -l <"$report"; }
# Edits begun and not yet ended.
open_edits() {
    awk '$1 != 1 { next } $2 == "begin" { open[$3]++ } $2 == "end" { open[$3]-- }
        END { n = 0; for (i in open) if (open[i] > 0) n += open[i]; print n }' "$report"
}
balanced() { [[ $(open_edits) -eq 0 ]]; }
# settled: no edit is open within a second and a half.
settled() {
    local _
    for _ in $(seq 1 30); do
        balanced && return 0
        sleep 0.05
    done
    return 1
}

# The first breach of each invariant in the report, a line each; the automation of the line
# ranges in the file $1 ("FIRST LAST" a line) came during drags and held presses.
breaches() {
    awk 'NR == FNR { from[NR] = $1; to[NR] = $2; ranges = NR; next }
        function during(line,   r) {
            for (r = 1; r <= ranges; ++r) if (line >= from[r] && line <= to[r]) return 1
            return 0
        }
        function breach(what) { if (!(what in seen)) { seen[what]; print what ": " $0 } }
        $1 != 1 { next }
        $2 == "automate" {
            v = $4
            if (v !~ /^[0-9]+(\.[0-9]+)?$/ || v + 0 > 1) breach("value outside 0..1")
            else if ((($3) in held) && held[$3] == v + 0 && during(FNR))
                breach("automation repeats the value held during a drag or held press")
            held[$3] = v + 0
        }
        $2 == "begin" { if (open[$3] > 0) breach("begin while its edit is open"); open[$3]++ }
        $2 == "end" { if (open[$3] <= 0) breach("end without its begin"); else open[$3]-- }' \
        "$1" "$report"
}

# ---- Gestures -------------------------------------------------------------------------------

# A random number from 0 to $1 - 1, from the seeded generator (not in a subshell: that would
# not move it on).
random_below() { value=$((RANDOM % $1)); }
# A random point of the editor (x, y, width, height), or around it by up to $1 pixels.
random_point() {
    local around=${1:-0}
    random_below $((width + 2 * around)); px=$((x - around + value))
    random_below $((height + 2 * around)); py=$((y - around + value))
    ((px < 0)) && px=0
    ((py < 0)) && py=0
    return 0
}
play() {
    printf '%s\n' "$*" >>"$gestures"
    xdotool "$@" 2>/dev/null || true
}
# A spot of the root window away from the editor, where a click dismisses what is open.
outside() { play mousemove 1270 1010 click 1; }

kind=
gesture() {
    random_below 12
    case $value in
    0 | 1 | 2)
        kind=drag
        local steps shift=
        random_point; play mousemove "$px" "$py" sleep 0.08 mousedown 1
        random_below 2; [[ $value -eq 1 ]] && shift=yes
        random_below 6; steps=$((value + 1))
        for ((step = 0; step < steps; ++step)); do
            [[ $step -eq 1 && -n "$shift" ]] && play keydown shift
            random_point 30; play mousemove "$px" "$py" sleep 0.05
        done
        play mouseup 1
        [[ -z "$shift" ]] || play keyup shift
        ;;
    3)
        kind=hold
        random_point; play mousemove "$px" "$py" sleep 0.08 mousedown 1
        random_below 5; play sleep "0.$((value + 2))" mouseup 1
        ;;
    4 | 5)
        kind=click
        random_point; play mousemove "$px" "$py" sleep 0.08 click 1
        ;;
    6)
        kind=click
        random_point
        random_below 2
        if [[ $value -eq 0 ]]; then
            play mousemove "$px" "$py" sleep 0.08 click 3
        else
            play mousemove "$px" "$py" sleep 0.08 click --repeat 2 --delay 80 1
        fi
        ;;
    7)
        kind=key
        local keys=(Left Right Up Down shift+Left shift+Right Prior Next)
        random_below ${#keys[@]}; play key "${keys[$value]}"
        ;;
    8 | 9)
        kind=text
        local text ends=(Return Escape BackSpace Return KP_Enter)
        random_point; play mousemove "$px" "$py" sleep 0.08 click 1 sleep 0.15
        random_below 1000; text=$value
        random_below 4; [[ $value -eq 0 ]] && text=-$text
        play type --delay 20 -- "$text"
        random_below ${#ends[@]}; play key "${ends[$value]}"
        ;;
    10)
        kind=menu
        random_point; play mousemove "$px" "$py" sleep 0.08 click 1 sleep 0.2
        random_below 3
        case $value in
        0) play key Escape ;;
        1) outside ;;
        2) random_point 60; play mousemove "$px" "$py" sleep 0.08 click 1 ;;
        esac
        ;;
    11)
        kind=idle
        random_below 4; play sleep "0.$((value + 1))"
        ;;
    esac
}

# ---- One editor on one server -----------------------------------------------------------------

# The top-level window titled $1 (the client's window, inside the window manager's frame if
# there is one): its id, and x, y, width and height on the screen.
locate() {
    local id
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
    [[ -n "$id" ]] || return 1
    # Empty when the window went meanwhile.
    local geometry X='' Y='' WIDTH='' HEIGHT=''
    geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=') ||
        return 1
    eval "$geometry"
    [[ -n "$X" && -n "$Y" && -n "$WIDTH" && -n "$HEIGHT" ]] || return 1
    x=$X y=$Y width=$WIDTH height=$HEIGHT
}
shown() { locate "$1" >/dev/null 2>&1; }
gone() { ! shown "$1"; }
# The window titled $1 is shown, and managed where a window manager runs.
ready() {
    local id
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
    [[ -n "$id" ]] || return 1
    [[ -z "$openbox_pid" || "$(xprop -id "$id" _NET_WM_DESKTOP 2>/dev/null)" == *=* ]]
}
# Asks the window titled $1 to close, as its close button does (through openbox: Alt+F4 on
# it), until it is gone; false when it stays.
close_window() {
    local _ id
    for _ in 1 2 3; do
        if [[ -n "$openbox_pid" ]]; then
            id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
            [[ -n "$id" ]] || return 0
            timeout 5 xdotool windowactivate --sync "$id" key --clearmodifiers alt+F4 \
                >/dev/null 2>&1 || true
        else
            "$probe" close "$1" >/dev/null 2>&1 || true
        fi
        eventually gone "$1" && return 0
    done
    return 1
}

# What a plughost showing only the keeper holds of the server: clients_kept and windows_kept.
# The editor under test shares its process with the keeper (tavrune's editor, "#2"), so that
# what the editor leaves behind is seen while the process lives, before its exit frees it all.
measure_keeper() {
    local report=$output/keeper.report
    "$plughost" gui --report "$plugins/$keeper.so" >"$report" 2>&1 &
    local pid=$!
    background_pids+=("$pid")
    if ! heard keeper '^1 open 1$' || ! eventually ready "plughost: $keeper"; then
        echo "$0: the keeper did not open" >&2
        exit 1
    fi
    clients_kept=$(clients)
    windows_kept=$(windows)
    if ! close_window "plughost: $keeper" || ! timeout 10 tail --pid="$pid" -f /dev/null ||
        ! wait "$pid"; then
        echo "$0: the keeper did not end cleanly" >&2
        exit 1
    fi
}

# drive NAME SERVER SEED: plughost gui shows NAME's editor beside the keeper's, gestures play
# on it for the time given, then it is closed; a failure for each invariant it breaks.
drive() {
    local name=$1 server=$2
    RANDOM=$3
    report=$output/$name-$server.report
    gestures=$output/$name-$server.gestures
    local ranges=$output/$name-$server.ranges title="plughost: $name"
    : >"$report"
    : >"$gestures"
    : >"$ranges"
    "$plughost" gui --report "$plugins/$name.so" "$plugins/$keeper.so" >>"$report" 2>&1 &
    local pid=$!
    background_pids+=("$pid")
    if ! heard "$name-$server" '^1 open 1$' || ! heard "$name-$server" '^2 open 1$' ||
        ! eventually ready "$title" || ! eventually ready "plughost: $keeper #2"; then
        failed "$name ($server) did not open"
        kill "$pid" 2>/dev/null || true
        return
    fi
    locate "$title"
    local count=0 ended=$((SECONDS + budget)) first
    local -a problems=()
    while [[ $SECONDS -lt $ended ]]; do
        first=$(($(lines) + 1))
        gesture
        count=$((count + 1))
        kill -0 "$pid" 2>/dev/null || { problems+=("the host ended during gesture $count"); break; }
        # What a gesture left open (a menu, a field) the next gesture may end; an edit still
        # open when nothing is left open is a breach.
        if ! settled; then
            play key Escape
            outside
            settled ||
                problems+=("begin not ended by its gesture's end (gesture $count, $kind)")
        fi
        [[ $kind == drag || $kind == hold ]] && echo "$first $(lines)" >>"$ranges"
    done
    play mouseup 1 keyup shift
    if kill -0 "$pid" 2>/dev/null; then
        close_window "$title" || problems+=("the editor's window did not close")
        eventually clients_are "$clients_kept" ||
            problems+=("X clients outlived the editor: $(clients), $clients_kept expected")
        eventually windows_are "$windows_kept" ||
            problems+=("windows outlived the editor: $(windows), $windows_kept expected")
        "$probe" pointer-free >/dev/null 2>&1 || problems+=("the pointer stayed grabbed")
        close_window "plughost: $keeper #2" || true
        local status=0
        timeout 10 tail --pid="$pid" -f /dev/null || { kill "$pid"; status=1; }
        wait "$pid" || status=$?
        [[ $status -eq 0 ]] || problems+=("plughost gui ended with status $status")
    else
        local status=0
        wait "$pid" || status=$?
        problems+=("plughost gui ended with status $status during the gestures")
    fi
    while IFS= read -r breach; do problems+=("$breach"); done < <(breaches "$ranges")
    echo "  $name ($server): $count gestures, $(grep -c '^1 automate ' "$report" || true)" \
        "automations"
    local problem
    for problem in "${problems[@]}"; do failed "$name ($server): $problem"; done
}

# An editor's seed: the run's seed and its name.
editor_seed() {
    local sum
    sum=$(printf '%s' "$1$2" | cksum | cut -d' ' -f1)
    echo $(((seed + sum) % 2147483648))
}

keeper=tavrune
budget=$(((seconds + 1) / 2))
for server in bare openbox; do
    echo "== random gestures on each editor, $server server"
    [[ $server == openbox ]] && start_openbox
    measure_keeper
    for name in "${editors[@]}"; do
        drive "$name" "$server" "$(editor_seed "$name" "$server")"
    done
    [[ $server == openbox ]] && stop_openbox
    :
done

echo
if [[ $failures -gt 0 ]]; then
    echo "random-gestures: $failures check(s) failed (seed $seed)"
    exit 1
fi
echo "random-gestures: every check passed (seed $seed)"
