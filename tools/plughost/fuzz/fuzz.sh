#!/usr/bin/env bash
# Builds the MIDI file reader's libFuzzer target (the fuzz preset: clang, AddressSanitizer,
# UndefinedBehaviorSanitizer) and fuzzes it for SECONDS (default 10), seeded with
# examples/demo.mid, the small files of every kind in corpus/ (make_corpus.py writes them) and
# the kept crash inputs in regressions/. New inputs go to build/fuzz/corpus/midi-reader, never
# into the repository. On a fault it prints the input's path and fails; the input replays with
#   build/fuzz/bin/midi_file_fuzzer <input>
# and, once fixed, is kept under tools/plughost/fuzz/regressions/.
#
#   tools/plughost/fuzz/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../../.."

seconds=${1:-10}
[[ "$seconds" =~ ^[0-9]+$ ]] || {
    echo "usage: tools/plughost/fuzz/fuzz.sh [SECONDS]" >&2
    exit 2
}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target midi_file_fuzzer

here=tools/plughost/fuzz
scratch=build/fuzz/corpus/midi-reader
artifacts=build/fuzz/artifacts/midi-reader
rm -rf "$artifacts"
mkdir -p "$scratch" "$artifacts"
cp examples/demo.mid "$scratch/demo.mid"
seeds=("$here/corpus")
[[ -d $here/regressions ]] && seeds+=("$here/regressions")

echo "==> fuzzing the MIDI file reader for $seconds s"
# A reader that holds no more than an event per track needs little memory: a file that makes it
# allocate much (a length taken on trust) is a fault, and so is one that keeps it busy.
if build/fuzz/bin/midi_file_fuzzer -max_total_time="$seconds" -timeout=5 -rss_limit_mb=512 \
    -malloc_limit_mb=64 -dict="$here/midi.dict" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$scratch" "${seeds[@]}" >"$artifacts/log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^stat::average_exec_per_sec' "$artifacts/log" |
        sed 's/^stat::/    /'
else
    tail -n 40 "$artifacts/log"
    for input in "$artifacts"/*; do
        [[ "$input" == "$artifacts/log" ]] || echo "fuzz.sh: the MIDI file reader failed on $input" >&2
    done
    exit 1
fi
