/*
 * Implements the controls test plug-in's editor. open makes a frame in the panel colour at the
 * editor's size, builds one control per table row and counts the opens and the controls added in
 * the effect's report. onValueChange listens to every control: it reads each value through the
 * row's reader, records the event, and passes the value on as the parameter with the same index as
 * the tag. close destroys the frame, and both open and the destructor call it, so each open starts
 * from an empty editor.
 */
#include "tests/controlstest/ControlsTestEditor.h"

#include "controls/ColouredFrame.h"
#include "controls/EntryField.h"
#include "controls/ValueDisplay.h"
#include "tests/controlstest/ControlList.h"
#include "widgets/Picture.h"

#include <new>

namespace quorvel {

using controlstest::ControlEvent;

ControlsTestEditor::ControlsTestEditor(ControlsTestEffect* effect)
    : GuiEditor(effect), testEffect(effect) {
    setEditorSize(controlstest::kEditorWidth, controlstest::kEditorHeight);
}

ControlsTestEditor::~ControlsTestEditor() {
    close();
}

IntPtr ControlsTestEditor::open(void* parentWindow) {
    // Closing first means a second open without a close does not leave the earlier frame alive.
    close();
    GuiEditor::open(parentWindow);
    frame = new (std::nothrow)
        ColouredFrame({0, 0, controlstest::kEditorWidth, controlstest::kEditorHeight}, parentWindow,
                      this, controlstest::kPanelColour);
    // When no frame is made, 0 is returned and the open is neither counted nor built.
    if (frame == nullptr) return 0;
    ++testEffect->report().opens;
    build();
    return 1;
}

void ControlsTestEditor::build() {
    // The editor drops its own references once the controls hold theirs.
    Picture* handle = new (std::nothrow) Picture(controlstest::kHandlePicture);
    Picture* track = new (std::nothrow) Picture(controlstest::kTrackPicture);
    const controlstest::ControlSetup setup{this, handle, track};
    std::int32_t added = 0;
    for (const controlstest::ControlRow& row : controlstest::controlRows()) {
        ValueWidget* control = row.make(setup, row);
        if (control == nullptr) continue;
        // A control the frame refuses is released and not counted.
        if (!frame->addWidget(control)) {
            control->release();
            continue;
        }
        ++added;
    }
    // The report counts only controls that are in the frame, not the rows of the table.
    testEffect->report().controls = added;
    if (handle != nullptr) handle->release();
    if (track != nullptr) track->release();
}

ValueWidget* ControlsTestEditor::findControl(std::int32_t tag) const {
    if (frame == nullptr) return nullptr;
    for (std::int32_t i = 0; i < frame->widgetCount(); ++i) {
        // Every widget in this frame came from a table factory, which returns a ValueWidget.
        auto* control = static_cast<ValueWidget*>(frame->widgetAt(i));
        if (control->getTag() == tag) return control;
    }
    return nullptr;
}

void ControlsTestEditor::close() {
    destroyFrame();
}

void ControlsTestEditor::onValueChange(PaintContext* context, ValueWidget* control) {
    if (control == nullptr) return;
    const std::int32_t tag = control->getTag();
    const controlstest::ControlRow* row = controlstest::rowOfTag(tag);
    const float value =
        row != nullptr && row->read != nullptr ? row->read(*control, tag) : control->getValue();
    // The last field records whether a paint context came with the change, as 1 or 0.
    testEffect->recordEvent({ControlEvent::change, tag, value, context != nullptr ? 1 : 0});
    // The tag serves as the parameter index, one parameter per tag.
    testEffect->applyParameterAndNotify(tag, value);
    if (tag == controlstest::kEntry) {
        auto* entry = static_cast<EntryField*>(control);
        char* text = testEffect->report().entryText;
        // The entry writes straight into the report's buffer, bounded by its size.
        entry->getText(text, sizeof testEffect->report().entryText);
        // The display beside it shows the number the entry gave, as an editor's read-out does.
        if (auto* display = static_cast<ValueDisplay*>(findControl(controlstest::kDisplay)))
            display->setValue(value);
    }
}

} // namespace quorvel
