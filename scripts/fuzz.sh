#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, AddressSanitizer, UndefinedBehavior-
# Sanitizer) and fuzzes each plug-in for SECONDS (default 10) and each editor for
# GESTURE_SECONDS (default SECONDS), seeded from the corpora in tests/fuzz/ and
# tests/fuzz/gestures/, as many at once as QUORVEL_JOBS says (default: one per processor). New
# inputs go to build/fuzz/corpus/<name>, never into the repository. On a fault it prints the
# input's path and fails; the input replays with
#   build/fuzz/bin/effect_fuzzer <input>     a plug-in's
#   build/fuzz/bin/gesture_fuzzer <input>    an editor's (QUORVEL_FUZZ_TRACE=1 shows its steps)
# and, once fixed, is kept under tests/fuzz/regressions/<plug-in>/ or
# tests/fuzz/gestures/regressions/<editor>/ as a regression test.
#
#   scripts/fuzz.sh [SECONDS [GESTURE_SECONDS]]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${1:-10}
gesture_seconds=${2:-$seconds}
[[ "$seconds" =~ ^[0-9]+$ && "$gesture_seconds" =~ ^[0-9]+$ ]] || {
    echo "usage: scripts/fuzz.sh [SECONDS [GESTURE_SECONDS]]" >&2
    exit 2
}

# In the order of byte 0 of an input (tests/fuzz/EffectFuzzer.cpp).
plugins=(scalomir brenlit valdrin sorvane kelvost marquil tavrune lunfeth gavorn pellix)
# In the order of byte 0 of a gesture script (tests/fuzz/gestures/GestureSession.h).
editors=(scalomir brenlit valdrin sorvane kelvost marquil tavrune lunfeth gavorn)

jobs=${QUORVEL_JOBS:-$(nproc)}

cmake --preset fuzz
cmake --build --preset fuzz --parallel "$jobs"

# fuzz KIND INDEX NAME TIME: one plug-in (KIND effect) or editor (KIND gesture) for the given
# time; its log and any crashing input go to its artifacts folder, its exit status to the file
# status there.
fuzz() {
    local kind=$1 index=$2 name=$3 time=$4
    local fuzzer=build/fuzz/bin/${kind}_fuzzer selector=QUORVEL_FUZZ_PLUGIN root=tests/fuzz
    if [[ $kind == gesture ]]; then
        selector=QUORVEL_FUZZ_EDITOR
        root=tests/fuzz/gestures
        name=gestures-$name
    fi
    local scratch=build/fuzz/corpus/$name artifacts=build/fuzz/artifacts/$name
    local seeds=("$root/corpus/${name#gestures-}")
    [[ -d $root/regressions/${name#gestures-} ]] && seeds+=("$root/regressions/${name#gestures-}")
    # The first folder receives the new inputs; the seed folders are only read. With a custom
    # mutator libFuzzer turns length control off unless asked; it keeps inputs short at first.
    local status=0
    env "$selector=$index" "$fuzzer" -max_total_time="$time" -len_control=100 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "$scratch" "${seeds[@]}" \
        >"$artifacts/log" 2>&1 || status=$?
    echo "$status" >"$artifacts/status"
}

# start KIND INDEX NAME TIME: one fuzzer per processor at a time, each on a single thread.
start() {
    local name=$3
    [[ $1 == gesture ]] && name=gestures-$3
    rm -rf "build/fuzz/artifacts/$name"
    mkdir -p "build/fuzz/corpus/$name" "build/fuzz/artifacts/$name"
    while [[ $(jobs -rp | wc -l) -ge $jobs ]]; do
        wait -n || true
    done
    echo "==> fuzzing $name for $4 s"
    fuzz "$@" &
}

for index in "${!plugins[@]}"; do
    start effect "$index" "${plugins[$index]}" "$seconds"
done
for index in "${!editors[@]}"; do
    start gesture "$index" "${editors[$index]}" "$gesture_seconds"
done
wait

failed=()
for name in "${plugins[@]}" "${editors[@]/#/gestures-}"; do
    artifacts=build/fuzz/artifacts/$name
    echo
    echo "$name:"
    if [[ "$(cat "$artifacts/status" 2>/dev/null)" == 0 ]]; then
        grep -E '^stat::number_of_executed_units|^stat::average_exec_per_sec' "$artifacts/log" |
            sed 's/^stat::/    /'
    else
        tail -n 40 "$artifacts/log"
        for input in "$artifacts"/*; do
            [[ "$input" == "$artifacts/log" || "$input" == "$artifacts/status" ]] && continue
            echo "fuzz.sh: $name crashed on $input" >&2
        done
        failed+=("$name")
    fi
done

bash tools/plughost/fuzz/fuzz.sh "$seconds" || failed+=("the MIDI file reader")
if [[ ${#failed[@]} -gt 0 ]]; then
    echo >&2
    echo "fuzz.sh: FAILED: ${failed[*]} (inputs named above, logs in build/fuzz/artifacts)" >&2
    exit 1
fi
echo
echo "fuzz.sh: ${#plugins[@]} plug-ins fuzzed for $seconds s each and ${#editors[@]} editors for" \
    "$gesture_seconds s each, no fault"
