#!/usr/bin/env bash
# The Windows zips of build/packages, as a musician unpacks them: each holds its architecture's
# ten plug-ins and the three documents, in one folder; every DLL imports only what Windows
# itself ships; and under Wine every DLL loads, and plays, from an unpacked copy in a folder
# whose name has spaces and letters beyond ASCII, with nothing else beside it or on the DLL
# search path. The host that loads them is the test host of the same package build
# (build/package-<arch>), in a folder of its own.
#
#   check-zips.sh [win64|win32]...      (default: both)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

OBJDUMP=${OBJDUMP:-objdump}
plugins=(scalomir brenlit valdrin sorvane kelvost marquil tavrune lunfeth gavorn pellix)
# The C runtime is Windows' own msvcrt; msimg32 is looked up at run time, never imported.
shipped='^(kernel32|user32|gdi32|ole32|shell32|msvcrt)\.dll$'
architectures=("$@")
[[ ${#architectures[@]} -gt 0 ]] || architectures=(win64 win32)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "check-zips: $*" >&2
    failures=$((failures + 1))
}

for arch in "${architectures[@]}"; do
    zips=(build/packages/quorvel-plugins-*-"$arch".zip)
    [[ -f "${zips[0]}" && ${#zips[@]} -eq 1 ]] ||
        { fail "build/packages holds no single $arch zip (scripts/package.sh makes it)"; continue; }
    zip=${zips[0]}
    top=$(basename "$zip" .zip)

    # Unpacked where a musician might keep plug-ins: spaces, accents and another script.
    folder="$work/$arch/Plug-ins für Musik – Ωμέγα"
    mkdir -p "$folder"
    (cd "$folder" && cmake -E tar xf "$(realpath "$OLDPWD/$zip")")
    expected=$(for file in "${plugins[@]/%/.dll}" README.md LICENSE.txt INSTALL.txt; do
        echo "$top/$file"
    done | sort)
    contents=$(cd "$folder" && find . -type f -printf '%P\n' | sort)
    [[ "$contents" == "$expected" ]] ||
        fail "$zip holds"$'\n'"$contents"$'\n'"instead of"$'\n'"$expected"

    host_folder="$work/$arch/host"
    mkdir -p "$host_folder"
    cp "build/package-$arch/bin/testhost.exe" "$host_folder/"
    for name in "${plugins[@]}"; do
        library="$folder/$top/$name.dll"
        [[ -f "$library" ]] || continue
        imports=$("$OBJDUMP" -p "$library" | awk '/DLL Name:/ { print tolower($3) }')
        while read -r import; do
            [[ "$import" =~ $shipped ]] || fail "$arch/$name.dll imports $import"
        done <<<"$imports"
        scripts/check-exports.sh --arch "$arch" "$library" >/dev/null ||
            fail "$arch/$name.dll exports the wrong things"
        # Wine reads the command line in the Unix locale's character set.
        windows_path="Z:${library//\//\\}"
        if ! output=$(LC_ALL=C.UTF-8 scripts/wine-run --arch "$arch" \
            --build-dir "build/package-$arch" "$host_folder/testhost.exe" "$windows_path" 2>&1); then
            fail "$arch/$name.dll did not load from \"$folder/$top\" under Wine:"$'\n'"$output"
        elif ! grep -q '^name  ' <<<"$output" || ! grep -q '^events out (' <<<"$output"; then
            fail "$arch/$name.dll loaded but did not play:"$'\n'"$output"
        fi
    done
    scripts/wine-run --arch "$arch" --build-dir "build/package-$arch" --wait || true
done

[[ $failures -eq 0 ]] || { echo "check-zips: $failures problem(s)" >&2; exit 1; }
echo "check-zips: ${architectures[*]}: the DLLs import only Windows' own, and load from an unpacked copy"
