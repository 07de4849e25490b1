/*
 * Runs a plug-in's editor as an LV2 UI: instantiate finds the UiDescriptorBinding headed by the
 * host's descriptor, and Lv2Ui::create makes a separate effect through runMain with
 * createWithEditor and answerEffect as its host callback. With a ui:parent feature the editor is
 * embedded at once and its child window returned as the widget; without one, show opens it in a
 * frame of its own and hide closes it. Automate requests from the effect become writes to the
 * matching control input port, and port events from the host are set on the effect;
 * applyingHostValue stops those sets from being written back. For the first kMaxControls controls,
 * controlStates records what the host holds, so idle can return a written parameter to the host's
 * stored value once editing ends.
 */
#include "lv2/Lv2Ui.h"

#include "lv2/Features.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace quorvel::lv2 {

namespace {

// Requests this UI sends through dispatch.
constexpr std::int32_t kOpen = 0;
constexpr std::int32_t kClose = 1;
constexpr std::int32_t kEditorRect = 13;
constexpr std::int32_t kEditorOpen = 14;
constexpr std::int32_t kEditorClose = 15;
constexpr std::int32_t kEditorIdle = 19;

// Requests the effect makes of answerEffect.
constexpr std::int32_t kHostAutomate = 0;
constexpr std::int32_t kHostVersion = 1;
constexpr std::int32_t kHostBeginEdit = 43;
constexpr std::int32_t kHostEndEdit = 44;

Lv2Ui* uiOf(LV2UI_Handle handle) {
    return static_cast<Lv2Ui*>(handle);
}

LV2UI_Handle instantiate(const LV2UI_Descriptor* descriptor, const char*, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
    // A null descriptor yields no UI.
    if (descriptor == nullptr) return nullptr;
    // Every descriptor handed out is the head of its binding.
    const auto* binding = reinterpret_cast<const UiDescriptorBinding*>(descriptor);
    return Lv2Ui::create(*binding, write, controller, widget, features);
}

void cleanup(LV2UI_Handle handle) {
    delete uiOf(handle);
}

void portEvent(LV2UI_Handle handle, std::uint32_t port, std::uint32_t size, std::uint32_t format,
               const void* buffer) {
    if (handle != nullptr) uiOf(handle)->portEvent(port, size, format, buffer);
}

int idle(LV2UI_Handle handle) {
    // A null handle answers 1, which the idle interface takes as a closed UI and the show
    // interface as a failure.
    return handle != nullptr ? uiOf(handle)->idle() : 1;
}

int show(LV2UI_Handle handle) {
    return handle != nullptr ? uiOf(handle)->show() : 1;
}

int hide(LV2UI_Handle handle) {
    return handle != nullptr ? uiOf(handle)->hide() : 1;
}

const LV2UI_Idle_Interface kIdleInterface = {idle};
const LV2UI_Show_Interface kShowInterface = {show, hide};

// Only the idle and show interfaces are offered; the host's idle calls are what drive the editor
// and settle written controls.
const void* extensionData(const char* uri) {
    if (uri == nullptr) return nullptr;
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &kIdleInterface;
    if (std::strcmp(uri, LV2_UI__showInterface) == 0) return &kShowInterface;
    return nullptr;
}

} // namespace

void bindUiDescriptor(const PluginDescription& description, EffectFactory createWithEditor,
                      UiDescriptorBinding& binding) {
    binding = {.descriptor = {.URI = nullptr,
                              .instantiate = instantiate,
                              .cleanup = cleanup,
                              .port_event = lv2::portEvent,
                              .extension_data = extensionData},
               .description = &description,
               .createWithEditor = createWithEditor,
               .uri = {}};
    // The plug-in's URI with ":ui" added; snprintf cuts it short if it would overrun uri.
    std::snprintf(binding.uri, sizeof binding.uri, "%s%s:ui", kUriPrefix, description.name);
    binding.descriptor.URI = binding.uri;
}

Lv2Ui* Lv2Ui::create(const UiDescriptorBinding& binding, LV2UI_Write_Function write,
                     LV2UI_Controller controller, LV2UI_Widget* widget,
                     const LV2_Feature* const* features) {
    // A missing parent is nullptr, which open treats as a request for a frame of its own.
    void* parent = featureData(features, LV2_UI__parent);
    if (write == nullptr || widget == nullptr) return nullptr;
    *widget = nullptr;
    // A failed allocation returns nullptr to the host instead of throwing.
    auto* ui = new (std::nothrow) Lv2Ui(*binding.description, write, controller);
    if (ui == nullptr) return nullptr;
    ui->resize = static_cast<const LV2UI_Resize*>(featureData(features, LV2_UI__resize));
    ui->touch = static_cast<const LV2UI_Touch*>(featureData(features, LV2_UI__touch));
    // Deleting after a failed open runs the destructor, which closes whatever effect and frame
    // were made.
    if (!ui->open(binding.createWithEditor, parent, widget)) {
        delete ui;
        return nullptr;
    }
    return ui;
}

Lv2Ui::Lv2Ui(const PluginDescription& description, LV2UI_Write_Function write,
             LV2UI_Controller controller)
    : description(description), layout(portLayout(description)), write(write),
      controller(controller) {}

bool Lv2Ui::open(EffectFactory createWithEditor, void* parent, LV2UI_Widget* widget) {
    // A fresh effect of the UI's own, made with its editor.
    effect = runMain(answerEffect, createWithEditor);
    if (effect == nullptr) return false;
    // Set before kOpen so answerEffect finds this UI during the open call.
    effect->userData = this;
    dispatch(kOpen);
    // Without a parent the editor waits for show.
    if (parent == nullptr) return true;
    embedded = true;
    if (!openEditor(parent)) return false;
    *widget = gui::newestChildHandle(parent);
    return *widget != nullptr;
}

// The editor in the host's window, its size told to the host, or in a frame of its own.
bool Lv2Ui::openEditor(void* parent) {
    EditorSize* size = nullptr;
    // kEditorRect stores a pointer to the effect's rectangle in size; anything but an answer of 1
    // with a rectangle fails.
    if (dispatch(kEditorRect, 0, &size) != 1 || size == nullptr) return false;
    // For example, left 0 and right 400 give a width of 400.
    const int width = size->right - size->left;
    const int height = size->bottom - size->top;
    // A frame is made at the editor's size, and its parent handle replaces the null one passed
    // from show.
    if (!embedded) {
        frame = gui::createFrame(description.label, width, height);
        if (frame == nullptr) return false;
        parent = gui::frameParent(frame);
    }
    editorOpen = dispatch(kEditorOpen, 0, parent) == 1;
    if (!editorOpen) return false;
    // Only an embedded editor reports its size; a frame was already made at that size.
    if (embedded && resize != nullptr && resize->ui_resize != nullptr)
        resize->ui_resize(resize->handle, width, height);
    return true;
}

int Lv2Ui::show() {
    // An embedded or already open editor makes show succeed without doing anything.
    if (embedded || editorOpen) return 0;
    if (openEditor(nullptr)) return 0;
    // Tears down a frame left by an editor that failed to open.
    hide();
    return 1;
}

int Lv2Ui::hide() {
    // The host owns an embedded editor's window, so hide leaves it.
    if (embedded) return 0;
    if (editorOpen) dispatch(kEditorClose);
    editorOpen = false;
    gui::destroyFrame(frame);
    frame = nullptr;
    return 0;
}

Lv2Ui::~Lv2Ui() {
    // Without an effect, open failed before anything was made.
    if (effect == nullptr) return;
    // The editor is closed before its frame goes, and the effect is closed last.
    if (editorOpen) dispatch(kEditorClose);
    gui::destroyFrame(frame);
    dispatch(kClose);
}

IntPtr Lv2Ui::dispatch(std::int32_t opcode, IntPtr value, void* pointer) {
    return effect->dispatchEntry(effect, opcode, 0, value, pointer, 0.0f);
}

IntPtr QUORVEL_CALL Lv2Ui::answerEffect(EffectRecord* effect, std::int32_t opcode,
                                        std::int32_t index, IntPtr, void*, float opt) {
    // Answered before userData is set, so the effect can ask while runMain is still making it.
    if (opcode == kHostVersion) return kInterfaceVersion;
    // Nothing is told before the record is ours.
    Lv2Ui* ui = effect != nullptr ? static_cast<Lv2Ui*>(effect->userData) : nullptr;
    if (ui == nullptr) return 0;
    switch (opcode) {
    case kHostAutomate:
        ui->automated(index, opt);
        return 0;
    case kHostBeginEdit:
    case kHostEndEdit:
        ui->touched(index, opcode == kHostBeginEdit);
        return 1;
    default:
        return 0;
    }
}

void Lv2Ui::automated(std::int32_t index, float effectValue) {
    // Ignored while a host value is being set, so that value is not written back to the host.
    if (applyingHostValue || index < 0 ||
        static_cast<std::size_t>(index) >= description.controls.size())
        return;
    const ControlPort& port = description.controls[static_cast<std::size_t>(index)];
    const float unitValue = limitControl(port, port.toUnit(effectValue));
    // Controls past kMaxControls have no state and every change is written.
    if (static_cast<std::size_t>(index) < kMaxControls) {
        ControlState& state = controlStates[static_cast<std::size_t>(index)];
        // Marks the control for settleWrittenControls on the next idle.
        state.written = true;
        // Many effect values make one port value (a slider between two whole numbers): the
        // host hears only a value it does not hold.
        if (state.hostValue == unitValue) return;
        state.hostValue = unitValue;
    }
    // Format 0 with one float is a plain control value for the port.
    write(controller, layout.firstControlInput + static_cast<std::uint32_t>(index), sizeof(float),
          0, &unitValue);
}

void Lv2Ui::touched(std::int32_t index, bool grabbed) {
    if (index < 0 || static_cast<std::size_t>(index) >= description.controls.size()) return;
    // editing holds off settling while the control is grabbed.
    if (static_cast<std::size_t>(index) < kMaxControls)
        controlStates[static_cast<std::size_t>(index)].editing = grabbed;
    if (touch == nullptr || touch->touch == nullptr) return;
    touch->touch(touch->handle, layout.firstControlInput + static_cast<std::uint32_t>(index),
                 grabbed);
}

void Lv2Ui::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                      const void* buffer) {
    // Only format 0 events of exactly one float are control values.
    if (format != 0 || size != sizeof(float) || buffer == nullptr) return;
    const auto count = static_cast<std::uint32_t>(description.controls.size());
    // index stays at count when the port is neither a control input nor a reported output.
    std::uint32_t index = count;
    if (port >= layout.firstControlInput && port < layout.firstControlInput + count)
        index = port - layout.firstControlInput;
    else if (description.reportsParameters && port >= layout.firstControlOutput &&
             port < layout.firstControlOutput + count)
        index = port - layout.firstControlOutput;
    if (index == count) return;
    float unitValue = 0.0f;
    std::memcpy(&unitValue, buffer, sizeof unitValue);
    // The plug-in keeps its setting on NaN; so does the editor, which shows that setting.
    if (std::isnan(unitValue)) return;
    const ControlPort& control = description.controls[index];
    const auto parameter = static_cast<std::int32_t>(index);
    const float wanted = limitControl(control, unitValue);
    if (index < kMaxControls) {
        // What the plug-in reports need not be what its input holds: the next write goes.
        const bool input = port < layout.firstControlInput + count;
        // A NaN host value also makes settleWrittenControls leave the control alone.
        controlStates[index].hostValue = input ? wanted : std::numeric_limits<float>::quiet_NaN();
    }
    // Hosts send back what the UI wrote, and every default at the start: where the effect already
    // shows that setting, its own value (a slider's exact position) stays.
    if (limitControl(control, control.toUnit(effect->getParameterEntry(effect, parameter))) ==
        wanted)
        return;
    // automated sees this flag if the set raises an automate request.
    applyingHostValue = true;
    effect->setParameterEntry(effect, parameter, control.toEffect(wanted));
    applyingHostValue = false;
}

// A drag leaves a slider where the pointer let go and a key where its step ends, while the host
// stores the port value, which the plug-in turns into its own: Marquil's channel 4 is the
// middle of its sixteenth, not the editor's 3/15.
void Lv2Ui::settleWrittenControls() {
    // Only controls with a state entry can be settled.
    const std::size_t count = std::min(description.controls.size(), kMaxControls);
    for (std::size_t index = 0; index < count; ++index) {
        ControlState& state = controlStates[index];
        // written is cleared so each write settles once, and only after the control is let go.
        if (!state.written || state.editing) continue;
        state.written = false;
        if (std::isnan(state.hostValue)) continue;
        const auto parameter = static_cast<std::int32_t>(index);
        const float stored = description.controls[index].toEffect(state.hostValue);
        // An exact match needs no set, so a settled value is set only once.
        if (effect->getParameterEntry(effect, parameter) == stored) continue;
        applyingHostValue = true;
        effect->setParameterEntry(effect, parameter, stored);
        applyingHostValue = false;
    }
}

int Lv2Ui::idle() {
    // A closed frame hides the editor, and 1 tells the host the UI has closed.
    if (frame != nullptr && gui::frameCloseRequested(frame)) {
        hide();
        return 1;
    }
    // Settled before the editor's idle, so it redraws the value the host stores.
    settleWrittenControls();
    if (editorOpen) dispatch(kEditorIdle);
    return 0;
}

} // namespace quorvel::lv2
