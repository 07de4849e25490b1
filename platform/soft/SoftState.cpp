// The backend's state and the lifetimes of its objects.
#include "platform/soft/SoftObjects.h"

#include <algorithm>

namespace quorvel::gui::soft {

State& state() {
    static State instance;
    return instance;
}

bool creationFails(Creation kind) {
    std::int32_t& left = state().failures[static_cast<std::size_t>(kind)];
    if (left <= 0) return false;
    --left;
    return true;
}

void failNext(Creation what, std::int32_t count) {
    state().failures[static_cast<std::size_t>(what)] = std::max(count, 0);
}

LiveObjects liveObjects() {
    return state().live;
}
std::int32_t oleInitialisations() {
    return state().oleInitialisations;
}
std::int32_t imageLibraryLoads() {
    return state().imageLibraryLoads;
}

namespace {

template <typename Object> void release(Object* object, std::int32_t LiveObjects::*counter) {
    if (!object || object->stock) return;
    if (object->selections > 0) {
        object->deletePending = true;
        return;
    }
    delete object;
    --(state().live.*counter);
}

} // namespace

void releasePen(PenObject* pen) {
    release(pen, &LiveObjects::pens);
}
void releaseBrush(BrushObject* brush) {
    release(brush, &LiveObjects::brushes);
}
void releaseFont(FontObject* font) {
    release(font, &LiveObjects::fonts);
}
void releaseBitmap(BitmapObject* bitmap) {
    release(bitmap, &LiveObjects::bitmaps);
}

namespace {

template <typename Object> Object* stockColoured(Rgb colour) {
    static Object object = [colour] {
        Object made;
        made.stock = true;
        made.colour = colour;
        return made;
    }();
    return &object;
}

} // namespace

// What a new surface has selected, as a fresh device context has GDI's stock objects.
PenObject* stockPen() {
    return stockColoured<PenObject>({0, 0, 0});
}
BrushObject* stockBrush() {
    return stockColoured<BrushObject>({255, 255, 255});
}

FontObject* stockFont() {
    // Standing in for the system font of a fresh device context.
    static FontObject font = [] {
        FontObject made;
        made.stock = true;
        made.loaded = loadFontFace({.face = "Arial", .pixelHeight = 16, .weight = 700});
        return made;
    }();
    return &font;
}

BitmapObject* stockBitmap() {
    static BitmapObject bitmap = [] {
        BitmapObject made;
        made.stock = true;
        made.image = Image(1, 1);
        return made;
    }();
    return &bitmap;
}

SurfaceObject* newSurface(WindowObject* window, bool memory) {
    auto* surface = new SurfaceObject;
    surface->window = window;
    surface->memory = memory;
    surface->pen = stockPen();
    surface->brush = stockBrush();
    surface->font = stockFont();
    if (memory) surface->bitmap = stockBitmap();
    ++surface->pen->selections;
    ++surface->brush->selections;
    ++surface->font->selections;
    if (surface->bitmap) ++surface->bitmap->selections;
    if (window) window->surfaces.push_back(surface);
    ++state().live.surfaces;
    return surface;
}

namespace {

template <typename Object> void deselect(Object* object, void (*releaser)(Object*)) {
    if (!object) return;
    --object->selections;
    if (object->selections == 0 && object->deletePending) {
        object->deletePending = false;
        releaser(object);
    }
}

} // namespace

void deleteSurface(SurfaceObject* surface) {
    if (!surface) return;
    deselect(surface->pen, releasePen);
    deselect(surface->brush, releaseBrush);
    deselect(surface->font, releaseFont);
    deselect(surface->bitmap, releaseBitmap);
    if (surface->window) std::erase(surface->window->surfaces, surface);
    delete surface;
    --state().live.surfaces;
}

} // namespace quorvel::gui::soft
