// The root of an editor's widgets and its only contact with the window system: it owns a child
// window inside the host's window, holds the widgets in a flat list (later ones on top), routes
// paints, presses, keys and drops to them, and redraws the dirty ones at idle time.
// User-interface thread only; widgets may be marked dirty from any thread.
#pragma once

#include "platform/Gui.h"
#include "widgets/Widget.h"

#include <cstdint>

namespace quorvel {

class Picture;

class WindowFrame : public Widget, private gui::WindowClient {
public:
    // rect is the editor area (origin 0, 0). Without a parent window no window is made: the
    // frame holds its widgets, but nothing is drawn and no input arrives. A window that cannot
    // be made has the same effect.
    WindowFrame(const Rect& rect, void* parentWindow, GuiEditor* editor);
    // Releases every widget and the background, then destroys the window.
    ~WindowFrame() override;

    // Background, then every child in list order, then the modal widget.
    void draw(PaintContext* context) override;
    // As draw, for the children that intersect rect only.
    void drawArea(PaintContext* context, const Rect& rect) override;
    // Takes the focus away, then offers the press to the modal widget alone, or else to the
    // topmost mouse-enabled child under the point.
    void mouseDown(PaintContext* context, Point point) override;
    void redrawIfDirty(PaintContext* context) override;
    // The focus widget, the modal widget, then the children from last to first; the first
    // answer other than -1, or -1.
    std::int32_t keyDown(KeyRecord& key) override;
    std::int32_t keyUp(KeyRecord& key) override;
    bool acceptDrop(const char* const* names, std::int32_t count, std::int32_t kind,
                    Point point) override;
    GuiEditor* getEditor() override { return editor; }

    // Takes over the caller's reference; false (not added) when the list cannot grow.
    virtual bool addWidget(Widget* widget);
    // Always true, also when the widget is not in the list.
    virtual bool removeWidget(Widget* widget, bool release);
    virtual bool removeAllWidgets(bool release);
    virtual bool isChild(const Widget* widget) const;
    virtual std::int32_t widgetCount() const { return count; }
    // Null outside 0 to widgetCount() - 1.
    virtual Widget* widgetAt(std::int32_t index) const;

    // Draws the dirty widgets into the window, once the window has been painted.
    void idle();
    void setBackground(Picture* picture);
    Picture* background() const { return backgroundPicture; }
    // Refuses (false) while another widget is modal; null clears.
    bool setModalWidget(Widget* widget);
    Widget* modalWidget() const { return modal; }
    // The previous focus widget, if any, then loses the focus; the new one is not told.
    void setFocusWidget(Widget* widget);
    Widget* focusWidget() const { return focus; }
    // The cursor relative to the window; the screen position without window.
    void getCursorPoint(Point& point) const;
    // Services for controls tracking the mouse; each does nothing without editor.
    void runIdle();
    std::uint32_t getTicks() const;
    void beginEdit(std::int32_t index);
    void endEdit(std::int32_t index);

    gui::Window window() const { return childWindow; }
    void* parentWindow() const { return parent; }
    bool isOpen() const { return open; }
    bool firstPaintPending() const { return paintPending; }
    bool dropEnabled() const { return dropRegistered; }
    std::int32_t capacity() const { return slots; }

protected:
    // For frames that draw their own background: the window now shows a painted frame, so idle
    // redraws may start.
    void markPainted() { paintPending = false; }

private:
    // What the child window reports.
    void paint(gui::Surface surface, const gui::Box& damaged) override;
    void buttonPressed(gui::Surface surface, gui::Pos point) override;
    void destroyed() override;
    bool dropped(const char* const* names, std::int32_t count, std::int32_t kind,
                 gui::Pos point) override;
    // Owner-drawn popup items go to the focus widget's painter (WindowFrameMenu.cpp).
    bool measureMenuItem(gui::Surface surface, const char* text, std::int32_t& width,
                         std::int32_t& height) override;
    bool drawMenuItem(gui::Surface surface, const char* text, std::int32_t command,
                      std::uint32_t state, const gui::Box& box) override;

    void createWindow();
    bool anythingDirty() const;
    void drawBackground(PaintContext& context, const Rect& rect) const;

    GuiEditor* editor;
    void* parent;
    Picture* backgroundPicture = nullptr;
    std::int32_t count = 0;
    std::int32_t slots = 0;
    Widget** children = nullptr;
    Widget* modal = nullptr;
    Widget* focus = nullptr;
    bool paintPending = true;
    bool open = true;
    bool dropRegistered = false;
    gui::Window childWindow = nullptr;
    void* imageLibrary = nullptr;
    bool oleInitialised = false;
    bool holdsWindowClass = false;
};

} // namespace quorvel
