#include "widgets/MemoryPaintContext.h"

#include "widgets/WindowFrame.h"

namespace quorvel {

namespace {

// The surface of the frame's window, for as long as a compatible one is being made.
class ReferenceSurface {
public:
    explicit ReferenceSurface(const WindowFrame* frame)
        : window(frame != nullptr ? frame->window() : nullptr),
          surface(window != nullptr ? gui::acquireWindowSurface(window) : nullptr) {}
    ~ReferenceSurface() {
        if (surface != nullptr) gui::releaseWindowSurface(window, surface);
    }
    ReferenceSurface(const ReferenceSurface&) = delete;
    ReferenceSurface& operator=(const ReferenceSurface&) = delete;
    gui::Surface get() const { return surface; }

private:
    gui::Window window;
    gui::Surface surface;
};

} // namespace

MemoryPaintContext::MemoryPaintContext(WindowFrame* frame, std::int32_t width, std::int32_t height,
                                       Colour colour)
    : PaintContext(frame, nullptr, nullptr), imageWidth(width), imageHeight(height),
      background(colour) {
    {
        const ReferenceSurface reference(frame);
        memorySurface = gui::createMemorySurface(reference.get());
        if (memorySurface != nullptr)
            image = gui::createBitmap(reference.get(), imageWidth, imageHeight);
    }
    if (image == nullptr) {
        // Without an image there is nothing to draw into: drawing and copying do nothing.
        gui::deleteMemorySurface(memorySurface);
        memorySurface = nullptr;
        return;
    }
    previousImage = gui::selectBitmap(memorySurface, image);
    adoptSurface(memorySurface);
    setFillColour(colour);
    setFrameColour(colour);
    const Rect whole{0, 0, imageWidth, imageHeight};
    fillRect(whole);
    frameRect(whole);
}

MemoryPaintContext::~MemoryPaintContext() {
    if (memorySurface == nullptr) return;
    // The pen, brush and font this context made are deleted by the base afterwards, once
    // nothing has them selected.
    restoreSurface();
    gui::selectBitmap(memorySurface, previousImage);
    gui::deleteMemorySurface(memorySurface);
    gui::deleteBitmap(image);
}

void MemoryPaintContext::copyTo(PaintContext& target, const Rect& rect, Point source) const {
    if (memorySurface == nullptr) return;
    gui::copyBlock(target.surface(), {rect.left, rect.top, rect.right, rect.bottom}, memorySurface,
                   toPos(source));
}

} // namespace quorvel
