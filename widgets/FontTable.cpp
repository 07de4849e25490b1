#include "widgets/FontTable.h"

#include <limits>

namespace quorvel {

FontChoice chooseFont(std::int32_t id, std::int32_t size, std::int32_t style) {
    if (id < 0 || id >= kFontCount) id = 0;
    const FontTableEntry& entry = kFontTable[static_cast<std::size_t>(id)];
    if (size == 0) size = entry.size;

    FontChoice choice{.id = id, .size = size, .wanted = {}};
    choice.wanted.face = entry.face;
    // A negative size asks for the same character height; the most negative one has no
    // positive counterpart and falls back to the table's size.
    if (size == std::numeric_limits<std::int32_t>::min()) {
        choice.wanted.pixelHeight = entry.size;
    } else {
        choice.wanted.pixelHeight = size < 0 ? -size : size;
    }
    const bool bold = id == 0 || (style & fontStyle::kBold) != 0;
    choice.wanted.weight = bold ? 700 : 400;
    choice.wanted.italic = (style & fontStyle::kItalic) != 0;
    choice.wanted.underline = (style & fontStyle::kUnderline) != 0;
    choice.wanted.decorative = entry.decorative;
    return choice;
}

} // namespace quorvel
