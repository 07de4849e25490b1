# Shared by the X11 GUI test scripts (sourced, not run): a virtual X display of the script's own
# and the waits and checks on the windows shown on it. The sourcing script sets output (its
# folder), probe (x11probe) and title_prefix (the title of NAME's window is the prefix and
# NAME).

# prepare_display: checks the tools, empties the output folder and starts Xvfb on a display
# number it picks itself (-displayfd), so runs side by side never meet; sets xvfb_pid and
# DISPLAY. On the way out, whatever happens, the programs in background_pids and the server are
# stopped (by pid). -noreset: a server that resets when its last client leaves refuses, now and
# then, the next.
prepare_display() {
    local tool
    for tool in Xvfb xdotool xwininfo; do
        command -v "$tool" >/dev/null ||
            { echo "$0: $tool is missing (setup.sh installs it)" >&2; exit 127; }
    done
    mkdir -p "$output"
    rm -f "$output"/*.png "$output"/*.report
    trap stop_display EXIT
    trap 'exit 1' INT TERM HUP PIPE
    exec {number_pipe}<> <(:)
    Xvfb -displayfd "$number_pipe" -screen 0 1280x1024x24 -nolisten tcp -noreset \
        >"$output/xvfb.log" 2>&1 &
    xvfb_pid=$!
    read -r -t 20 -u "$number_pipe" number ||
        { echo "$0: no X display could be started" >&2; exit 1; }
    export DISPLAY=:$number
}

xvfb_pid=
wm_pid=
background_pids=()
stop_display() {
    local pid
    for pid in "${background_pids[@]}" $wm_pid; do
        kill "$pid" 2>/dev/null || true
    done
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
}

# start_window_manager: openbox on the display from now on, as every desktop runs a window
# manager (it gives the focus on click, and frames the top-level windows); stopped by pid with
# the display. Sets setup, which the failures name.
setup="a bare X server"
start_window_manager() {
    command -v openbox >/dev/null ||
        { echo "$0: openbox is missing (setup.sh installs it)" >&2; exit 127; }
    openbox --sm-disable >"$output/openbox.log" 2>&1 &
    wm_pid=$!
    "$probe" window-manager || { echo "$0: openbox did not start" >&2; exit 1; }
    setup=openbox
}

failures=0
failed() {
    echo "FAILED ($setup): $*"
    failures=$((failures + 1))
}

# heard NAME PATTERN: waits up to five seconds for a line of NAME's report matching PATTERN.
heard() {
    local _
    for _ in $(seq 1 100); do
        grep -Eq -- "$2" "$output/$1.report" && return 0
        sleep 0.05
    done
    echo "  $1 heard no '$2'; it heard:" && sed 's/^/    /' "$output/$1.report"
    return 1
}

# eventually CHECK...: CHECK holds within five seconds.
eventually() {
    local _
    for _ in $(seq 1 100); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

# ends PID: waits up to ten seconds for the background program PID to end and answers its exit
# status; one that does not end (a host stuck in an editor's loop) is killed and fails.
ends() {
    local _ state=
    for _ in $(seq 1 200); do
        read -r _ _ state _ 2>/dev/null <"/proc/$1/stat" || break
        [[ $state != Z ]] || break
        sleep 0.05
    done
    if [[ $state != Z ]] && [[ -e /proc/$1 ]]; then
        echo "  $1 did not end; killed"
        kill -9 "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
        return 1
    fi
    wait "$1"
}

# editor_at TITLE: sets x and y to the top-left corner of the editor on the screen.
editor_at() {
    read -r x y _ _ < <("$probe" editor "$1")
}

# shows TITLE NAME: the window titled TITLE comes to show NAME's snapshot exactly (the editor
# paints at its first idle after the server exposes it); what it shows last is left in
# $output/NAME-x11.png.
shows() {
    local _
    for _ in $(seq 1 40); do
        "$probe" capture "$1" "$output/$2-x11.png" &&
            cmp -s "$output/$2-x11.png" "$output/$2-snapshot.png" && return 0
        sleep 0.05
    done
    return 1
}

# What the X server holds: its client connections (the server's open files: xlsclients lists
# only clients that name their command), and the windows at the top of its tree.
clients() { find "/proc/$xvfb_pid/fd" -mindepth 1 | wc -l; }
top_windows() { xwininfo -root -children | grep -c '^ *0x' || true; }

# selected NAME: NAME's editor shows pixels of the highlight colour selected text is drawn on.
selected() { [[ $("$probe" count "${title_prefix}$1" 48 150 250) -gt 0 ]]; }
not_selected() { ! selected "$1"; }

# type_into NAME X Y [TEXT]: clicks the field at (X, Y) of the editor, which opens at the next
# idle with its text selected and takes the keyboard, and types TEXT; false when no field opens.
type_into() {
    editor_at "${title_prefix}$1"
    xdotool mousemove $((x + $2)) $((y + $3)) click 1
    eventually selected "$1" || { echo "  no field opened in $1"; return 1; }
    [[ -z "$4" ]] || xdotool type --delay 30 "$4"
}

# choose NAME X Y COLUMNS ROWS COLUMN ROW: clicks the editor at (X, Y), which opens a popup
# menu of COLUMNS columns of ROWS items as tall as each other, and clicks the item at COLUMN and
# ROW (from 0); the panel's items lie inside its border with a bar between two columns.
choose() {
    local px py width height
    editor_at "${title_prefix}$1"
    xdotool mousemove $((x + $2)) $((y + $3)) click 1
    read -r px py width height < <("$probe" popup) || return 1
    local border=3 bar=4
    local column_width=$(((width - 2 * border - ($4 - 1) * bar) / $4))
    local item_height=$(((height - 2 * border) / $5))
    xdotool mousemove $((px + border + $6 * (column_width + bar) + column_width / 2)) \
        $((py + border + $7 * item_height + item_height / 2)) sleep 0.1 click 1
}

# Gestures that leave NAME's editor in the middle of something, for the host's window to go
# then: a number typed into a field, a drag still held (begun once NAME's report matches
# drag_begun, which the sourcing script sets), Brenlit's controller menu open, and plain idle.
open_field() { type_into "$1" 105 19 12; }
held_drag() {
    editor_at "${title_prefix}$1"
    xdotool mousemove $((x + 70)) $((y + 50)) sleep 0.1 mousedown 1
    heard "$1" "$drag_begun" && xdotool mousemove $((x + 120)) $((y + 50)) sleep 0.2
}
open_menu() {
    editor_at "${title_prefix}$1"
    xdotool mousemove $((x + 110)) $((y + 18)) click 1
    "$probe" popup >/dev/null
}
just_idle() { sleep 0.2; }

# heard_times NAME LINE COUNT: NAME's report holds LINE exactly COUNT times.
heard_times() {
    [[ $(grep -cx -- "$2" "$output/$1.report") -eq $3 ]]
}

# keys_reach_host KEYS TYPED: with the pointer over Tavrune's editor and no field open, Space
# reaches the host's window (whose keys KEYS's report lists); a number typed into the field with
# Enter reaches the field alone, and the host hears it (Tavrune's report matches TYPED); once the
# field has closed, Space reaches the host's window again.
keys_reach_host() {
    editor_at "${title_prefix}tavrune"
    xdotool mousemove $((x + 200)) $((y + 20)) key space
    heard "$1" '^key space$' || failed "Space with the pointer over the editor did not reach the host"
    type_into tavrune 105 19 12 && xdotool key Return && heard tavrune "$2" ||
        failed "the number typed into the field did not reach the host"
    ! grep -Eq '^key (1|2|Return)$' "$output/$1.report" ||
        failed "the host's window got keys typed into the field"
    xdotool mousemove $((x + 200)) $((y + 20)) key space
    eventually heard_times "$1" "key space" 2 ||
        failed "Space after the field closed did not reach the host"
}
