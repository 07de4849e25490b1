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
background_pids=()
stop_display() {
    local pid
    for pid in "${background_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
}

failures=0
failed() {
    echo "FAILED: $*"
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
top_windows() { xwininfo -root -children | grep -c '^ *0x'; }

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
