#!/usr/bin/env bash
# Ardour's and Qtractor's plug-in scanners (Debian packages ardour and qtractor) load every
# plug-in library of the suite and find an editor in each but Pellix. scripts/setup.sh all
# installs both; a machine set up for the demo only has neither, and there this is skipped
# (exit 77).
#
#   scan-with-hosts.sh PLUGIN-DIR OUTPUT-DIR
set -euo pipefail

[[ $# -eq 2 ]] || { echo "usage: scan-with-hosts.sh PLUGIN-DIR OUTPUT-DIR" >&2; exit 2; }
plugins=$1
output=$2
ardour_dir=$(find /usr/lib -maxdepth 1 -name 'ardour[0-9]*' -type d 2>/dev/null | sort | tail -n 1)
ardour_scanner=${ardour_dir:+$ardour_dir/ardour-vst-scanner}
qtractor_scanner=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan
[[ -x "$ardour_scanner" || -x "$qtractor_scanner" ]] ||
    { echo "scan-with-hosts: neither Ardour's nor Qtractor's scanner is installed"; exit 77; }

mkdir -p "$output"
failures=0
# No display: a scanner only reads what the library tells every host.
unset DISPLAY
for name in scalomir brenlit valdrin sorvane kelvost marquil tavrune lunfeth gavorn pellix; do
    library=$plugins/$name.so
    editor=1
    [[ $name == pellix ]] && editor=0
    if [[ -x "$ardour_scanner" ]]; then
        # Ardour's scanner keeps its cache below HOME; a fresh one each run.
        found=$(HOME=$output/home LD_LIBRARY_PATH=$ardour_dir timeout 60 \
            "$ardour_scanner" -f -v "$library" 2>&1 || true)
        grep -q "has_editor=\"$editor\"" <<<"$found" ||
            { echo "Ardour's scanner: $name: $found"; failures=$((failures + 1)); }
    fi
    if [[ -x "$qtractor_scanner" ]]; then
        # One "TYPE:FILE" line in; one "VST|name|...|flags|file|..." line out per plug-in.
        found=$(printf 'VST:%s\n' "$library" | timeout 60 "$qtractor_scanner" 2>&1 || true)
        flags=$(awk -F'|' '$1 == "VST" { print $6 }' <<<"$found")
        gui=0
        [[ ",$flags," == *,GUI,* ]] && gui=1
        [[ -n "$flags" && $gui -eq $editor ]] ||
            { echo "Qtractor's scanner: $name: $found"; failures=$((failures + 1)); }
    fi
done
[[ $failures -eq 0 ]] || { echo "scan-with-hosts: $failures library scan(s) failed"; exit 1; }
echo "scan-with-hosts: every library scanned, editors where they belong"
