#!/usr/bin/env bash
# Builds the libFuzzer target (the fuzz preset: clang, AddressSanitizer, UndefinedBehavior-
# Sanitizer) and fuzzes each plug-in for SECONDS (default 10), seeded from the corpus in
# tests/fuzz/, as many plug-ins at once as QUORVEL_JOBS says (default: one per processor). New inputs go to build/fuzz/corpus/<plug-in>, never into the
# repository. On a crash it prints the input's path and fails; the input replays with
#   build/fuzz/bin/effect_fuzzer <input>
# and, once fixed, is kept under tests/fuzz/regressions/<plug-in>/ as a regression test.
#
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${1:-10}
[[ "$seconds" =~ ^[0-9]+$ ]] || {
    echo "usage: scripts/fuzz.sh [SECONDS]" >&2
    exit 2
}

# In the order of byte 0 of an input (tests/fuzz/EffectFuzzer.cpp).
plugins=(scalomir brenlit valdrin sorvane kelvost marquil tavrune lunfeth gavorn pellix)

jobs=${QUORVEL_JOBS:-$(nproc)}

cmake --preset fuzz
cmake --build --preset fuzz --parallel "$jobs"

fuzzer=build/fuzz/bin/effect_fuzzer

# fuzz INDEX: one plug-in for the given time; its log and any crashing input go to its
# artifacts folder, its exit status to the file status there.
fuzz() {
    local index=$1 name=${plugins[$1]}
    local scratch=build/fuzz/corpus/$name artifacts=build/fuzz/artifacts/$name
    local seeds=(tests/fuzz/corpus/"$name")
    [[ -d tests/fuzz/regressions/$name ]] && seeds+=(tests/fuzz/regressions/"$name")
    # The first folder receives the new inputs; the seed folders are only read. With a custom
    # mutator libFuzzer turns length control off unless asked; it keeps inputs short at first.
    local status=0
    QUORVEL_FUZZ_PLUGIN=$index "$fuzzer" -max_total_time="$seconds" -len_control=100 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "$scratch" "${seeds[@]}" \
        >"$artifacts/log" 2>&1 || status=$?
    echo "$status" >"$artifacts/status"
}

# One fuzzer per processor at a time: each runs on a single thread.
for index in "${!plugins[@]}"; do
    name=${plugins[$index]}
    rm -rf "build/fuzz/artifacts/$name"
    mkdir -p "build/fuzz/corpus/$name" "build/fuzz/artifacts/$name"
    while [[ $(jobs -rp | wc -l) -ge $jobs ]]; do
        wait -n || true
    done
    echo "==> fuzzing $name for $seconds s"
    fuzz "$index" &
done
wait

failed=()
for name in "${plugins[@]}"; do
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
echo "fuzz.sh: ${#plugins[@]} plug-ins fuzzed for $seconds s each, no crash"
