/*
 * Paints a choice menu's popup entries with colours read from the system's menu colours when the
 * scheme is constructed. getItemSize and drawItem both treat an entry whose text is exactly "-" as
 * a separator. Each other entry gets a background, an optional round check mark, and text that is
 * split at its first tab into two columns. The scheme's lifetime is governed by retain and release
 * on a count that starts at 1.
 */
#include "controls/MenuColourScheme.h"

#include "widgets/PaintContext.h"

#include <algorithm>
#include <cstring>

namespace quorvel {

namespace {

// Every entry, separators included, is 18 pixels high.
constexpr std::int32_t kItemHeight = 18;
constexpr std::int32_t kSeparatorWidth = 6;
// Room on the left of an entry's text for its check mark.
constexpr std::int32_t kTextIndent = 18;
// The part of a text after a tab starts this far from the entry's right edge.
constexpr std::int32_t kSecondColumn = 50;
// An entry's text fits this buffer; a longer one is cut.
constexpr std::size_t kTextCapacity = 256;

// Only the exact text "-" counts, so "--" or " -" is drawn as a normal entry. text must not be
// null.
bool isSeparator(const char* text) {
    return std::strcmp(text, "-") == 0;
}

// Alpha is set to 0, the same as the file's other colour constants.
Colour systemColour(gui::MenuColour which) {
    const gui::Rgb colour = gui::menuColour(which);
    return {colour.red, colour.green, colour.blue, 0};
}

} // namespace

MenuColourScheme::MenuColourScheme()
    : menuBackground(systemColour(gui::MenuColour::menu)),
      selectedBackground(systemColour(gui::MenuColour::highlight)),
      menuText(systemColour(gui::MenuColour::menuText)),
      selectedText(systemColour(gui::MenuColour::highlightText)),
      disabledText(systemColour(gui::MenuColour::greyText)) {}

// After the call that deletes the scheme, the caller must not use it again.
void MenuColourScheme::release() {
    if (references <= 0) return;
    if (--references == 0) delete this;
}

void MenuColourScheme::getItemSize(const char* text, PaintContext* context, Point& size) {
    if (text != nullptr && isSeparator(text)) {
        size = {kSeparatorWidth, kItemHeight};
        return;
    }
    // Without a context the text counts as 0 wide, which gives an 18 × 18 entry.
    const std::int32_t width = context != nullptr ? context->textWidth(text) : 0;
    size = {width + kTextIndent, kItemHeight};
}

void MenuColourScheme::drawItemBackground(PaintContext* context, const Rect& rect, bool selected) {
    context->setFillColour(selected ? selectedBackground : menuBackground);
    context->fillRect(rect);
}

// The entry number is not used.
void MenuColourScheme::drawItem(const char* text, std::int32_t, std::int32_t state,
                                PaintContext* context, const Rect& rect) {
    if (context == nullptr || text == nullptr) return;
    const bool selected = (state & menuItemState::kSelected) != 0;
    drawItemBackground(context, rect, selected);

    if (isSeparator(text)) {
        // For example, with top 0 and bottom 18, middle is 9: a black line is drawn at y 8 and a
        // white line at y 9, each 2 pixels in from both sides.
        const std::int32_t middle = rect.top + (rect.bottom - rect.top) / 2;
        context->setFrameColour(kBlack);
        context->moveTo({rect.left + 2, middle - 1});
        context->lineTo({rect.right - 2, middle - 1});
        context->setFrameColour(kWhite);
        context->moveTo({rect.left + 2, middle});
        context->lineTo({rect.right - 2, middle});
        return;
    }

    if (state & menuItemState::kChecked) {
        context->setFillColour(selected ? selectedText : menuText);
        // An 8 × 8 dot at 6 to 14 pixels in from the left, inside the 18-pixel indent. It uses the
        // text colour, so it stays visible on the selected background.
        context->fillEllipse({rect.left + 6, rect.top + 4, rect.left + 14, rect.top + 12});
    }

    Rect area = rect;
    area.left = rect.left + kTextIndent;
    context->setFont(fontId, 0, 0);
    // Disabled takes precedence over selected.
    context->setFontColour((state & menuItemState::kDisabled) ? disabledText
                           : selected                         ? selectedText
                                                              : menuText);
    const char* tab = std::strchr(text, '\t');
    if (tab == nullptr) {
        context->drawText(text, area, 0, textAlign::kLeft);
        return;
    }
    char before[kTextCapacity];
    // The part before the tab is copied into a local buffer, cut at 255 characters and terminated,
    // because drawText takes a terminated string.
    const auto length = std::min(static_cast<std::size_t>(tab - text), kTextCapacity - 1);
    std::memcpy(before, text, length);
    before[length] = '\0';
    context->drawText(before, area, 0, textAlign::kLeft);
    // Only the left edge moves. The second part starts 50 pixels from the entry's right edge, with
    // the right edge unchanged.
    area.left = rect.right - kSecondColumn;
    context->drawText(tab + 1, area, 0, textAlign::kLeft);
}

} // namespace quorvel
