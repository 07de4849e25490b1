// The eight fonts an editor chooses from by id, and how a choice becomes a font request.
#pragma once

#include "platform/Gui.h"

#include <array>
#include <cstdint>

namespace quorvel {

struct FontTableEntry {
    const char* face;
    std::int32_t size; // pixels, used when a caller asks for size 0
    bool decorative;
};

inline constexpr std::int32_t kFontCount = 8;
inline constexpr std::array<FontTableEntry, kFontCount> kFontTable{{
    {"Arial", 12, false}, // always bold
    {"Arial", 18, false},
    {"Arial", 14, false},
    {"Arial", 12, false},
    {"Arial", 11, false},
    {"Arial", 10, false},
    {"Arial", 9, false},
    {"Symbol", 13, true},
}};

// Style bits of setFont.
namespace fontStyle {
inline constexpr std::int32_t kBold = 1;
inline constexpr std::int32_t kItalic = 2;
inline constexpr std::int32_t kUnderline = 4;
} // namespace fontStyle

struct FontChoice {
    std::int32_t id;   // 0 to 7
    std::int32_t size; // as asked, or the table's size for 0
    gui::FontRequest wanted;
};

// An id outside the table means font 0; size 0 means the table's size for the id.
FontChoice chooseFont(std::int32_t id, std::int32_t size, std::int32_t style);

} // namespace quorvel
