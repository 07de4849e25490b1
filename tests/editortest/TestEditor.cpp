#include "tests/editortest/TestEditor.h"

#include "tests/editortest/ScenePart.h"
#include "tests/editortest/TestScene.h"
#include "widgets/Picture.h"
#include "widgets/WindowFrame.h"

#include <new>

namespace quorvel {

using editortest::Part;
using editortest::ScenePart;

TestEditor::TestEditor(EditorTestEffect* effect) : GuiEditor(effect), testEffect(effect) {
    setEditorSize(editortest::kEditorWidth, editortest::kEditorHeight);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i].store(effect->parameterValue(static_cast<std::int32_t>(i)),
                        std::memory_order_relaxed);
}

TestEditor::~TestEditor() {
    close();
}

IntPtr TestEditor::open(void* parentWindow) {
    close();
    GuiEditor::open(parentWindow);
    frame = new (std::nothrow) WindowFrame(
        {0, 0, editortest::kEditorWidth, editortest::kEditorHeight}, parentWindow, this);
    if (frame == nullptr) return 0;
    ++testEffect->report().opens;
    build();
    return openAnswer(parentWindow);
}

void TestEditor::build() {
    editortest::EditorTestReport& report = testEffect->report();
    // The editor drops its own reference once the parts hold theirs.
    Picture* opaque = new (std::nothrow) Picture(editortest::kPalettePicture8);
    Picture* keyed = new (std::nothrow) Picture(editortest::kPalettePicture4);
    for (std::int32_t i = 0; i < editortest::kPartCount; ++i) {
        const auto part = static_cast<Part>(i);
        Picture* picture = part == Part::opaquePicture  ? opaque
                           : part == Part::keyedPicture ? keyed
                                                        : nullptr;
        auto* widget = new (std::nothrow) ScenePart(part, report, picture);
        if (widget == nullptr) continue;
        if (!frame->addWidget(widget)) {
            widget->release();
            continue;
        }
        if (part == Part::level) levelBar = widget;
    }
    if (opaque != nullptr) opaque->release();
    if (keyed != nullptr) keyed->release();
    if (levelBar != nullptr)
        levelBar->setLevel(testEffect->parameterValue(0), testEffect->parameterValue(1));
}

void TestEditor::close() {
    levelBar = nullptr;
    destroyFrame();
}

void TestEditor::parameterChanged(std::int32_t index, float value) {
    if (index >= 0 && index < static_cast<std::int32_t>(values.size())) {
        values[static_cast<std::size_t>(index)].store(value, std::memory_order_relaxed);
        valuesChanged.store(true, std::memory_order_relaxed);
    }
    requestRefresh();
}

void TestEditor::refresh() {
    if (!valuesChanged.exchange(false, std::memory_order_relaxed) || levelBar == nullptr) return;
    levelBar->setLevel(values[0].load(std::memory_order_relaxed),
                       values[1].load(std::memory_order_relaxed));
}

} // namespace quorvel
