#!/usr/bin/env bash
# Builds what a musician installs, into build/packages/:
#
#   quorvel-plugins_<version>_amd64.deb     the ten plug-ins, VST 2 in /usr/lib/vst and LV2 in
#                                           /usr/lib/lv2
#   quorvel-plughost_<version>_amd64.deb    plughost
#   quorvel-plugins-<version>-win64.zip     the 64-bit Windows DLLs
#   quorvel-plugins-<version>-win32.zip     the 32-bit Windows DLLs
#
#   package.sh [linux|win64|win32]...       (default: all three)
#
# Each is built in its own build folder (build/package-<system>) by CPack. QUORVEL_JOBS sets how
# many compiler processes run at once (default: one per processor).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs=${QUORVEL_JOBS:-$(nproc)}
output=build/packages
systems=("$@")
[[ ${#systems[@]} -gt 0 ]] || systems=(linux win64 win32)

for system in "${systems[@]}"; do
    case "$system" in
    linux | win64 | win32) ;;
    *)
        echo "usage: package.sh [linux|win64|win32]..." >&2
        exit 2
        ;;
    esac
done
bash scripts/setup.sh package

mkdir -p "$output"
for system in "${systems[@]}"; do
    preset=package-$system
    generator=ZIP
    [[ $system == linux ]] && generator=DEB
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --parallel "$jobs"
    # CPack works in the build folder; only the finished packages move to build/packages.
    staging=build/$preset/cpack
    rm -rf "$staging"
    cpack --config "build/$preset/CPackConfig.cmake" -G "$generator" -B "$staging"
    find "$staging" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.zip' \) \
        -exec mv -f {} "$output/" \;
done
echo "package.sh: the packages are in $output:"
ls -1 "$output"
