#!/usr/bin/env bash
# The suite's editors in real X11 windows: plughost gui shows each plug-in library's editor on a
# virtual X display of our own, xdotool gives it real pointer and key input, x11probe reads the
# pixels back, and plughost --report prints what the host hears.
#
#   run-x11-gui-tests.sh PLUGHOST X11PROBE PLUGIN-DIR OUTPUT-DIR
#
# Starts Xvfb on a free display number and stops it (by pid) on the way out, whatever happens.
# What a window manager changes (focus, menus, fields, drags, the host's window going) is checked
# on the bare server and again under openbox, which the script starts and stops itself.
set -euo pipefail

[[ $# -eq 4 ]] || {
    echo "usage: run-x11-gui-tests.sh PLUGHOST X11PROBE PLUGIN-DIR OUTPUT-DIR" >&2
    exit 2
}
plughost=$1
probe=$2
plugins=$3
output=$4
editors=(scalomir brenlit valdrin sorvane kelvost marquil tavrune lunfeth gavorn)

# shellcheck source=gui-test-lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/gui-test-lib.sh"
title_prefix="plughost: "
prepare_display

# gui NAME [ARGS...]: plughost gui in the background, what it hears in $output/NAME.report.
gui() {
    local name=$1
    shift
    : >"$output/$name.report"
    "$plughost" gui --report "$@" >>"$output/$name.report" 2>&1 &
    gui_pid=$!
    background_pids+=("$gui_pid")
}

# session NAME CHECK...: plughost gui shows NAME's editor, CHECK runs (with NAME), and the
# window is closed again.
session() {
    local name=$1
    shift
    gui "$name" "$plugins/$name.so"
    if heard "$name" '^1 open 1$'; then
        "$@" "$name"
        close_gui "plughost: $name" || failed "plughost gui $name did not end cleanly"
    else
        failed "$name did not open"
    fi
}

# close TITLE: asks the window to close and waits for plughost to end; false when it fails.
close_gui() {
    "$probe" close "$1"
    ends "$gui_pid"
}

echo "== each editor's pixels equal plughost snapshot's"
for name in "${editors[@]}"; do
    "$plughost" snapshot "$name" "$output/$name-snapshot.png"
    gui "$name" "$plugins/$name.so"
    heard "$name" '^1 open 1$' || { failed "$name did not open"; continue; }
    shows "plughost: $name" "$name" ||
        failed "$name's window differs from its snapshot (see $output/$name-x11.png)"
    close_gui "plughost: $name" || failed "plughost gui $name did not end cleanly"
done

# requests NAME: what NAME's plug-in asked of the host since it opened, a line each without the
# plug-in's number.
requests() {
    sed -n 's/^1 //p' "$output/$1.report" | grep -v '^open '
}

# bracketed NAME INDEX VALUE: the host heard begin, automation of INDEX only, the last at VALUE,
# and end, in that order.
bracketed() {
    requests "$1" | awk -v index_="$2" -v value="$3" '
        NR == 1 && $0 != "begin " index_ { bad = "it did not begin with begin " index_ }
        $1 == "automate" { if ($2 != index_) bad = "automation of " $2; last = $3; automated = 1 }
        $1 != "automate" && $1 != "begin" && $1 != "end" { bad = "a request " $0 }
        { final = $0 }
        END {
            if (final != "end " index_) bad = bad " it did not end with end " index_
            if (!automated) bad = bad " no automation"
            else if (last - value > 1e-5 || value - last > 1e-5) bad = bad " last value " last
            if (bad != "") { print "  " bad; exit 1 }
        }'
}

# only NAME INDEX VALUE: the host heard exactly one request: automation of INDEX to VALUE.
only() {
    requests "$1" | awk -v index_="$2" -v value="$3" '
        { count++; if ($1 != "automate" || $2 != index_) bad = 1; last = $3 }
        END {
            if (count != 1 || bad || last - value > 1e-5 || value - last > 1e-5) exit 1
        }' || { echo "  expected only automate $2 $3; heard:"; requests "$1" | sed 's/^/    /'; return 1; }
}

# The slider-and-field editors: a drag along the slider row from x = 70 to x = 182 (stepped
# values there), and a number typed into the field with Enter.
slider_editors=(
    # name  field centre  typed  value typed  value dragged
    "tavrune 105 19 12 0.546875 0.749020"
    "lunfeth 110 19 60 0.472441 0.748031"
    "gavorn 155 19 2 0.5 0.752212"
    "marquil 120 19 10 0.6 0.733333"
)

drags() {
    echo "== a real drag of each slider reaches the host bracketed by begin and end ($setup)"
    for entry in "${slider_editors[@]}"; do
        read -r name _ _ _ _ dragged <<<"$entry"
        gui "$name" "$plugins/$name.so"
        heard "$name" '^1 open 1$' || { failed "$name did not open"; continue; }
        editor_at "plughost: $name"
        # The slider follows the pointer from its first pass, once the editor's idle read the press.
        xdotool mousemove $((x + 70)) $((y + 50)) sleep 0.1 mousedown 1
        heard "$name" '^1 begin 0$'
        xdotool mousemove $((x + 120)) $((y + 50)) sleep 0.1 mousemove $((x + 182)) $((y + 50)) \
            sleep 0.5 mouseup 1
        heard "$name" '^1 end 0$' && bracketed "$name" 0 "$dragged" ||
            failed "$name's drag did not reach the host as it should"
        close_gui "plughost: $name" || failed "plughost gui $name did not end cleanly"
    done
}

fields() {
    echo "== a number typed with real keys and Enter reaches the host ($setup)"
    for entry in "${slider_editors[@]}"; do
        read -r name fx fy typed value _ <<<"$entry"
        gui "$name" "$plugins/$name.so"
        heard "$name" '^1 open 1$' || { failed "$name did not open"; continue; }
        type_into "$name" "$fx" "$fy" "$typed" && xdotool key Return &&
            heard "$name" '^1 automate' && only "$name" 0 "$value" ||
            failed "$name's typed number did not reach the host as it should"
        close_gui "plughost: $name" || failed "plughost gui $name did not end cleanly"
    done

    echo "== a field opens with its text selected; Escape cancels it; closing the editor commits it ($setup)"
    gui tavrune "$plugins/tavrune.so"
    if heard tavrune '^1 open 1$'; then
        type_into tavrune 105 19 5 || failed "the field did not open with its text selected"
        eventually not_selected tavrune || failed "typing did not replace the selection"
        xdotool key Escape
        # The field gone, the editor shows what it showed before, and the host heard nothing.
        shows "plughost: tavrune" tavrune && [[ -z "$(requests tavrune)" ]] ||
            failed "Escape did not cancel the typed number"
        type_into tavrune 105 19 12 || failed "the field did not open again"
        sleep 1 # the editor's idle reads the keys before the window is closed
        close_gui "plughost: tavrune" || failed "plughost gui tavrune did not end cleanly"
        only tavrune 0 0.546875 || failed "closing the editor did not commit the field"
    else
        failed "tavrune did not open"
    fi
}

# The strategy list: "Always Down", the third of four.
scalomir_strategy() {
    choose "$1" 88 18 1 4 0 2 && heard "$1" '^1 automate' && only "$1" 12 0.666667 ||
        failed "Scalomir's strategy menu"
    "$probe" pointer-free || failed "Scalomir's menu left the pointer grabbed"
}
# The controller list: four columns of 32; controller 64 heads the third.
brenlit_controller() {
    choose "$1" 110 18 4 32 2 0 && heard "$1" '^1 automate' && only "$1" 2 0.503937 ||
        failed "Brenlit's controller menu"
    "$probe" pointer-free || failed "Brenlit's menu left the pointer grabbed"
}
brenlit_dismissed() {
    local px py width _
    editor_at "plughost: $1"
    xdotool mousemove $((x + 110)) $((y + 18)) click 1
    "$probe" popup >/dev/null && xdotool key Escape
    xdotool mousemove $((x + 110)) $((y + 18)) click 1
    # Beside the panel, which a window manager's placement may move over the editor.
    read -r px py width _ < <("$probe" popup) &&
        if [[ $px -gt 10 ]]; then
            xdotool mousemove $((px - 5)) $((py + 5)) click 1
        else
            xdotool mousemove $((px + width + 5)) $((py + 5)) click 1
        fi
    "$probe" pointer-free && [[ -z "$(requests "$1")" ]] ||
        failed "Escape and a click outside did not dismiss Brenlit's menu"
}
# opens_every_time NAME X Y: ten presses at (X, Y) of the editor each open its menu, which
# Escape closes again, also while the focus leaves the host's window and comes back during the
# press, as window managers move it on a click; the focus going to another top-level window
# closes the menu.
opens_every_time() {
    local name=$1 host other press opened=0
    "$probe" host elsewhere 100 100 >/dev/null &
    background_pids+=("$!")
    other=$(eventually xdotool search --name '^elsewhere$' | head -1)
    # Out of the editor's way.
    xdotool windowmove --sync "$other" 1000 800
    host=$(xdotool search --name "^plughost: $name\$" | head -1)
    for press in $(seq 1 10); do
        editor_at "plughost: $name"
        if [[ -z $wm_pid ]]; then
            # No window manager moves the focus on a press here: it moves as under one.
            xdotool mousemove $((x + $2)) $((y + $3)) mousedown 1 windowfocus "$other" \
                windowfocus "$host" mouseup 1
        else
            xdotool mousemove $((x + $2)) $((y + $3)) click 1
        fi
        "$probe" popup >/dev/null && opened=$((opened + 1))
        xdotool key Escape
        "$probe" pointer-free || break
    done
    [[ $opened -eq 10 ]] || failed "$name's menu opened $opened times out of 10 presses"
    [[ -z "$(requests "$name")" ]] || failed "the presses on $name's menu sent: $(requests "$name")"
    xdotool mousemove $((x + $2)) $((y + $3)) click 1
    "$probe" popup >/dev/null && xdotool windowfocus "$other"
    "$probe" pointer-free || failed "$name's menu stayed open with the focus in another window"
    "$probe" close elsewhere
}
scalomir_opens() { opens_every_time "$1" 88 18; }
brenlit_opens() { opens_every_time "$1" 110 18; }

menus() {
    echo "== Scalomir's and Brenlit's menus take a choice; Escape and a click outside dismiss them ($setup)"
    session scalomir scalomir_strategy
    session brenlit brenlit_controller
    session brenlit brenlit_dismissed
    echo "== every press opens Scalomir's and Brenlit's menus ($setup)"
    session scalomir scalomir_opens
    session brenlit brenlit_opens
}

# The white key C, on at the first preset, goes off.
scalomir_key() {
    editor_at "plughost: $1"
    xdotool mousemove $((x + 27)) $((y + 95)) click 1
    heard "$1" '^1 automate' && only "$1" 0 0 || failed "Scalomir's key C"
}
keyboard() {
    echo "== a click on Scalomir's keyboard toggles a pitch class ($setup)"
    session scalomir scalomir_key
}

# hosted NAME: plughost gui opens NAME's editor in a host's window made by x11probe host (titled
# as plughost titles its own), which reports the keys it gets in $output/NAME-host.report and is
# destroyed, editor and all, by close_gui; true once the editor opened.
hosted() {
    local name=$1 id
    : >"$output/$name-host.report"
    "$probe" host "plughost: $name" 400 200 >>"$output/$name-host.report" 2>&1 &
    holder_pid=$!
    background_pids+=("$holder_pid")
    heard "$name-host" '^window ' || return 1
    id=$(awk '$1 == "window" { print $2 }' "$output/$name-host.report")
    gui "$name" "$plugins/$name.so" --parent "$id"
    heard "$name" '^1 open 1$'
}

# The host destroys its window while the user is in the middle of something (the gestures of
# gui-test-lib.sh), goes on giving the editor idle and closes it later (plughost gui ends on
# SIGTERM, closing the editor on its way out).
drag_begun='^1 begin 0$'
destroyed_first_cases=(
    # name   gesture     what the host hears by the end
    "tavrune open_field  ^1 automate 0 0.546875$"
    "tavrune held_drag   ^1 end 0$"
    "brenlit open_menu   ^1 open 1$"
    "marquil just_idle   ^1 open 1$"
)

destroyed_first() {
    local entry name gesture outcome clients_before windows_before status
    echo "== the host destroys its window during a field, a drag, a menu or idle, and lives ($setup)"
    for entry in "${destroyed_first_cases[@]}"; do
        read -r name gesture outcome <<<"$entry"
        clients_before=$(clients)
        windows_before=$(top_windows)
        hosted "$name" || { failed "$name did not open in a host's window"; continue; }
        $gesture "$name" || failed "$gesture did not happen in $name"
        "$probe" close "plughost: $name"
        wait "$holder_pid" || true
        # The editor gets idle with its window gone; the drag's button comes up meanwhile.
        sleep 0.5
        xdotool mouseup 1
        sleep 0.3
        eventually [ "$(top_windows)" -eq "$windows_before" ] ||
            failed "windows outlived the host's window after $gesture in $name"
        "$probe" pointer-free || failed "the pointer stayed grabbed after $gesture in $name"
        kill "$gui_pid" 2>/dev/null || true
        status=0
        wait "$gui_pid" || status=$?
        [[ $status -eq 0 ]] || failed "the host ended with status $status after $gesture in $name"
        heard "$name" "$outcome" || failed "$name's host did not hear '$outcome' after $gesture"
        eventually [ "$(clients)" -eq "$clients_before" ] ||
            failed "X clients outlived the host after $gesture in $name"
    done
}

host_keys() {
    echo "== keys reach the host's window over the editor, and a field while it is open ($setup)"
    hosted tavrune || { failed "tavrune did not open in a host's window"; return; }
    keys_reach_host tavrune-host '^1 automate 0 0.546875$'
    "$probe" close "plughost: tavrune"
    wait "$holder_pid" || true
    kill "$gui_pid" 2>/dev/null || true
    wait "$gui_pid" || failed "plughost gui tavrune did not end cleanly"
}

# What a window manager can change, on the bare server first.
window_manager_checks() {
    drags
    fields
    menus
    keyboard
    destroyed_first
    host_keys
}
window_manager_checks

echo "== an editor opened in an invalid window, or without a display, answers 0"
if timeout 20 "$plughost" gui --report --parent 0x7ffffe "$plugins/tavrune.so" \
    >"$output/invalid.report" 2>&1 ||
    ! grep -qx '1 open 0' "$output/invalid.report"; then
    failed "an invalid parent window did not make open answer 0"
fi
if DISPLAY=:9999 timeout 20 "$plughost" gui --report --parent 0x200001 "$plugins/tavrune.so" \
    >"$output/nodisplay.report" 2>&1 || ! grep -qx '1 open 0' "$output/nodisplay.report"; then
    failed "no display did not make open answer 0"
fi

echo "== two instances' editors open at once in one process"
clients_before=$(clients)
gui twice "$plugins/tavrune.so" "$plugins/tavrune.so"
if heard twice '^1 open 1$' && heard twice '^2 open 1$'; then
    for title in "plughost: tavrune" "plughost: tavrune #2"; do
        shows "$title" tavrune || failed "'$title' differs from tavrune's snapshot"
    done
    # plughost's own connection and one for each open editor.
    [[ $(clients) -eq $((clients_before + 3)) ]] || failed "not one connection per editor"
    kill "$gui_pid"
    wait "$gui_pid" || failed "plughost gui with two editors did not end cleanly"
else
    failed "the two editors did not both open"
fi

echo "== 200 opens and closes of each editor leave no client, window, grab or memory behind"
# Under AddressSanitizer, freed memory held back to catch late uses would count as growth; its
# leak check at exit still sees whatever the cycles leave behind.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0
for name in "${editors[@]}"; do
    # What one open editor holds, then the same after 200 cycles before it.
    gui "$name" "$plugins/$name.so"
    heard "$name" '^1 open 1$' || { failed "$name did not open"; continue; }
    clients_open=$(clients)
    windows_open=$(top_windows)
    close_gui "plughost: $name" || failed "plughost gui $name did not end cleanly"
    gui "$name" "$plugins/$name.so" --cycles 200
    heard "$name" '^1 open 1$' || { failed "$name did not open after its cycles"; continue; }
    [[ $(clients) -eq $clients_open ]] || failed "$name's cycles left X clients behind"
    [[ $(top_windows) -eq $windows_open ]] || failed "$name's cycles left windows behind"
    "$probe" pointer-free || failed "$name's cycles left the pointer grabbed"
    # Resident memory after 20 cycles and after 200.
    read -r settled last < <(awk '$2 == "rss-after-cycles" { printf "%s ", $4 } END { print "" }' \
        "$output/$name.report")
    [[ $((last - settled)) -lt 1024 ]] ||
        failed "$name grew by $((last - settled)) kB between cycles 20 and 200"
    close_gui "plughost: $name" || failed "plughost gui $name did not end cleanly"
done
[[ $(clients) -eq $clients_before ]] || failed "X clients outlived plughost"

start_window_manager
window_manager_checks

echo
if [[ $failures -gt 0 ]]; then
    echo "run-x11-gui-tests: $failures check(s) failed"
    exit 1
fi
echo "run-x11-gui-tests: every check passed"
