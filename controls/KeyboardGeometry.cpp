#include "controls/KeyboardGeometry.h"

#include "controls/ControlSize.h"
#include "host/Conversions.h"

#include <algorithm>
#include <array>

namespace quorvel {

namespace {

constexpr std::int32_t kFullKeyboardWhites = 74;
constexpr std::int32_t kFullKeyboardBlacks = 53;
constexpr std::int32_t kFullKeyboardNotes = 127;
// Black keys are narrower and shorter than white ones by this share.
constexpr double kBlackShare = 0.65;

// Per place in the octave (C = 0 .. B = 11): white keys before it, black keys before it, and
// whether it is black.
constexpr std::array<std::int32_t, 12> kWhitesBefore{0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
constexpr std::array<std::int32_t, 12> kBlacksBefore{0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5};
constexpr std::array<bool, 12> kBlack{false, true,  false, true,  false, false,
                                      true,  false, true,  false, true,  false};

} // namespace

std::int32_t usableOctaves(std::int32_t octaves) {
    return std::clamp(octaves, 1, kMaxOctaves);
}

std::int32_t whiteKeyCount(std::int32_t octaves) {
    const std::int32_t n = usableOctaves(octaves);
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
    if (note < 0 || note >= count) note = count - 1;
    const std::int32_t octave = note / 12;
    const std::int32_t place = note % 12;
    if (!kBlack[place]) return 7 * octave + kWhitesBefore[place];
    return whiteKeyCount(octaves) + 5 * octave + kBlacksBefore[place];
}

KeyGeometry drawnKeys(std::int32_t octaves, std::int32_t width, std::int32_t height) {
    width = usableSide(width);
    height = usableSide(height);
    KeyGeometry keys;
    keys.whiteCount = whiteKeyCount(octaves);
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
    return border != 2 && border != 6;
}

} // namespace quorvel
