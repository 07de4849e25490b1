// One scene of every drawing primitive of platform/Gui.h, drawn through the contract alone, so
// that each backend draws exactly the same calls. The Windows test captures it from a real
// window under Wine, and the native comparison draws it with the software backend and compares
// the two region by region.
#pragma once

#include "platform/Gui.h"

#include <cstdint>
#include <span>

namespace quorvel::scene {

inline constexpr std::int32_t kSceneWidth = 360;
inline constexpr std::int32_t kSceneHeight = 240;
inline constexpr gui::Rgb kSceneBackground{40, 60, 80};

// How the two backends' pixels of a region are compared.
enum class Check {
    exact,   // every pixel equal
    counted, // the number of differing pixels is reported
    textBox, // glyph rasterisers differ: only the box of the drawn pixels is compared
    // A face no system here has ("Symbol"): each substitutes a face of its own choice, so the
    // box is reported only.
    substitutedFace,
};

struct Region {
    const char* name;
    gui::Box box; // columns left to right - 1, rows top to bottom - 1
    Check check;
};

std::span<const Region> primitiveRegions();

// Keyed copies of one block onto stripes, at these top-left corners: by the mask method (no
// image library held), by the image library, and of an all-white block.
inline constexpr std::int32_t kBlockWidth = 40;
inline constexpr std::int32_t kBlockHeight = 30;
inline constexpr gui::Pos kKeyedByMask{272, 68};
inline constexpr gui::Pos kKeyedByLibrary{8, 128};
inline constexpr gui::Pos kKeyedWhite{96, 128};
// The stripes' colour at column x under the keyed copy at keyedAt.
gui::Rgb stripeColour(gui::Pos keyedAt, std::int32_t x);

// Draws the scene into surface (at least kSceneWidth x kSceneHeight). Every pen, brush, font,
// surface and bitmap it makes is deleted again before it returns.
void drawPrimitiveScene(gui::Surface surface);

} // namespace quorvel::scene
