// A bitmap from this plug-in library's resources, shared by reference counting and drawn whole
// or with its transparent colour left out. User-interface thread only.
#pragma once

#include "platform/Gui.h"
#include "widgets/Colour.h"
#include "widgets/Geometry.h"

#include <cstdint>

namespace quorvel {

class PaintContext;

class Picture {
public:
    // Reference count 1. A resource that cannot be loaded gives a 0 x 0 picture that draws
    // nothing.
    explicit Picture(std::int32_t resourceId);
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    void retain() { ++references; }
    // Destroys the picture when the count reaches 0; nothing when it already is 0 or less.
    void release();
    std::int32_t refCount() const { return references; }

    // Copies the rect-sized block starting at source of the picture to rect's top-left.
    void drawOpaque(PaintContext& context, const Rect& rect, Point source = {}) const;
    // As drawOpaque, leaving the target's pixel where the picture has its transparent colour.
    void drawKeyed(PaintContext& context, const Rect& rect, Point source = {}) const;

    std::int32_t resourceId() const { return id; }
    std::int32_t width() const { return pictureWidth; }
    std::int32_t height() const { return pictureHeight; }
    Colour transparentColour() const { return transparent; }
    bool loaded() const { return bitmap != nullptr; }

private:
    ~Picture();
    void draw(PaintContext& context, const Rect& rect, Point source, bool keyed) const;

    std::int32_t id;
    std::int32_t references = 1;
    std::int32_t pictureWidth = 0;
    std::int32_t pictureHeight = 0;
    Colour transparent = kTransparentKey;
    gui::Bitmap bitmap = nullptr;
};

} // namespace quorvel
