// What draws the owner-drawn items of a widget's popup menu. While a popup is open its widget is
// the frame's focus widget, and the frame hands the window system's measure and draw requests
// for the popup's items to the painter that widget answers. User-interface thread only.
#pragma once

#include "widgets/Geometry.h"

#include <cstdint>

namespace quorvel {

class PaintContext;

// State bits of drawItem.
namespace menuItemState {
inline constexpr std::int32_t kChecked = 1;
inline constexpr std::int32_t kDisabled = 2;
inline constexpr std::int32_t kSelected = 4;
} // namespace menuItemState

class MenuItemPainter {
public:
    // The size of the item with this text in the context's current font.
    virtual void getItemSize(const char* text, PaintContext* context, Point& size) = 0;
    // Paints the item numbered number into rect (edges included) with menuItemState bits.
    virtual void drawItem(const char* text, std::int32_t number, std::int32_t state,
                          PaintContext* context, const Rect& rect) = 0;

protected:
    ~MenuItemPainter() = default;
};

} // namespace quorvel
