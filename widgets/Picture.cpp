#include "widgets/Picture.h"

#include "widgets/PaintContext.h"

namespace quorvel {

Picture::Picture(std::int32_t resourceId)
    : id(resourceId), bitmap(gui::loadBitmapResource(resourceId & 0xFFFF)) {
    const gui::BitmapSize size = gui::bitmapSize(bitmap);
    if (bitmap != nullptr) {
        pictureWidth = size.width;
        pictureHeight = size.height;
    }
}

Picture::~Picture() {
    gui::deleteBitmap(bitmap);
}

void Picture::release() {
    if (references <= 0) return;
    if (--references == 0) delete this;
}

void Picture::drawOpaque(PaintContext& context, const Rect& rect, Point source) const {
    draw(context, rect, source, false);
}

void Picture::drawKeyed(PaintContext& context, const Rect& rect, Point source) const {
    draw(context, rect, source, true);
}

void Picture::draw(PaintContext& context, const Rect& rect, Point source, bool keyed) const {
    if (bitmap == nullptr || context.surface() == nullptr) return;
    gui::Surface holder = gui::createMemorySurface(context.surface());
    if (holder == nullptr) return;
    const gui::Bitmap previous = gui::selectBitmap(holder, bitmap);
    const gui::Box to{rect.left, rect.top, rect.right, rect.bottom};
    if (keyed) {
        gui::copyKeyed(context.surface(), to, holder, toPos(source), toRgb(transparent));
    } else {
        gui::copyBlock(context.surface(), to, holder, toPos(source));
    }
    gui::selectBitmap(holder, previous);
    gui::deleteMemorySurface(holder);
}

} // namespace quorvel
