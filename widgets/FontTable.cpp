#include "widgets/FontTable.h"

#include <limits>

namespace quorvel {

FontChoice chooseFont(std::int32_t id, std::int32_t size, std::int32_t style) {
    if (id < 0 || id >= kFontCount) id = 0;
    const FontTableEntry& entry = kFontTable[static_cast<std::size_t>(id)];
    if (size == 0) size = entry.size;

    FontChoice choice{.id = id, .size = size, .spec = {}};
    choice.spec.face = entry.face;
    // A negative size asks for the same character height; the most negative one has no
    // positive counterpart and falls back to the table's size.
    if (size == std::numeric_limits<std::int32_t>::min()) {
        choice.spec.pixelHeight = entry.size;
    } else {
        choice.spec.pixelHeight = size < 0 ? -size : size;
    }
    const bool bold = id == 0 || (style & fontStyle::kBold) != 0;
    choice.spec.weight = bold ? 700 : 400;
    choice.spec.italic = (style & fontStyle::kItalic) != 0;
    choice.spec.underline = (style & fontStyle::kUnderline) != 0;
    choice.spec.decorative = entry.decorative;
    return choice;
}

} // namespace quorvel
