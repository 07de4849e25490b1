#include "widgets/GuiEditor.h"

#include "platform/Gui.h"
#include "widgets/WindowFrame.h"

#include <algorithm>
#include <atomic>

namespace quorvel {

namespace {

std::atomic<std::int32_t> moduleDragMode{0};

// The tick count wraps every 49.7 days; comparing by difference keeps the pacing right across
// the wrap, where a plain comparison would hold idle back until the count came round again.
bool isBefore(std::uint32_t tick, std::uint32_t reference) {
    return static_cast<std::int32_t>(tick - reference) < 0;
}

constexpr std::uint32_t kSleep = 4;
constexpr std::uint32_t kIdleInterval = 100;
constexpr std::uint32_t kIdleEarly = 50;

std::int16_t toEdge(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, 0, INT16_MAX));
}

} // namespace

std::int32_t dragMode() {
    return moduleDragMode.load(std::memory_order_relaxed);
}

GuiEditor::GuiEditor(EffectBaseV2* effect)
    : EditorBase(effect), nextIdleTime(gui::tickCount()), oleInitialised(gui::initialiseOle()) {}

GuiEditor::~GuiEditor() {
    destroyFrame();
    if (oleInitialised) gui::releaseOle();
}

IntPtr GuiEditor::getSize(EditorSize** place) {
    if (place == nullptr) return 0;
    *place = &size;
    return 1;
}

IntPtr GuiEditor::open(void* parentWindow) {
    requestRefresh();
    hostWindow = parentWindow;
    return 0;
}

void GuiEditor::idle() {
    if (inIdle) return;
    if (takeRefreshRequest()) refresh();
    if (frame != nullptr) frame->idle();
}

IntPtr GuiEditor::keyDown(KeyRecord& key) {
    return frame != nullptr ? frame->keyDown(key) : -1;
}

IntPtr GuiEditor::keyUp(KeyRecord& key) {
    return frame != nullptr ? frame->keyUp(key) : -1;
}

IntPtr GuiEditor::setDragMode(IntPtr mode) {
    moduleDragMode.store(static_cast<std::int32_t>(mode), std::memory_order_relaxed);
    return 1;
}

void GuiEditor::parameterChanged(std::int32_t, float) {
    requestRefresh();
}

void GuiEditor::runIdle() {
    std::uint32_t now = gui::tickCount();
    if (isBefore(now, nextIdleTime)) {
        gui::sleepMilliseconds(kSleep);
        now += kSleep;
        if (isBefore(now, nextIdleTime - kIdleEarly)) return;
    }
    idle();
    gui::dispatchPendingPaint();
    nextIdleTime = now + kIdleInterval;
    inIdle = true;
    if (effect() != nullptr) effect()->hostIdle();
    inIdle = false;
}

void GuiEditor::setEditorSize(std::int32_t width, std::int32_t height) {
    size = {0, 0, toEdge(height), toEdge(width)};
}

IntPtr GuiEditor::openAnswer(void* parentWindow) {
    if (parentWindow == nullptr || (frame != nullptr && frame->window() != nullptr)) return 1;
    close();
    return 0;
}

void GuiEditor::destroyFrame() {
    delete frame;
    frame = nullptr;
}

} // namespace quorvel
