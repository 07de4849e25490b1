// Real pointer gestures on an editor under Wine, played through xdotool from a second thread
// while this one dispatches messages (an editor's tracking loop runs inside a press on this
// thread): a drag with the left button, and a number typed into a field.
#pragma once

#include "widgets/Geometry.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace quorvel::wine {

// A point of a window's client area on the screen.
POINT screenPoint(HWND window, std::int32_t x, std::int32_t y);

struct DragMove {
    POINT to;                           // on the screen
    std::function<bool()> reached = {}; // the editor followed: waited for before the next step
    const char* failure = "the editor never followed the move";
};

struct RealDrag {
    POINT from;                         // on the screen
    std::function<bool()> pressed = {}; // the press was taken: waited for before the first move
    std::vector<DragMove> moves = {};
    std::function<bool()> settled = {}; // pumped for after the release (the end edit, say)
};

// The pointer to from, a press (after Wine's cached button state has lapsed, WINE.md), each move
// in turn, a release, the button seen up, and settled. Empty conditions are not waited for.
// Answers "" when every step happened, else what did not; the button is let go in any case.
std::string playRealDrag(const RealDrag& drag);

// A real click into field (client coordinates of window), the button held until the edit field
// opens (the field looks at the button when the press arrives). Answers the edit field, or null
// with the reason in failure.
HWND clickIntoField(HWND window, const Rect& field, std::string& failure);
// The X keyboard focus to the host window, a click into field, then text typed with real keys
// and Enter, which closes the field. Answers "" or what did not happen.
std::string typeIntoField(HWND window, const Rect& field, const std::string& text);

} // namespace quorvel::wine
