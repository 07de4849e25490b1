// Owner-drawn items of a popup menu the frame's window owns. The popup belongs to the focus
// widget (a control makes itself the focus before it shows one), so its painter measures and
// draws the items.
#include "widgets/MenuItemPainter.h"
#include "widgets/PaintContext.h"
#include "widgets/WindowFrame.h"

namespace quorvel {

bool WindowFrame::measureMenuItem(gui::Surface surface, const char* text, std::int32_t& width,
                                  std::int32_t& height) {
    MenuItemPainter* painter = focus != nullptr ? focus->menuItemPainter() : nullptr;
    if (painter == nullptr || text == nullptr) return false;
    PaintContext context(this, surface, childWindow);
    Point size;
    painter->getItemSize(text, &context, size);
    width = size.h;
    height = size.v;
    return true;
}

bool WindowFrame::drawMenuItem(gui::Surface surface, const char* text, std::int32_t command,
                               std::uint32_t state, const gui::Box& box) {
    MenuItemPainter* painter = focus != nullptr ? focus->menuItemPainter() : nullptr;
    if (painter == nullptr || text == nullptr) return false;
    std::int32_t bits = 0;
    if (state & gui::menu::kStateChecked) bits |= menuItemState::kChecked;
    if (state & gui::menu::kStateDisabled) bits |= menuItemState::kDisabled;
    if (state & gui::menu::kStateSelected) bits |= menuItemState::kSelected;
    // The painter's rectangle is the item's box with its bottom one row lower: a fill of it
    // (which leaves out the left and top edges) then covers as many rows as the item has.
    const Rect rect{box.left, box.top, box.right, wrappingAdd(box.bottom, 1)};
    PaintContext context(this, surface, nullptr);
    painter->drawItem(text, command, bits, &context, rect);
    return true;
}

} // namespace quorvel
