// The base of everything an editor shows: geometry, the dirty flag the frame's idle redraw
// collects, the input operations the frame calls, and reference counting between a frame and
// its editor. Widgets draw only on the user-interface thread; setDirty may be called from any
// thread (a parameter change on the audio thread marks controls for the next idle).
#pragma once

#include "host/EditorLink.h"
#include "widgets/Geometry.h"

#include <atomic>
#include <cstdint>

namespace quorvel {

class GuiEditor;
class MenuItemPainter;
class PaintContext;
class WindowFrame;

class Widget {
public:
    // Reference count 1; size and mouse rectangles both start as rect.
    explicit Widget(const Rect& rect);
    virtual ~Widget() = default;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // Paints the whole widget at its size rectangle and leaves it clean.
    virtual void draw(PaintContext* context);
    // Paints everything of the widget inside rect, without relying on what is there.
    virtual void drawArea(PaintContext* context, const Rect& rect);
    bool intersects(const Rect& rect) const { return sizeRect.intersects(rect); }
    // The press and the whole gesture that follows it; may poll the buttons until release.
    virtual void mouseDown(PaintContext* context, Point point);
    // Draws the widget when it is dirty. Without a context (a key forwarded by the host) it
    // stays dirty, so that the frame's next idle draws it.
    virtual void redrawIfDirty(PaintContext* context);
    virtual std::int32_t notify(Widget* sender, const char* message);
    // -1 when the key is not handled.
    virtual std::int32_t keyDown(KeyRecord& key);
    virtual std::int32_t keyUp(KeyRecord& key);
    // Files (kind 0, count names) or text (kind 1, count bytes in names[0]) dropped at point.
    virtual bool acceptDrop(const char* const* names, std::int32_t count, std::int32_t kind,
                            Point point);
    // No wheel event reaches a widget: the window does not report the wheel.
    virtual bool wheelTurned(PaintContext* context, Point point, float distance);
    // The context may be null when focus ends outside a paint or press.
    virtual void loseFocus(PaintContext* context);
    virtual void gainFocus(PaintContext* context);
    // Any thread.
    virtual bool isDirty() const;
    virtual void setDirty(bool dirty);
    void enableMouse(bool enabled) { mouseEnabled = enabled; }
    bool isMouseEnabled() const { return mouseEnabled; }
    void setMouseRect(const Rect& rect) { mouseRect = rect; }
    void getMouseRect(Rect& rect) const { rect = mouseRect; }
    // Inside the size rectangle, edges included; the buttons are not looked at.
    virtual bool hitTest(Point point, std::int32_t buttons);
    void setTransparent(bool on) { transparent = on; }
    bool isTransparent() const { return transparent; }
    // Stores the rectangle and marks the widget dirty, even when it is unchanged.
    virtual void setSizeRect(const Rect& rect);
    void getSizeRect(Rect& rect) const { rect = sizeRect; }
    const Rect& size() const { return sizeRect; }
    void setParent(Widget* widget) { parent = widget; }
    void setFrame(WindowFrame* owner) { frame = owner; }
    Widget* getParent() const { return parent; }
    WindowFrame* getFrame() const { return frame; }
    // The frame's editor; null outside a frame.
    virtual GuiEditor* getEditor();
    // The widget leaves or joins a frame.
    virtual bool detached(WindowFrame* frame);
    virtual bool attached(WindowFrame* frame);
    // Destroys the widget when the count reaches 0; nothing when it already is 0 or less.
    void release();
    void retain() { ++references; }
    std::int32_t refCount() const { return references; }
    // What draws the owner-drawn items of this widget's popup menu; null for none.
    virtual MenuItemPainter* menuItemPainter() { return nullptr; }

protected:
    Rect sizeRect;
    Rect mouseRect;
    WindowFrame* frame = nullptr;

private:
    std::int32_t references = 1;
    Widget* parent = nullptr;
    std::atomic<bool> dirty{false};
    bool mouseEnabled = true;
    bool transparent = false;
};

} // namespace quorvel
