// Surfaces with their current objects and colours, the objects themselves, and drawing through
// the rasteriser.
#include "platform/soft/SoftObjects.h"
#include "platform/soft/SoftRaster.h"

#include <new>

namespace quorvel::gui {

using soft::Creation;
using soft::state;

soft::Image* SurfaceObject::target() {
    if (memory) return bitmap ? &bitmap->image : nullptr;
    if (!window) return nullptr;
    window->unpresented = true;
    return &window->pixels;
}

namespace {

// Puts next into slot and answers what it replaced; null when the replaced object had been
// deleted while selected and is freed now.
template <typename Object>
Object* swapSelection(Object*& slot, Object* next, void (*releaser)(Object*)) {
    Object* previous = slot;
    ++next->selections;
    slot = next;
    if (!previous) return nullptr;
    --previous->selections;
    if (previous->selections == 0 && previous->deletePending) {
        previous->deletePending = false;
        releaser(previous);
        return nullptr;
    }
    return previous;
}

soft::Image* targetOf(Surface surface) {
    return surface ? surface->target() : nullptr;
}

} // namespace

Surface acquireWindowSurface(Window window) {
    if (!soft::isLiveWindow(window) || window->destroyedByHost) return nullptr;
    if (soft::creationFails(Creation::windowSurface)) return nullptr;
    return soft::newSurface(window, false);
}

void releaseWindowSurface(Window window, Surface surface) {
    // A surface whose window went first is orphaned (window null) and is still given back.
    if (!surface || surface->memory || (surface->window && surface->window != window)) return;
    WindowObject* drawn = surface->window;
    soft::deleteSurface(surface);
    if (drawn) soft::windowDrawn(*drawn);
}

Surface createMemorySurface(Surface) {
    if (soft::creationFails(Creation::memorySurface)) return nullptr;
    return soft::newSurface(nullptr, true);
}

void deleteMemorySurface(Surface surface) {
    if (!surface || !surface->memory) return;
    soft::deleteSurface(surface);
}

Bitmap createBitmap(Surface, std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0 || std::int64_t{width} * height > soft::Image::kMaxPixels)
        return nullptr;
    if (soft::creationFails(Creation::bitmap)) return nullptr;
    auto* bitmap = new (std::nothrow) BitmapObject;
    if (!bitmap) return nullptr;
    bitmap->image = soft::Image(width, height);
    ++state().live.bitmaps;
    return bitmap;
}

void deleteBitmap(Bitmap bitmap) {
    soft::releaseBitmap(bitmap);
}

BitmapSize bitmapSize(Bitmap bitmap) {
    if (!bitmap) return {};
    return {bitmap->image.width(), bitmap->image.height()};
}

Bitmap selectBitmap(Surface surface, Bitmap bitmap) {
    // Like GDI: only memory surfaces take bitmaps, and a bitmap lives in one surface at a time.
    if (!surface || !surface->memory || !bitmap) return nullptr;
    if (bitmap == surface->bitmap) return bitmap;
    if (bitmap->selections > 0 && !bitmap->stock) return nullptr;
    return swapSelection(surface->bitmap, bitmap, soft::releaseBitmap);
}

namespace {

template <typename Object>
Object* createColoured(Creation kind, Rgb colour, std::int32_t soft::LiveObjects::*counter) {
    if (soft::creationFails(kind)) return nullptr;
    auto* object = new Object;
    object->colour = colour;
    ++(state().live.*counter);
    return object;
}

} // namespace

Pen createPen(Rgb colour) {
    return createColoured<PenObject>(Creation::pen, colour, &soft::LiveObjects::pens);
}

Brush createBrush(Rgb colour) {
    return createColoured<BrushObject>(Creation::brush, colour, &soft::LiveObjects::brushes);
}

Font createFont(const FontRequest& wanted) {
    if (soft::creationFails(Creation::font)) return nullptr;
    std::shared_ptr<soft::FontFace> face = soft::loadFontFace(wanted);
    if (!face) return nullptr;
    auto* font = new FontObject;
    font->loaded = std::move(face);
    ++state().live.fonts;
    return font;
}

void deletePen(Pen pen) {
    soft::releasePen(pen);
}
void deleteBrush(Brush brush) {
    soft::releaseBrush(brush);
}
void deleteFont(Font font) {
    soft::releaseFont(font);
}

Pen currentPen(Surface surface) {
    return surface ? surface->pen : nullptr;
}
Brush currentBrush(Surface surface) {
    return surface ? surface->brush : nullptr;
}
Font currentFont(Surface surface) {
    return surface ? surface->font : nullptr;
}

Pen selectPen(Surface surface, Pen pen) {
    if (!surface || !pen) return nullptr;
    return swapSelection(surface->pen, pen, soft::releasePen);
}

Brush selectBrush(Surface surface, Brush brush) {
    if (!surface || !brush) return nullptr;
    return swapSelection(surface->brush, brush, soft::releaseBrush);
}

Font selectFont(Surface surface, Font font) {
    if (!surface || !font) return nullptr;
    return swapSelection(surface->font, font, soft::releaseFont);
}

void setTextColour(Surface surface, Rgb colour) {
    if (surface) surface->textColour = colour;
}

void setBackgroundColour(Surface surface, Rgb colour) {
    if (surface) surface->backgroundColour = colour;
}

void setOpaqueText(Surface surface, bool opaque) {
    if (surface) surface->opaqueText = opaque;
}

void moveTo(Surface surface, Pos point) {
    if (surface) surface->position = point;
}

void lineTo(Surface surface, Pos point) {
    if (!surface) return;
    if (soft::Image* image = surface->target())
        soft::drawLine(*image, surface->position, point, soft::toPixel(surface->pen->colour));
    surface->position = point;
}

void fillRect(Surface surface, const Box& box, Brush brush) {
    soft::Image* image = targetOf(surface);
    if (!image || !brush) return;
    soft::fillBox(*image, box, soft::toPixel(brush->colour));
}

void fillPolygon(Surface surface, const Pos* points, std::int32_t count) {
    if (soft::Image* image = targetOf(surface))
        soft::fillPolygon(*image, points, count, soft::toPixel(surface->brush->colour));
}

void fillEllipse(Surface surface, const Box& box) {
    if (soft::Image* image = targetOf(surface))
        soft::fillEllipse(*image, box, soft::toPixel(surface->brush->colour));
}

std::int32_t textWidth(Surface surface, const char* text, std::int32_t length) {
    if (!surface || !text || length <= 0) return 0;
    return soft::measureText(surface->font, text, length);
}

void drawText(Surface surface, const char* text, const Box& box, TextAlign align) {
    if (!targetOf(surface) || !text) return;
    std::int32_t length = 0;
    while (text[length] != '\0')
        ++length;
    soft::drawTextLine(*surface, text, length, box, align);
}

void copyBlock(Surface target, const Box& to, Surface source, Pos from) {
    soft::Image* out = targetOf(target);
    const soft::Image* in = targetOf(source);
    if (out && in) soft::copyBlock(*out, to, *in, from);
}

void copyKeyed(Surface target, const Box& to, Surface source, Pos from, Rgb key) {
    soft::Image* out = targetOf(target);
    const soft::Image* in = targetOf(source);
    if (out && in) soft::copyKeyed(*out, to, *in, from, soft::toPixel(key));
}

// There is no separate library here: keyed copies are one loop either way. The token only has
// to be non-null and counted, so that loading and freeing it can be checked.
void* loadImageLibrary() {
    ++state().imageLibraryLoads;
    return &state().imageLibraryLoads;
}

void freeImageLibrary(void* library) {
    if (library == &state().imageLibraryLoads) --state().imageLibraryLoads;
}

} // namespace quorvel::gui

namespace quorvel::gui::soft {

const Image* bitmapPixels(Bitmap bitmap) {
    return bitmap ? &bitmap->image : nullptr;
}
const Image* surfacePixels(Surface surface) {
    return surface ? surface->target() : nullptr;
}

} // namespace quorvel::gui::soft
