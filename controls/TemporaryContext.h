// The context a control was handed, or, when it was handed none, one made for the moment over
// the frame's window and given back when this goes. User-interface thread only.
#pragma once

#include "widgets/PaintContext.h"
#include "widgets/WindowFrame.h"

#include <optional>

namespace quorvel {

class TemporaryContext {
public:
    // Makes a context only when given is null and needed is true; without a window (or when its
    // surface cannot be had) the made context draws nothing.
    TemporaryContext(WindowFrame* frame, PaintContext* given, bool needed = true) : given(given) {
        if (given != nullptr || !needed || frame == nullptr) return;
        window = frame->window();
        surface = window != nullptr ? gui::acquireWindowSurface(window) : nullptr;
        made.emplace(frame, surface, window);
    }
    ~TemporaryContext() {
        made.reset();
        if (surface != nullptr) gui::releaseWindowSurface(window, surface);
    }
    TemporaryContext(const TemporaryContext&) = delete;
    TemporaryContext& operator=(const TemporaryContext&) = delete;

    // The given context, the made one, or null.
    PaintContext* get() { return given != nullptr ? given : made ? &*made : nullptr; }

private:
    PaintContext* given;
    gui::Window window = nullptr;
    gui::Surface surface = nullptr;
    std::optional<PaintContext> made;
};

} // namespace quorvel
