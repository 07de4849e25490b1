// The keys of a drawn piano keyboard that starts at C: how many there are, where each lies, and
// where a note's state is kept. States and tags are kept white keys first, from the left, then
// black keys from the left (one octave: C D E F G A B, then C# D# F# G# A#).
#pragma once

#include "widgets/Geometry.h"

#include <cstdint>

namespace quorvel {

// More than ten octaves all make the same keyboard of 127 keys (notes 0 to 126).
inline constexpr std::int32_t kMaxOctaves = 11;
inline constexpr std::int32_t kMaxKeyPositions = 12 * kMaxOctaves;

// The octave count a keyboard works with: below 1 is 1 (a keyboard of no keys has no key width),
// above 11 is 11.
std::int32_t usableOctaves(std::int32_t octaves);
std::int32_t whiteKeyCount(std::int32_t octaves);
std::int32_t blackKeyCount(std::int32_t octaves);
// 12 per octave, 127 above ten octaves.
std::int32_t noteKeyCount(std::int32_t octaves);
// The state position of a note; a note outside 0 .. noteKeyCount - 1 gives the last key's.
std::int32_t noteToKeyPosition(std::int32_t note, std::int32_t octaves);
// The note of a state position; -1 for a position the keyboard does not have.
std::int32_t keyPositionToNote(std::int32_t position, std::int32_t octaves);

struct KeyGeometry {
    std::int32_t whiteCount = 0;
    std::int32_t keyWidth = 0; // of a white key
    std::int32_t blackWidth = 0;
    std::int32_t blackHeight = 0;
    std::int32_t whiteBottom = 0; // the bottom edge of every white key
};
// As the keys are drawn into a width x height control: sizes to the nearest whole pixel.
KeyGeometry drawnKeys(std::int32_t octaves, std::int32_t width, std::int32_t height);
// As a press is tested against them: sizes truncated.
KeyGeometry pressedKeys(std::int32_t octaves, std::int32_t width, std::int32_t height);

// White key i, relative to the keyboard's top-left corner.
Rect whiteKeyRect(const KeyGeometry& keys, std::int32_t i);
// Whether a black key sits on the border after white key i (after C, D, F, G and A).
bool blackKeyAfter(std::int32_t i);
// The rectangle of a state position, white or black; empty for a position the keys lack.
Rect keyRect(const KeyGeometry& keys, std::int32_t position);
// The middle of what shows of a key: a white key's below the black keys.
Point keyCentre(const KeyGeometry& keys, std::int32_t position);
// The state position of the key drawn at point (relative to the keyboard's top-left corner): a
// black key with its outline lies over the white keys, and the column where two white keys
// meet goes to the right one. -1 above or below the keys or right of the last white key.
std::int32_t keyPositionAt(const KeyGeometry& keys, Point point);

// Calls visit(blackIndex, rect) for each black key from the left; a visit answering true stops
// the walk. Answers whether one did.
template <typename Visit> bool forEachBlackKey(const KeyGeometry& keys, Visit visit) {
    Rect rect{keys.keyWidth - keys.blackWidth / 2, 0,
              keys.keyWidth - keys.blackWidth / 2 + keys.blackWidth, keys.blackHeight};
    std::int32_t black = 0;
    for (std::int32_t border = 0; border < keys.whiteCount; ++border) {
        if (blackKeyAfter(border) && visit(black++, rect)) return true;
        rect.left += keys.keyWidth;
        rect.right += keys.keyWidth;
    }
    return false;
}

} // namespace quorvel
