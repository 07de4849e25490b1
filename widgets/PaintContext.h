// A drawing surface with a current pen, brush and font, as widgets draw through it. A context
// lives for one paint, press or idle redraw; the surface itself belongs to whoever obtained it.
// User-interface thread only.
#pragma once

#include "platform/Gui.h"
#include "widgets/Colour.h"
#include "widgets/Geometry.h"

#include <cstdint>

namespace quorvel {

class WindowFrame;

// Bits of getButtons.
namespace buttons {
inline constexpr std::int32_t kLeft = 1;
inline constexpr std::int32_t kMiddle = 2;
inline constexpr std::int32_t kRight = 4;
inline constexpr std::int32_t kShift = 8;
inline constexpr std::int32_t kControl = 16;
inline constexpr std::int32_t kAlt = 32;
} // namespace buttons

// Alignments of drawText; any other value is left aligned too.
namespace textAlign {
inline constexpr std::int32_t kLeft = 0;
inline constexpr std::int32_t kCentre = 1;
inline constexpr std::int32_t kRight = 2;
} // namespace textAlign

constexpr gui::Rgb toRgb(Colour colour) {
    return {colour.red, colour.green, colour.blue};
}
constexpr gui::Pos toPos(Point point) {
    return {point.h, point.v};
}

class PaintContext {
public:
    // Each of frame, surface and window may be null. With a surface, its selected objects are
    // put back at destruction and the colours start as frame white, fill black, font white.
    PaintContext(WindowFrame* frame, gui::Surface surface, gui::Window window);
    virtual ~PaintContext();
    PaintContext(const PaintContext&) = delete;
    PaintContext& operator=(const PaintContext&) = delete;

    void moveTo(Point point);
    // A line in the frame colour; the end point is not drawn and becomes the pen position.
    void lineTo(Point point);
    // Outline in the frame colour covering columns left to right and rows top to bottom.
    void frameRect(const Rect& rect);
    // Fills columns left + 1 to right - 1 and rows top + 1 to bottom - 1 in the fill colour, so
    // that it meets frameRect of the same rectangle without overlap.
    void fillRect(const Rect& rect);
    // In the fill colour, without outline; up to 30 points need no allocation.
    void fillPolygon(const Point* points, std::int32_t count);
    // In the fill colour, without outline, inside (left + 1, top + 1, right + 1, bottom + 1).
    void fillEllipse(const Rect& rect);

    // Each change makes a new pen, brush or font and deletes the one it replaces; when the new
    // one cannot be made the old one stays selected (the stored colour is the new one).
    void setFrameColour(Colour colour);
    void setFillColour(Colour colour); // also the background of opaque text
    void setFontColour(Colour colour);
    // Font id 0 to 7 of the font table (others mean 0); size 0 means the table's size; style
    // bits of fontStyle.
    void setFont(std::int32_t id, std::int32_t size = 0, std::int32_t style = 0);

    std::int32_t textWidth(const char* text) const;
    // One line, centred vertically; filled with the fill colour first when the low 16 bits of
    // opaque are set. Left alignment starts one pixel inside the rectangle.
    void drawText(const char* text, const Rect& rect, std::int32_t opaque = 0,
                  std::int32_t alignment = textAlign::kLeft);

    // The buttons and modifiers held right now (bits of buttons), with swapped mouse buttons
    // reported as the user sees them.
    std::int32_t getButtons() const;
    // The cursor relative to the window this context was made for.
    void getCursorPoint(Point& point) const;

    gui::Surface surface() const { return drawingSurface; }
    WindowFrame* frame() const { return owningFrame; }
    Point windowOrigin() const { return origin; }
    Colour frameColour() const { return frameColourValue; }
    Colour fillColour() const { return fillColourValue; }
    Colour fontColour() const { return fontColourValue; }
    std::int32_t fontId() const { return fontIdValue; }
    std::int32_t fontSize() const { return fontSizeValue; }

protected:
    // Takes surface as this context's surface, remembering what is selected in it.
    void adoptSurface(gui::Surface surface);
    // Puts back what the surface had selected when it was adopted, and forgets the surface.
    void restoreSurface();

private:
    Point origin;
    gui::Surface drawingSurface = nullptr;
    gui::Window window;
    WindowFrame* owningFrame;
    std::int32_t fontIdValue = 0;
    std::int32_t fontSizeValue = 0;
    Colour fontColourValue = kWhite;
    Colour frameColourValue = kWhite;
    Colour fillColourValue = kBlack;
    gui::Pen pen = nullptr;
    gui::Brush brush = nullptr;
    gui::Font font = nullptr;
    gui::Brush savedBrush = nullptr;
    gui::Pen savedPen = nullptr;
    gui::Font savedFont = nullptr;
};

} // namespace quorvel
