// The editors built into the tools, on the software backend: opening an editor with its first
// paint (and closing it), and an idle with nothing changed, which draws nothing. Each has its
// floor beside it: a bare window of the editor's size filled once, the least a first paint can
// cost, and an idle of the same editor while closed, the cost of reaching it at all. Run by hand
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

constexpr const char* kFloorClass = "QuorvelBenchFloor";

// One window of the editor's size, its whole area filled in one brush, and nothing else.
void paintFloor(benchmark::State& state, EffectFactory create) {
    EffectRecord* record = runMain(quietHost, create);
    EditorSize* size = nullptr;
    if (record == nullptr || dispatch(record, 13, &size) == 0 || size == nullptr) {
        state.SkipWithError("no editor size");
        if (record != nullptr) dispatch(record, 1);
        return;
    }
    const gui::Box area{0, 0, size->right - size->left, size->bottom - size->top};
    dispatch(record, 1);
    gui::registerWindowClass(kFloorClass);
    gui::Brush brush = gui::createBrush({200, 200, 200});
    for (auto _ : state) {
        gui::Window window =
            gui::createChildWindow(kFloorClass, &parentWindow, area.right, area.bottom, nullptr);
        gui::Surface surface = gui::acquireWindowSurface(window);
        gui::fillRect(surface, area, brush);
        gui::releaseWindowSurface(window, surface);
        gui::destroyWindow(window);
    }
    gui::deleteBrush(brush);
    gui::unregisterWindowClass(kFloorClass);
}

void idleWhileClosed(benchmark::State& state, EffectFactory create) {
    EffectRecord* record = runMain(quietHost, create);
    if (record == nullptr) {
        state.SkipWithError("no plug-in");
        return;
    }
    for (auto _ : state)
        dispatch(record, 19);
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
        benchmark::RegisterBenchmark((std::string("editor/paint-floor/") + editor.name).c_str(),
                                     paintFloor, editor.create);
        benchmark::RegisterBenchmark((std::string("editor/idle-clean/") + editor.name).c_str(),
                                     idleWithNothingChanged, editor.create);
        benchmark::RegisterBenchmark((std::string("editor/idle-closed/") + editor.name).c_str(),
                                     idleWhileClosed, editor.create);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
