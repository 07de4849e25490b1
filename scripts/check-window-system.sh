#!/usr/bin/env bash
# Checks that the window systems stay behind platform/Gui.h: outside platform/ and the tests'
# own hosts (tests/), no source includes windows.h or an X11 header.
#
#   check-window-system.sh [SOURCE-DIR]
set -euo pipefail

cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}"
found=$(grep -rnE --include='*.cpp' --include='*.h' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](X11/|windows\.h)' \
    host widgets controls plugins lv2 tools bench examples 2>/dev/null || true)
if [[ -n "$found" ]]; then
    echo "check-window-system: window-system headers outside platform/:" >&2
    echo "$found" >&2
    exit 1
fi
echo "check-window-system: only platform/ includes window-system headers"
