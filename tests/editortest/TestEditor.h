// The editor of the editortest plug-in: the test scene of the editor core (shapes, lines, text,
// an opaque and a keyed picture, a level bar that follows parameter 0, and a tracker that
// follows a press). Parameter changes from any thread only store values and flags; the bar
// takes them on the user-interface thread at the next idle.
#pragma once

#include "tests/editortest/EditorTestEffect.h"
#include "widgets/GuiEditor.h"

#include <array>
#include <atomic>

namespace quorvel {

namespace editortest {
class ScenePart;
}

class TestEditor : public GuiEditor {
public:
    explicit TestEditor(EditorTestEffect* effect);
    ~TestEditor() override;

    // Builds the frame and the scene from the current parameter values; 0 when no frame can be
    // made.
    IntPtr open(void* parentWindow) override;
    void close() override;
    // Any thread: stores the value and asks for a refresh.
    void parameterChanged(std::int32_t index, float value) override;
    // User-interface thread: moves the level bar to the stored values.
    void refresh() override;

private:
    void build();

    EditorTestEffect* testEffect;
    std::array<std::atomic<float>, 2> values{};
    std::atomic<bool> valuesChanged{false};
    editortest::ScenePart* levelBar = nullptr;
};

} // namespace quorvel
