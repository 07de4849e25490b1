// The editors built into the tools, on the software backend: opening an editor with its first
// paint (and closing it), and an idle with nothing changed, which draws nothing. Run by hand
// (see BENCHMARKS.md).
#include "platform/Gui.h"
#include "tools/editors/BuiltInEditors.h"

#include <benchmark/benchmark.h>

#include <string>

namespace quorvel::bench {
namespace {

IntPtr QUORVEL_CALL quietHost(EffectRecord*, std::int32_t opcode, std::int32_t, IntPtr, void*,
                              float) {
    return opcode == 1 ? 2400 : 0;
}

int parentWindow = 0;

IntPtr dispatch(EffectRecord* record, std::int32_t opcode, void* pointer = nullptr) {
    return record->dispatchEntry(record, opcode, 0, 0, pointer, 0.0f);
}

void openAndPaint(benchmark::State& state, EffectFactory create) {
    EffectRecord* record = runMain(quietHost, create);
    if (record == nullptr) {
        state.SkipWithError("no plug-in");
        return;
    }
    for (auto _ : state) {
        dispatch(record, 14, &parentWindow);
        gui::dispatchPendingPaint();
        dispatch(record, 15);
    }
    dispatch(record, 1);
}

void idleWithNothingChanged(benchmark::State& state, EffectFactory create) {
    EffectRecord* record = runMain(quietHost, create);
    if (record == nullptr) {
        state.SkipWithError("no plug-in");
        return;
    }
    dispatch(record, 14, &parentWindow);
    gui::dispatchPendingPaint();
    dispatch(record, 19);
    for (auto _ : state)
        dispatch(record, 19);
    dispatch(record, 15);
    dispatch(record, 1);
}

} // namespace
} // namespace quorvel::bench

int main(int argc, char** argv) {
    using namespace quorvel::bench;
    for (const quorvel::tools::BuiltInEditor& editor : quorvel::tools::builtInEditors()) {
        benchmark::RegisterBenchmark((std::string("editor/open-and-paint/") + editor.name).c_str(),
                                     openAndPaint, editor.create);
        benchmark::RegisterBenchmark((std::string("editor/idle-clean/") + editor.name).c_str(),
                                     idleWithNothingChanged, editor.create);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
