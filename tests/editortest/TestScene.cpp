#include "tests/editortest/TestScene.h"

#include <algorithm>

namespace quorvel::editortest {

namespace {

float limited(float value) {
    return value >= 0.0f ? std::min(value, 1.0f) : 0.0f; // NaN fails the test: 0
}

} // namespace

Rect levelFill(float value) {
    const Rect& bar = partRect(Part::level);
    const auto filled = static_cast<std::int32_t>(limited(value) * static_cast<float>(bar.width()));
    return {bar.left, bar.top, bar.left + filled, bar.bottom};
}

Colour levelColour(float shade) {
    const auto green = static_cast<std::uint8_t>(80.0f + limited(shade) * 175.0f);
    return {0, green, 0, 0};
}

Rect trackerMarker(Point point) {
    const Rect& area = partRect(Part::tracker);
    const std::int32_t h = std::clamp(point.h, area.left + 3, area.right - 3);
    const std::int32_t v = std::clamp(point.v, area.top + 3, area.bottom - 3);
    return {h - 3, v - 3, h + 3, v + 3};
}

} // namespace quorvel::editortest
