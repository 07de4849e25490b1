#!/usr/bin/env bash
# The nine editors as LV2 UIs in real X11 windows: lv2uihost embeds each UI as an LV2 host does,
# plughost snapshot and plughost gui show the same editor through the VST 2 library to compare
# with, xdotool gives real pointer and key input and x11probe reads the pixels back.
#
#   run-lv2-ui-tests.sh LV2UIHOST PLUGHOST X11PROBE PLUGIN-DIR OUTPUT-DIR
#
# The bundles are found through LV2_PATH. Starts Xvfb on a free display number and stops it (by
# pid) on the way out, whatever happens. What a window manager changes (focus, menus, fields,
# drags, the host's window going) is checked on the bare server and again under openbox, which
# the script starts and stops itself.
set -euo pipefail

[[ $# -eq 5 ]] || {
    echo "usage: run-lv2-ui-tests.sh LV2UIHOST PLUGHOST X11PROBE PLUGIN-DIR OUTPUT-DIR" >&2
    exit 2
}
uihost=$1
plughost=$2
probe=$3
plugins=$4
output=$5
editors=(brenlit gavorn kelvost lunfeth marquil scalomir sorvane tavrune valdrin)

# shellcheck source=../x11/gui-test-lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../x11/gui-test-lib.sh"
title_prefix="lv2uihost: "
prepare_display

# ui NAME [ARGS...]: lv2uihost shows NAME's UI in the background, what it hears in
# $output/NAME.report; true once it says the UI opened.
ui() {
    local name=$1
    shift
    : >"$output/$name.report"
    "$uihost" show "$name" "$@" >>"$output/$name.report" 2>&1 &
    host_pid=$!
    background_pids+=("$host_pid")
    heard "$name" '^open 1$'
}

# vst NAME [ARGS...]: plughost gui shows NAME's VST 2 editor, what it hears in
# $output/NAME-vst.report; true once it opened.
vst() {
    local name=$1
    shift
    : >"$output/$name-vst.report"
    "$plughost" gui --report "$plugins/$name.so" "$@" >>"$output/$name-vst.report" 2>&1 &
    host_pid=$!
    background_pids+=("$host_pid")
    heard "$name-vst" '^1 open 1$'
}

# close TITLE: asks the window to close and waits for its host to end; false when it fails.
close() {
    "$probe" close "$1"
    ends "$host_pid"
}

# requests NAME: what NAME's UI asked of its host since it opened.
requests() {
    sed -n '/^open 1$/,$p' "$output/$1.report" | grep -v '^open '
}

# The settings each check is made at: the defaults, then ports set in their units. A port
# ending in _out is a control output the plug-in reports its own changes on; the UI follows it
# as it follows the input.
settings=(
    "brenlit controller=64 lower=10 upper=100"
    "gavorn amp=2.5"
    "kelvost left=20 right=90"
    "lunfeth note=60"
    "marquil channel=10"
    "scalomir c=0 strategy=2 transpose_out=5"
    "sorvane attack=0.25 segment_time=3 sustain_out=-12"
    "tavrune semitones=-12"
    "valdrin left=36 right=84"
)

# snapshot_args NAME SETTING...: plughost snapshot's --param for each setting, converted from
# the port's units to the VST 2 value as the plug-in's description converts it.
snapshot_args() {
    local name=$1 setting index value
    shift
    for setting in "$@"; do
        read -r index value < <("$uihost" effect-value "$name" "${setting/_out=/=}")
        printf -- '--param\n%s=%s\n' "$index" "$value"
    done
}

echo "== each UI draws the pixels of plughost snapshot, at the defaults and at set ports"
for entry in "${settings[@]}"; do
    read -r -a words <<<"$entry"
    name=${words[0]}
    changed=("${words[@]:1}")
    for step in default changed; do
        port_args=()
        param_args=()
        if [[ $step == changed ]]; then
            for setting in "${changed[@]}"; do port_args+=(--port "$setting"); done
            mapfile -t param_args < <(snapshot_args "$name" "${changed[@]}")
        fi
        picture=$name-$step
        "$plughost" snapshot "$name" "$output/$picture-snapshot.png" "${param_args[@]}"
        ui "$name" "${port_args[@]}" || { failed "$name's UI did not open"; continue; }
        shows "lv2uihost: $name" "$picture" ||
            failed "$name's UI ($step) differs from its snapshot (see $output/$picture-x11.png)"
        # The values the host sent are not written back to it.
        [[ -z "$(requests "$name" | grep -v '^resize ')" ]] ||
            failed "$name's UI wrote back what the host sent: $(requests "$name" | tr '\n' ' ')"
        close "lv2uihost: $name" || failed "lv2uihost $name did not end cleanly"
    done
done

# drag TITLE X0 Y0 X1 Y1 BEGUN: a real drag in the editor of the window TITLE from (X0, Y0) over
# the middle to (X1, Y1), the button held until REPORT heard the pattern BEGUN... the editor's
# idle reads the press first.
drag() {
    local title=$1 x0=$2 y0=$3 x1=$4 y1=$5 report=$6 begun=$7
    editor_at "$title"
    xdotool mousemove $((x + x0)) $((y + y0)) sleep 0.1 mousedown 1
    heard "$report" "$begun" || true
    xdotool mousemove $((x + (x0 + x1) / 2)) $((y + (y0 + y1) / 2)) sleep 0.1 \
        mousemove $((x + x1)) $((y + y1)) sleep 0.5 mouseup 1
}

# vst_heard NAME: the last automation of each parameter NAME's VST 2 editor sent, in the ports'
# units, "SYMBOL VALUE" a line each.
vst_heard() {
    local index value
    sed -n 's/^1 automate //p' "$output/$1-vst.report" | awk '{ last[$1] = $2 } END {
        for (index_ in last) print index_, last[index_] }' | sort |
        while read -r index value; do "$uihost" unit-value "$1" "$index" "$value"; done
}

# touched NAME: every write of NAME's UI lies between a touch of its port and the release, each
# touch is released, and the last write of each port is printed, "SYMBOL VALUE" a line each.
touched() {
    requests "$1" | awk '
        $1 == "touch" && $3 == 1 { if (held[$2]) bad = bad " touched " $2 " twice"; held[$2] = 1 }
        $1 == "touch" && $3 == 0 { if (!held[$2]) bad = bad " released " $2 " untouched"; held[$2] = 0 }
        $1 == "write" { if (!held[$2]) bad = bad " wrote " $2 " untouched"; last[$2] = $3 }
        END {
            for (port in held) if (held[port]) bad = bad " " port " still touched"
            if (bad != "") { print "  " bad > "/dev/stderr"; exit 1 }
            for (port in last) print port, last[port]
        }' | sort
}

# same_values A B: two lists of "SYMBOL VALUE" name the same ports with values within 1e-3 (the
# VST 2 host prints six decimals).
same_values() {
    join <(echo "$1") <(echo "$2") -a 1 -a 2 -e missing -o 0,1.2,2.2 | awk '
        { count++; if ($2 == "missing" || $3 == "missing" || $2 - $3 > 1e-3 || $3 - $2 > 1e-3) bad = 1 }
        END { exit (bad || count == 0) }'
}

# Where a drag moves a control of each editor, in the editor's own coordinates.
drags=(
    # name      from     to
    "brenlit    20 75    120 75"
    "gavorn     70 50    182 50"
    "kelvost    20 43    120 43"
    "lunfeth    70 50    182 50"
    "marquil    70 50    182 50"
    "scalomir   263 80   263 30"
    "sorvane    80 52    45 52"
    "tavrune    70 50    182 50"
    "valdrin    20 44    120 44"
)

ui_drags() {
    echo "== a real drag on each UI reaches the host as writes bracketed by touch, as the VST 2 editor's ($setup)"
    for entry in "$@"; do
        read -r name x0 y0 x1 y1 <<<"$entry"
        vst "$name" || { failed "$name's VST 2 editor did not open"; continue; }
        drag "plughost: $name" "$x0" "$y0" "$x1" "$y1" "$name-vst" '^1 begin'
        heard "$name-vst" '^1 end' || true
        close "plughost: $name" || failed "plughost gui $name did not end cleanly"
        expected=$(vst_heard "$name")
        ui "$name" || { failed "$name's UI did not open"; continue; }
        drag "lv2uihost: $name" "$x0" "$y0" "$x1" "$y1" "$name" '^touch .* 1$'
        heard "$name" '^touch .* 0$' || true
        close "lv2uihost: $name" || failed "lv2uihost $name did not end cleanly"
        if ! written=$(touched "$name"); then
            failed "$name's writes were not bracketed by touch"
        elif ! same_values "$expected" "$written"; then
            failed "$name's drag wrote '$written'; the VST 2 editor's automation converts to '$expected'"
        fi
    done
}
ui_drags "${drags[@]}"

echo "== given no window, a UI shows itself in a frame of its own, which the user's close ends"
for name in tavrune sorvane; do
    title=${name^}
    ui "$name" --frame || { failed "$name's UI did not show itself"; continue; }
    shows "$title" "$name-default" ||
        failed "$name's frame differs from its snapshot (see $output/$name-default-x11.png)"
    close "$title" || failed "closing $name's frame did not end lv2uihost cleanly"
done

# only NAME LINE: NAME's UI asked exactly LINE of its host.
only() {
    [[ "$(requests "$1")" == "$2" ]] ||
        { echo "  expected only '$2'; heard:"; requests "$1" | sed 's/^/    /'; return 1; }
}

field_and_menu() {
    echo "== a number typed into a field and a choice from a menu reach the host as a write ($setup)"
    if ui tavrune; then
        type_into tavrune 105 19 12 && xdotool key Return && heard tavrune '^write' &&
            only tavrune "write semitones 12.000000" ||
            failed "Tavrune's typed number did not reach the host as it should"
        close "lv2uihost: tavrune" || failed "lv2uihost tavrune did not end cleanly"
    else
        failed "tavrune's UI did not open"
    fi
    # The controller list: four columns of 32; controller 64 heads the third.
    if ui brenlit; then
        choose brenlit 110 18 4 32 2 0 && heard brenlit '^write' &&
            only brenlit "write controller 64.000000" || failed "Brenlit's controller menu"
        "$probe" pointer-free || failed "Brenlit's menu left the pointer grabbed"
        close "lv2uihost: brenlit" || failed "lv2uihost brenlit did not end cleanly"
    else
        failed "brenlit's UI did not open"
    fi
}

# The host's window is destroyed while the user is in the middle of something (the gestures of
# gui-test-lib.sh); the host goes on giving the UI idle, then cleans it up.
drag_begun='^touch .* 1$'
destroyed_first_cases=(
    # name   gesture     what the host hears by the end
    "tavrune open_field  ^write semitones 12.000000$"
    "tavrune held_drag   ^touch semitones 0$"
    "brenlit open_menu   ^open 1$"
    "gavorn  just_idle   ^open 1$"
)

destroyed_first() {
    local entry name gesture outcome clients_before windows_before settled cleaned status
    echo "== the host destroys its window during a field, a drag, a menu or idle, and lives ($setup)"
    for entry in "${destroyed_first_cases[@]}"; do
        read -r name gesture outcome <<<"$entry"
        clients_before=$(clients)
        windows_before=$(top_windows)
        ui "$name" --cycles 1 || { failed "$name's UI did not open"; continue; }
        $gesture "$name" || failed "$gesture did not happen in $name"
        "$probe" destroy "lv2uihost: $name"
        # The UI gets idle with the window gone, then its cleanup; the drag's button comes up.
        sleep 0.3
        xdotool mouseup 1
        heard "$name" '^cleaned ' || failed "$name's UI was not cleaned up after $gesture"
        # lv2uihost lives on with its own connection only, holding the files it held after a
        # first UI was made and cleaned up, and no window.
        settled=$(awk '$1 == "after-cycles" { print $4 }' "$output/$name.report")
        cleaned=$(awk '$1 == "cleaned" { print $2 }' "$output/$name.report")
        [[ -n "$cleaned" && "$cleaned" -eq "$settled" ]] ||
            failed "$name went from $settled to $cleaned open files after $gesture"
        eventually [ "$(top_windows)" -eq "$windows_before" ] ||
            failed "windows outlived the host's window after $gesture in $name"
        eventually [ "$(clients)" -eq $((clients_before + 1)) ] ||
            failed "X clients outlived $name's UI after $gesture"
        "$probe" pointer-free || failed "the pointer stayed grabbed after $gesture in $name"
        kill "$host_pid" 2>/dev/null || true
        status=0
        wait "$host_pid" || status=$?
        [[ $status -eq 0 ]] || failed "the host ended with status $status after $gesture in $name"
        heard "$name" "$outcome" || failed "$name's host did not hear '$outcome' after $gesture"
        # The host's own errors reach its own handler, with the UI and after it.
        heard_times "$name" "host error" 2 ||
            failed "the host's error handler did not hear its errors after $gesture in $name"
    done
}

host_keys() {
    echo "== keys reach the host's window over the UI, and a field while it is open ($setup)"
    ui tavrune || { failed "tavrune's UI did not open"; return; }
    keys_reach_host tavrune '^write semitones 12.000000$'
    close "lv2uihost: tavrune" || failed "lv2uihost tavrune did not end cleanly"
}

field_and_menu
destroyed_first
host_keys

echo "== 200 makes and clean-ups of each UI leave no window, X connection, file or memory behind"
# Under AddressSanitizer, freed memory held back to catch late uses would count as growth; its
# leak check at exit still sees whatever the cycles leave behind.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0
clients_before=$(clients)
for name in "${editors[@]}"; do
    # What the server holds with one UI open, then the same after 200 cycles before it.
    ui "$name" || { failed "$name's UI did not open"; continue; }
    clients_open=$(clients)
    windows_open=$(top_windows)
    close "lv2uihost: $name" || failed "lv2uihost $name did not end cleanly"
    ui "$name" --cycles 200 || { failed "$name's UI did not open after its cycles"; continue; }
    [[ $(clients) -eq $clients_open ]] || failed "$name's cycles left X clients behind"
    [[ $(top_windows) -eq $windows_open ]] || failed "$name's cycles left windows behind"
    # After 20 cycles and after 200: resident kilobytes, open files, children of our window.
    read -r settled_rss settled_files settled_children < <(awk '$1 == "after-cycles" &&
        $2 == 20 { print $3, $4, $5 }' "$output/$name.report")
    read -r last_rss last_files last_children < <(awk '$1 == "after-cycles" &&
        $2 == 200 { print $3, $4, $5 }' "$output/$name.report")
    [[ $settled_children -eq 0 && $last_children -eq 0 ]] ||
        failed "$name's cycles left windows in ours"
    [[ $last_files -eq $settled_files ]] ||
        failed "$name's cycles went from $settled_files to $last_files open files"
    [[ $((last_rss - settled_rss)) -lt 1024 ]] ||
        failed "$name grew by $((last_rss - settled_rss)) kB between cycles 20 and 200"
    close "lv2uihost: $name" || failed "lv2uihost $name did not end cleanly"
done
[[ $(clients) -eq $clients_before ]] || failed "X clients outlived lv2uihost"

start_window_manager
# A slider, the envelope's handles and Scalomir's vertical drag stand for the others.
ui_drags "${drags[5]}" "${drags[6]}" "${drags[7]}"
field_and_menu
destroyed_first
host_keys

echo
if [[ $failures -gt 0 ]]; then
    echo "run-lv2-ui-tests: $failures check(s) failed"
    exit 1
fi
echo "run-lv2-ui-tests: every check passed"
