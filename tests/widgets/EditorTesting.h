// The test plug-in and its editor in-process, as its generated entry builds them, with a host
// that counts idle requests and can act inside them.
#pragma once

#include "host/EffectWithEditor.h"
#include "tests/editortest/TestEditor.h"
#include "tests/editortest/TestScene.h"
#include "tests/widgets/WidgetTesting.h"
#include "widgets/WindowFrame.h"

#include <functional>

namespace quorvel::testing {

using TestPlugin = EffectWithEditor<EditorTestEffect, TestEditor>;

struct TestHost {
    std::int32_t idleRequests = 0;
    std::function<void()> onIdleRequest;
};

inline TestHost* currentHost = nullptr;

inline IntPtr QUORVEL_CALL testHostCallback(EffectRecord*, std::int32_t opcode, std::int32_t,
                                            IntPtr, void*, float) {
    if (opcode == 1) return 2400;
    if (opcode == 3 && currentHost != nullptr) {
        ++currentHost->idleRequests;
        if (currentHost->onIdleRequest) currentHost->onIdleRequest();
    }
    return 0;
}

class EditorTest : public SoftTest {
protected:
    void SetUp() override {
        SoftTest::SetUp();
        currentHost = &host;
        plugin = new TestPlugin(testHostCallback);
    }
    void TearDown() override {
        if (plugin != nullptr) plugin->destroy();
        currentHost = nullptr;
    }

    IntPtr dispatch(std::int32_t opcode, std::int32_t index = 0, IntPtr value = 0,
                    void* pointer = nullptr, float opt = 0.0f) {
        EffectRecord& record = plugin->record();
        return record.dispatchEntry(&record, opcode, index, value, pointer, opt);
    }
    void setParameter(std::int32_t index, float value) {
        EffectRecord& record = plugin->record();
        record.setParameterEntry(&record, index, value);
    }
    TestEditor& editor() { return *static_cast<TestEditor*>(plugin->editorObject()); }
    WindowFrame* frame() { return editor().getFrame(); }
    gui::Window window() { return frame() != nullptr ? frame()->window() : nullptr; }
    editortest::EditorTestReport& report() { return plugin->report(); }
    std::int32_t draws(editortest::Part part) {
        return report().draws[static_cast<std::int32_t>(part)];
    }
    // Opens the editor and gives its window the first paint, which it awaits once made.
    void openAndPaint() {
        ASSERT_EQ(dispatch(14, 0, 0, hostWindow()), 1);
        gui::dispatchPendingPaint();
    }
    const soft::Image& pixels() { return *soft::windowPixels(window()); }

    TestHost host;
    TestPlugin* plugin = nullptr;
};

} // namespace quorvel::testing
