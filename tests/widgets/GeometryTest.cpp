#include "widgets/Geometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace quorvel {
namespace {

TEST(GeometryTest, TheTwoContainmentRulesDifferOnlyAtTheRightAndBottomEdges) {
    const Rect rect{10, 10, 20, 20};
    const struct {
        Point point;
        bool plain;
        bool withEdges;
    } cases[] = {
        {{10, 10}, true, true},  {{15, 15}, true, true},   {{19, 19}, true, true},
        {{20, 20}, false, true}, {{20, 15}, false, true},  {{15, 20}, false, true},
        {{9, 15}, false, false}, {{15, 21}, false, false}, {{21, 21}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rect.contains(c.point), c.plain) << c.point.h << "," << c.point.v;
        EXPECT_EQ(rect.containsWithEdges(c.point), c.withEdges) << c.point.h << "," << c.point.v;
    }
}

TEST(GeometryTest, RectanglesThatShareOnlyAnEdgeIntersect) {
    const Rect rect{10, 10, 20, 20};
    const struct {
        Rect other;
        bool intersects;
    } cases[] = {
        {{20, 10, 30, 20}, true},  // right edge
        {{0, 20, 10, 30}, true},   // bottom-left corner
        {{12, 12, 14, 14}, true},  // inside
        {{0, 0, 40, 40}, true},    // around
        {{21, 10, 30, 20}, false}, // one column apart
        {{10, 0, 20, 9}, false},   // one row above
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rect.intersects(c.other), c.intersects) << c.other.left << "," << c.other.top;
        EXPECT_EQ(c.other.intersects(rect), c.intersects) << "symmetric";
    }
}

TEST(GeometryTest, SizesOfExtremeRectanglesWrapInsteadOfOverflowing) {
    EXPECT_EQ((Rect{10, 20, 50, 25}.width()), 40);
    EXPECT_EQ((Rect{10, 20, 50, 25}.height()), 5);
    constexpr std::int32_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t high = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ((Rect{low, 0, high, 0}.width()), -1);
    EXPECT_EQ(wrappingAdd(high, 1), low);
}

} // namespace
} // namespace quorvel
