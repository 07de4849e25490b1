#!/usr/bin/env bash
# The test command: builds every target and runs every check, one step per check, and stops at
# the first failure. Every build treats warnings as errors.
#
#   formatting     the C++ sources are clang-formatted
#   linux          the Linux plug-ins, built without the test libraries; what they install,
#                  loaded by Ardour's and Qtractor's plug-in scanners
#   native tests   every native test, under AddressSanitizer and UndefinedBehaviorSanitizer
#                  (the Linux editors in X11 windows on a virtual X display of their own;
#                  the LV2 bundles through lilv, checked against the VST 2 libraries)
#   win64          the 64-bit Windows build, its tests under Wine (the editor tests on a
#                  virtual X display of their own, checked against the sanitizer build's
#                  software drawing); what it installs
#   win32          the 32-bit Windows build, the same tests under 32-bit Wine in a 32-bit
#                  prefix, and its plug-ins' behaviour table checked against the 64-bit one;
#                  what it installs
#   packages       scripts/package.sh's Debian packages and Windows zips: lintian; both packages
#                  installed into a fresh Debian 12 root, loaded there by Ardour's and Qtractor's
#                  scanners, listed by lv2ls and removed without a trace; the zips' DLLs
#                  importing only Windows' own and loading under Wine from a folder whose name
#                  has spaces and letters beyond ASCII
#   races          automation against processing under ThreadSanitizer
#   fuzzing        FUZZ_SECONDS (default 10) of libFuzzer per plug-in, and GESTURE_FUZZ_SECONDS
#                  (default 10) of gestures per editor
#
# "What it installs" is the one check of the shipped libraries: `cmake --install` puts exactly
# the suite's plug-ins in the install folder, and each exports only its entry points and needs
# only system libraries (scripts/check-exports.sh).
#
# QUORVEL_JOBS sets how many compiler and test processes run at once (default: one per
# processor).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs=${QUORVEL_JOBS:-$(nproc)}
fuzz_seconds=${FUZZ_SECONDS:-10}
gesture_fuzz_seconds=${GESTURE_FUZZ_SECONDS:-10}
started=$SECONDS
passed=0
timings=()

fail() {
    echo >&2
    echo "test.sh: FAILED: $*" >&2
    exit 1
}

# step TITLE FUNCTION: runs one check and notes how long it took.
step() {
    local title=$1 began=$SECONDS
    echo
    echo "==> $title"
    "$2"
    timings+=("$(printf '%6d s  %s' $((SECONDS - began)) "$title")")
}

build() {
    local preset=$1
    cmake --preset "$preset" || fail "configuring $preset"
    cmake --build --preset "$preset" --parallel "$jobs" || fail "building $preset"
}

# run_tests PRESET [LABEL]: ctest's closing line ("100% tests passed, 0 tests failed out of N")
# feeds the total, and is repeated under the label, so each build's results stand apart.
run_tests() {
    local preset=$1 label=${2:-$1} log="build/$1/ctest.log"
    ctest --preset "$preset" --parallel "$jobs" 2>&1 | tee "$log" || return 1
    local count
    count=$(sed -n 's/.*tests failed out of \([0-9][0-9]*\).*/\1/p' "$log" | tail -n 1)
    passed=$((passed + ${count:-0}))
    echo "test.sh: $label: ${count:-0} tests passed"
}

# check_install PRESET ARCH SUFFIX: installs the build into its own install folder, which must
# then hold one library per folder in plugins/ and nothing else, each fit for a host to load.
check_install() {
    local preset=$1 arch=$2 suffix=$3 folder="build/$1/vst"
    rm -rf "$folder"
    cmake --install "build/$preset" --prefix "$folder" >/dev/null || fail "installing $preset"
    local expected installed
    expected=$(for plugin in plugins/*/; do echo "$(basename "$plugin").$suffix"; done | sort)
    installed=$(cd "$folder" && find . -mindepth 1 -printf '%P\n' | sort)
    [[ "$installed" == "$expected" ]] ||
        fail "$folder holds"$'\n'"$installed"$'\n'"instead of the suite's plug-ins:"$'\n'"$expected"
    local library
    for library in "$folder"/*; do
        scripts/check-exports.sh --arch "$arch" "$library" ||
            fail "$library exports or needs the wrong things"
        passed=$((passed + 1))
    done
}

check_formatting() {
    if [[ ! -e .git ]]; then
        echo "not a git checkout: formatting not checked"
        return
    fi
    # CI may check out as another user than the one running this; git then refuses the
    # checkout unless told it is safe, and the check must not pass by listing no file.
    local sources
    sources=$(git -c safe.directory='*' ls-files -- '*.h' '*.cpp') ||
        fail "git cannot list the sources"
    [[ -n "$sources" ]] || fail "git lists no C++ source"
    tr '\n' '\0' <<<"$sources" | xargs -0 clang-format --dry-run -Werror ||
        fail "sources not formatted (run clang-format -i on the files named above)"
}

check_linux() {
    build ci-native
    check_install ci-native native so
    # The installed libraries, as a musician gets them, in two real hosts' plug-in scanners.
    bash tests/x11/scan-with-hosts.sh build/ci-native/vst build/ci-native/scan ||
        fail "Ardour's or Qtractor's scanner refused a plug-in (see above)"
    passed=$((passed + 1))
}

check_native_tests() {
    build sanitize
    run_tests sanitize || fail "native tests under the sanitizers (see the output above)"
}

# windows_tests PRESET ARCH LABEL: the build's tests under Wine of that architecture.
windows_tests() {
    local preset=$1 arch=$2 label=$3
    # Made, and Wine's services started, before ctest starts the tests side by side.
    scripts/wine-run --arch "$arch" --build-dir "build/$preset" --init ||
        fail "starting $label Wine"
    local status=0
    run_tests "$preset" "$label" || status=$?
    scripts/wine-run --arch "$arch" --build-dir "build/$preset" --wait || true
    [[ $status -eq 0 ]] || fail "$label tests (see the output above)"
}

check_win64() {
    build ci-win64
    windows_tests ci-win64 win64 "win64 under 64-bit Wine"
    check_install ci-win64 win64 dll
}

# After win64: its behaviour table is what the 32-bit build's must equal.
check_win32() {
    build ci-win32
    windows_tests ci-win32 win32 "win32 under 32-bit Wine"
    check_install ci-win32 win32 dll
}

check_packages() {
    QUORVEL_JOBS=$jobs bash scripts/package.sh || fail "building the packages"
    bash tests/packages/check-zips.sh || fail "the Windows zips (see above)"
    passed=$((passed + 1))
    bash tests/packages/check-deb.sh || fail "the Debian packages (see above)"
    passed=$((passed + 1))
}

check_races() {
    build tsan
    run_tests tsan || fail "race test under ThreadSanitizer (see the output above)"
}

check_fuzzing() {
    bash scripts/fuzz.sh "$fuzz_seconds" "$gesture_fuzz_seconds" ||
        fail "fuzzing found a fault (see above)"
    # Each plug-in, and each editor.
    passed=$((passed + $(find plugins -mindepth 1 -maxdepth 1 -type d | wc -l) +
        $(find plugins -mindepth 2 -maxdepth 2 -name '*Editor.cpp' | wc -l)))
}

bash scripts/setup.sh all || fail "the build machine is missing packages (see above)"

step "formatting of our C++ sources" check_formatting
step "linux: the plug-ins alone, warnings as errors, without the test libraries; install; scanners" \
    check_linux
step "native tests under AddressSanitizer and UndefinedBehaviorSanitizer" check_native_tests
step "win64: build, tests under Wine, install" check_win64
step "win32: build, tests under 32-bit Wine, install" check_win32
step "packages: built, checked by lintian, installed in a fresh Debian 12, zips under Wine" \
    check_packages
step "races: automation against processing on every plug-in under ThreadSanitizer" check_races
step "fuzzing: every plug-in for $fuzz_seconds s, every editor for $gesture_fuzz_seconds s" \
    check_fuzzing

echo
printf '%s\n' "${timings[@]}"
echo "Every target built and tested, and the hardening checks passed, in $((SECONDS - started)) s."
echo "test.sh: $passed passed, 0 failed"
