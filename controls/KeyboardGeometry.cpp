/*
 * Maps notes to the order in which key states are kept and back again, and sizes and places keys
 * inside a control. Every count goes through usableOctaves, so any octave argument gives a
 * keyboard of at least 7 white keys. Two geometries exist, one rounded for drawing and one
 * truncated for hit tests. keyRect, keyCentre and keyPositionAt all place black keys by walking
 * forEachBlackKey.
 */
#include "controls/KeyboardGeometry.h"

#include "controls/ControlSize.h"
#include "host/Conversions.h"

#include <algorithm>
#include <array>

namespace quorvel {

namespace {

// Ten full octaves plus notes 120 to 126 (C to F#), whose 4 white and 3 black keys give 70 + 4 =
// 74 and 50 + 3 = 53.
constexpr std::int32_t kFullKeyboardWhites = 74;
constexpr std::int32_t kFullKeyboardBlacks = 53;
constexpr std::int32_t kFullKeyboardNotes = 127;
// Black keys are narrower and shorter than white ones by this share.
constexpr double kBlackShare = 0.65;

// Per place in the octave (C = 0 .. B = 11): white keys before it, black keys before it, and
// whether it is black.
constexpr std::array<std::int32_t, 12> kWhitesBefore{0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
// For example, at place 6 (F#) two black keys, C# and D#, come before it in the octave.
constexpr std::array<std::int32_t, 12> kBlacksBefore{0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5};
constexpr std::array<bool, 12> kBlack{false, true,  false, true,  false, false,
                                      true,  false, true,  false, true,  false};
// The place in the octave of each white and each black key, from the left.
constexpr std::array<std::int32_t, 7> kWhitePlaces{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<std::int32_t, 5> kBlackPlaces{1, 3, 6, 8, 10};

} // namespace

std::int32_t usableOctaves(std::int32_t octaves) {
    return std::clamp(octaves, 1, kMaxOctaves);
}

std::int32_t whiteKeyCount(std::int32_t octaves) {
    const std::int32_t n = usableOctaves(octaves);
    // Only n = 11 passes this test, since usableOctaves caps n at 11.
    return n > 10 ? kFullKeyboardWhites : 7 * n;
}

std::int32_t blackKeyCount(std::int32_t octaves) {
    const std::int32_t n = usableOctaves(octaves);
    return n > 10 ? kFullKeyboardBlacks : 5 * n;
}

std::int32_t noteKeyCount(std::int32_t octaves) {
    const std::int32_t n = usableOctaves(octaves);
    return n > 10 ? kFullKeyboardNotes : 12 * n;
}

std::int32_t noteToKeyPosition(std::int32_t note, std::int32_t octaves) {
    const std::int32_t count = noteKeyCount(octaves);
    // For example, with 11 octaves an out-of-range note becomes note 126, an F#, at position 74 +
    // 50 + 2 = 126.
    if (note < 0 || note >= count) note = count - 1;
    const std::int32_t octave = note / 12;
    const std::int32_t place = note % 12;
    if (!kBlack[place]) return 7 * octave + kWhitesBefore[place];
    // For example, note 66 (F#, octave 5) with 6 octaves gives 42 + 25 + 2 = 69, and white note 64
    // (E) gives 35 + 2 = 37.
    return whiteKeyCount(octaves) + 5 * octave + kBlacksBefore[place];
}

std::int32_t keyPositionToNote(std::int32_t position, std::int32_t octaves) {
    const std::int32_t whites = whiteKeyCount(octaves);
    if (position < 0 || position >= whites + blackKeyCount(octaves)) return -1;
    if (position < whites) return 12 * (position / 7) + kWhitePlaces[position % 7];
    const std::int32_t black = position - whites;
    // This is the inverse of noteToKeyPosition: position 69 with 6 octaves gives black key 27,
    // then 60 + 6 = 66.
    return 12 * (black / 5) + kBlackPlaces[black % 5];
}

KeyGeometry drawnKeys(std::int32_t octaves, std::int32_t width, std::int32_t height) {
    width = usableSide(width);
    height = usableSide(height);
    KeyGeometry keys;
    keys.whiteCount = whiteKeyCount(octaves);
    // whiteCount is at least 7, so the division is defined. A very narrow control can still give
    // keyWidth 0.
    keys.keyWidth = nearestWhole(static_cast<double>(width) / keys.whiteCount);
    keys.blackWidth = nearestWhole(keys.keyWidth * kBlackShare);
    keys.blackHeight = nearestWhole((height - 1) * kBlackShare);
    keys.whiteBottom = height - 1;
    return keys;
}

KeyGeometry pressedKeys(std::int32_t octaves, std::int32_t width, std::int32_t height) {
    width = usableSide(width);
    height = usableSide(height);
    KeyGeometry keys;
    keys.whiteCount = whiteKeyCount(octaves);
    // For example, width 713 with 2 octaves gives 14 white keys: the drawn width is 51 and the
    // black width 33, while here the width is 50 and the black width 32.
    keys.keyWidth = width / keys.whiteCount;
    keys.blackWidth = truncateToInt32(keys.keyWidth * kBlackShare);
    keys.blackHeight = truncateToInt32((height - 1) * kBlackShare);
    keys.whiteBottom = height - 1;
    return keys;
}

Rect whiteKeyRect(const KeyGeometry& keys, std::int32_t i) {
    return {i * keys.keyWidth, 0, (i + 1) * keys.keyWidth, keys.whiteBottom};
}

bool blackKeyAfter(std::int32_t i) {
    const std::int32_t border = i % 7;
    // Borders 2 (E to F) and 6 (B to C) have no black key.
    return border != 2 && border != 6;
}

Rect keyRect(const KeyGeometry& keys, std::int32_t position) {
    if (position >= 0 && position < keys.whiteCount) return whiteKeyRect(keys, position);
    Rect found{};
    // A position past the last black key matches nothing, so found stays the empty rectangle.
    forEachBlackKey(keys, [&](std::int32_t black, const Rect& key) {
        if (keys.whiteCount + black != position) return false;
        found = key;
        return true;
    });
    return found;
}

Point keyCentre(const KeyGeometry& keys, std::int32_t position) {
    const Rect key = keyRect(keys, position);
    const std::int32_t middle = key.left + (key.right - key.left) / 2;
    // A white key's point lies halfway between the black keys' bottom and its own, and a black
    // key's halfway down its height.
    if (position < keys.whiteCount) return {middle, (keys.blackHeight + key.bottom) / 2};
    return {middle, key.bottom / 2};
}

std::int32_t keyPositionAt(const KeyGeometry& keys, Point point) {
    if (point.v < 0 || point.v > keys.whiteBottom || point.h < 0) return -1;
    std::int32_t found = -1;
    // Black keys are tested first because they lie over the white keys, with their edges counted
    // as inside.
    forEachBlackKey(keys, [&](std::int32_t black, const Rect& key) {
        if (!key.containsWithEdges(point)) return false;
        found = keys.whiteCount + black;
        return true;
    });
    // keyWidth 0 cannot be divided by, so no white key is found at all.
    if (found >= 0 || keys.keyWidth <= 0) return found;
    // A point on the column where two white keys meet divides exactly to the right-hand key's
    // index.
    const std::int32_t white = point.h / keys.keyWidth;
    return white < keys.whiteCount ? white : -1;
}

} // namespace quorvel
