// Scripted mouse and key state and the virtual millisecond clock.
#include "platform/soft/SoftObjects.h"

namespace quorvel::gui {

using soft::state;

namespace {

std::size_t keyIndex(Key key) {
    return static_cast<std::size_t>(key);
}

// Applies the next step of a running script.
void advanceScript() {
    soft::InputState& input = state().input;
    input.keyReadsSinceCursor = 0;
    if (input.script.empty()) return;
    const soft::Step step = input.script.front();
    input.script.pop_front();
    input.stepAnswered = false;
    soft::applyStep(step);
}

} // namespace

bool isKeyDown(Key key) {
    soft::InputState& input = state().input;
    if (keyIndex(key) >= soft::kKeyCount) return false;
    if (!input.script.empty() && ++input.keyReadsSinceCursor > soft::kKeyReadsPerStep)
        advanceScript();
    return input.keys[keyIndex(key)];
}

bool buttonsSwapped() {
    return state().input.swapped;
}

Pos cursorPosition() {
    soft::InputState& input = state().input;
    if (input.stepAnswered) advanceScript();
    input.stepAnswered = true;
    input.keyReadsSinceCursor = 0;
    return input.cursor;
}

std::uint32_t doubleClickTime() {
    return state().input.doubleClickTime;
}

std::uint32_t tickCount() {
    return state().input.ticks;
}

void sleepMilliseconds(std::uint32_t milliseconds) {
    state().input.ticks += milliseconds; // unsigned: wraps at 2^32 like the real tick count
}

} // namespace quorvel::gui

namespace quorvel::gui::soft {

void reset() {
    State& current = state();
    current.input = InputState{};
    current.failures = {};
    current.classes.clear();
    current.oleInitialisations = 0;
    current.imageLibraryLoads = 0;
    current.recordingText = false;
    current.glyphsHidden = false;
    current.drawnText.clear();
    resetMenus();
}

void setKeyDown(Key key, bool down) {
    if (keyIndex(key) < kKeyCount) state().input.keys[keyIndex(key)] = down;
}

void setCursorPosition(Pos screen) {
    state().input.cursor = screen;
}
void setButtonsSwapped(bool swapped) {
    state().input.swapped = swapped;
}
void setDoubleClickTime(std::uint32_t milliseconds) {
    state().input.doubleClickTime = milliseconds;
}
void setTickCount(std::uint32_t milliseconds) {
    state().input.ticks = milliseconds;
}

Step press(std::int32_t x, std::int32_t y, Key button) {
    return {.kind = Step::Kind::press, .point = {x, y}, .key = button};
}
Step move(std::int32_t x, std::int32_t y) {
    return {.kind = Step::Kind::move, .point = {x, y}};
}
Step release(Key button) {
    return {.kind = Step::Kind::release, .key = button};
}
Step shift(bool down) {
    return {.kind = Step::Kind::key, .key = Key::shift, .down = down};
}
Step control(bool down) {
    return {.kind = Step::Kind::key, .key = Key::control, .down = down};
}
Step alt(bool down) {
    return {.kind = Step::Kind::key, .key = Key::alt, .down = down};
}
Step hold() {
    return {};
}

void applyStep(const Step& step) {
    InputState& input = state().input;
    const Pos at{input.scriptOrigin.x + step.point.x, input.scriptOrigin.y + step.point.y};
    switch (step.kind) {
    case Step::Kind::press:
        input.cursor = at;
        setKeyDown(step.key, true);
        break;
    case Step::Kind::move:
        input.cursor = at;
        break;
    case Step::Kind::release:
        setKeyDown(step.key, false);
        break;
    case Step::Kind::key:
        setKeyDown(step.key, step.down);
        break;
    case Step::Kind::hold:
        break;
    }
}

namespace {

void start(const std::vector<Step>& steps, Pos origin) {
    InputState& input = state().input;
    input.scriptOrigin = origin;
    input.script.assign(steps.begin(), steps.end());
    input.keyReadsSinceCursor = 0;
    input.stepAnswered = false;
    if (input.script.empty()) return;
    applyStep(input.script.front());
    input.script.pop_front();
}

void finish() {
    InputState& input = state().input;
    while (!input.script.empty()) {
        applyStep(input.script.front());
        input.script.pop_front();
    }
}

} // namespace

void play(const std::vector<Step>& steps) {
    start(steps, {});
}

bool play(Window window, const std::vector<Step>& steps) {
    if (!isLiveWindow(window) || window->destroyedByHost || steps.empty() ||
        steps.front().kind != Step::Kind::press)
        return false;
    start(steps, window->origin);
    deliverPress(window, steps.front().point);
    finish();
    return true;
}

std::size_t stepsLeft() {
    return state().input.script.size();
}

} // namespace quorvel::gui::soft
