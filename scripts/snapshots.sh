#!/usr/bin/env bash
# Draws every editor built into plughost with `plughost snapshot` (the software backend) into
# docs/snapshots/<plug-in>.png, twice its size, and lists them in the README between the two
# "editor snapshots" markers. Usage: bash scripts/snapshots.sh [BUILD_DIR]; without a build
# folder it builds plughost with the native preset.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if [[ $# -ge 1 ]]; then
    plughost="$1/bin/plughost"
else
    cmake --preset native >/dev/null
    cmake --build --preset native --target plughost
    plughost=build/native/bin/plughost
fi

# Plug-in, caption and settings: a setting that shows what the editor is for. A plug-in whose
# editor is built into plughost gets its row here.
editors=(
    "tavrune|Tavrune, shifting up an octave|--param 0=0.546875"
    "lunfeth|Lunfeth, passing middle C only|--param 0=0.472441"
    "gavorn|Gavorn at a gain of 1|"
    "marquil|Marquil, sending on channel 10|--param 0=0.6"
    "scalomir|Scalomir, C major (its first program)|--program 0"
    "brenlit|Brenlit, passing the modulation wheel from 10 to 99|--param 0=0.08 --param 1=0.78 --param 2=0.0079"
    "valdrin|Valdrin, passing the octave above middle C|--param 0=0.472441 --param 1=0.566929"
    "kelvost|Kelvost, passing velocities 64 to 99|--param 0=0.504 --param 1=0.787"
    "sorvane|Sorvane at its defaults|"
)

out=docs/snapshots
mkdir -p "$out"
listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
for row in "${editors[@]}"; do
    IFS='|' read -r name caption settings <<<"$row"
    # shellcheck disable=SC2086 # the settings are separate arguments
    "$plughost" snapshot "$name" "$out/$name.png" --scale 2 $settings
    printf '![%s](%s/%s.png)\n\n' "$caption" "$out" "$name" >>"$listing"
    echo "$out/$name.png"
done

# The README's block between the markers becomes the new listing.
awk -v listing="$listing" '
    /<!-- editor snapshots -->/ { print; while ((getline line < listing) > 0) print line; skip = 1; next }
    /<!-- end of editor snapshots -->/ { skip = 0 }
    !skip { print }' README.md >README.md.new
mv README.md.new README.md
