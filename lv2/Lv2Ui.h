// One plug-in's editor behind the LV2 UI interface, embedded in the host's X window (or, for a
// host that embeds nothing, shown in a frame of its own). The UI makes a private effect with its
// editor through the plug-in's VST 2 main path and never touches the processing instance: what
// the editor tells its host (automation, the begin and end of an edit) becomes port writes and
// touches, and the port values the host sends are set on the private effect, which the editor
// shows at its next idle.
#pragma once

#include "host/Abi.h"
#include "host/PluginMain.h"
#include "lv2/PluginDescription.h"
#include "platform/Gui.h"

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <array>
#include <cstddef>
#include <limits>

namespace quorvel::lv2 {

// The descriptor a UI library hands out, with what it was made from.
struct UiDescriptorBinding {
    LV2UI_Descriptor descriptor;
    const PluginDescription* description;
    EffectFactory createWithEditor;
    char uri[80];
};

// Fills binding with the UI descriptor of a plug-in, whose URI is uiUri(description).
void bindUiDescriptor(const PluginDescription& description, EffectFactory createWithEditor,
                      UiDescriptorBinding& binding);

class Lv2Ui {
public:
    // User-interface thread, as every operation here. With ui:parent the editor opens in it at
    // once; without, it waits for show. nullptr when the effect cannot be made or its editor
    // does not open.
    static Lv2Ui* create(const UiDescriptorBinding& binding, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features);
    ~Lv2Ui();
    Lv2Ui(const Lv2Ui&) = delete;
    Lv2Ui& operator=(const Lv2Ui&) = delete;

    // A control port's value in its units (inputs, and the outputs the effect reports on).
    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                   const void* buffer);
    // The editor's idle, which also reads its window's events; 0 while the UI stays open, 1
    // once the user closed the frame show made.
    int idle();
    // For hosts that embed nothing: the editor in a frame of its own, and away again. Nothing
    // for a UI embedded in ui:parent. 0 on success.
    int show();
    int hide();

private:
    Lv2Ui(const PluginDescription& description, LV2UI_Write_Function write,
          LV2UI_Controller controller);
    bool open(EffectFactory createWithEditor, void* parent, LV2UI_Widget* widget);
    bool openEditor(void* parent);
    static IntPtr QUORVEL_CALL answerEffect(EffectRecord* effect, std::int32_t opcode,
                                            std::int32_t index, IntPtr value, void* pointer,
                                            float opt);
    void automated(std::int32_t index, float effectValue);
    void touched(std::int32_t index, bool grabbed);
    // The effect takes the value the host stores for each control written outside a gesture or
    // whose gesture ended, so that the editor shows what the plug-in holds.
    void settleWrittenControls();
    IntPtr dispatch(std::int32_t opcode, IntPtr value = 0, void* pointer = nullptr);

    const PluginDescription& description;
    const PortLayout layout;
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Resize* resize = nullptr;
    const LV2UI_Touch* touch = nullptr;
    EffectRecord* effect = nullptr;
    bool editorOpen = false;
    bool embedded = false;
    gui::Frame frame = nullptr;
    // Set while a value from the host is applied, so that nothing the effect says about it
    // goes back to the host as a write of its own.
    bool applyingHostValue = false;

    static constexpr std::size_t kMaxControls = 32;
    struct ControlState {
        // What the host holds on the control input, in the port's units; NaN while unknown.
        float hostValue = std::numeric_limits<float>::quiet_NaN();
        bool editing = false; // between the editor's begin and end of a gesture
        bool written = false; // written since the effect last took the stored value
    };
    std::array<ControlState, kMaxControls> controlStates{};
};

} // namespace quorvel::lv2
