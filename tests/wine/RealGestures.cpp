#include "tests/wine/RealGestures.h"

#include "tests/wine/WineSupport.h"

#include <atomic>

namespace quorvel::wine {

namespace {

bool leftButtonUp() {
    return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0;
}

// Nothing to wait for holds at once.
bool waited(const std::function<bool()>& condition) {
    return !condition || waitUntil(condition);
}

} // namespace

POINT screenPoint(HWND window, std::int32_t x, std::int32_t y) {
    RECT screen{};
    GetWindowRect(window, &screen);
    return {screen.left + x, screen.top + y};
}

std::string playRealDrag(const RealDrag& drag) {
    std::string failure = playWhilePumping(
        [&](Steps& step) {
            if (!step(pointerTo(drag.from), "the pointer never reached the press point")) return;
            Sleep(80); // Wine's cached button state lapses (WINE.md)
            if (!step(input("mousedown 1"), "no press") ||
                !step(waited(drag.pressed), "the press was not taken"))
                return;
            for (const DragMove& move : drag.moves)
                if (!step(pointerTo(move.to), "no move") ||
                    !step(waited(move.reached), move.failure))
                    return;
            step(input("mouseup 1"), "no release") &&
                step(waitUntil(leftButtonUp), "the button stayed down");
        },
        "mouseup 1");
    if (failure.empty() && drag.settled && !pumpUntil(drag.settled))
        failure = "nothing settled after the release";
    return failure;
}

HWND clickIntoField(HWND window, const Rect& field, std::string& failure) {
    std::atomic<HWND> edit{nullptr};
    const POINT middle =
        screenPoint(window, (field.left + field.right) / 2, (field.top + field.bottom) / 2);
    failure = playWhilePumping(
        [&](Steps& step) {
            if (!step(pointerTo(middle), "pointer never reached the field")) return;
            Sleep(80);
            step(input("mousedown 1"), "no press") &&
                step(waitUntil([&] {
                         edit = FindWindowExA(window, nullptr, "EDIT", nullptr);
                         return edit.load() != nullptr;
                     }),
                     "no edit field opened") &&
                step(input("mouseup 1"), "no release");
        },
        "mouseup 1");
    return failure.empty() ? edit.load() : nullptr;
}

std::string typeIntoField(HWND window, const Rect& field, const std::string& text) {
    if (!keyboardToHost()) return "no keyboard focus";
    std::string failure;
    HWND edit = clickIntoField(window, field, failure);
    if (edit == nullptr) return failure;
    return playWhilePumping(
        [&](Steps& step) {
            step(input("type " + text), "no typing") && step(input("key Return"), "no Enter") &&
                step(waitUntil([&] { return !IsWindow(edit); }), "Enter did not close the field");
        },
        "keyup Return");
}

} // namespace quorvel::wine
