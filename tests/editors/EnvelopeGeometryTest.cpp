// The envelope view's corners, handle boxes and handle priorities as functions of its size and
// values.
#include "plugins/sorvane/EnvelopeGeometry.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(EnvelopeGeometryTest, CornersFollowTheValuesInWholePixels) {
    struct Case {
        EnvelopeValues values;
        Point peak;
        Point decayEnd;
        Point releaseStart;
    };
    // A 280 x 140 view: quarters of 70 pixels; every product truncated toward zero.
    const Case cases[] = {
        {{1.0f, 1.0f, 0.5f, 1.0f}, {70, 0}, {140, 70}, {210, 70}},
        {{0.0f, 0.0f, 1.0f, 0.0f}, {0, 0}, {0, 0}, {280, 0}},
        {{0.999f, 0.5f, 0.0f, 0.01f}, {69, 0}, {104, 140}, {280, 140}},
        {{0.3f, 0.3f, 0.3f, 0.3f}, {21, 0}, {42, 98}, {259, 98}},
    };
    for (const Case& c : cases) {
        const EnvelopeShape shape = envelopeShape(280, 140, c.values);
        EXPECT_EQ(shape.peak, c.peak) << c.values.attack;
        EXPECT_EQ(shape.decayEnd, c.decayEnd) << c.values.decay;
        EXPECT_EQ(shape.releaseStart, c.releaseStart) << c.values.release;
        EXPECT_EQ(shape.start, (Point{0, 140}));
        EXPECT_EQ(shape.end, (Point{279, 139}));
    }
}

TEST(EnvelopeGeometryTest, HandleBoxesStayInsideAtTheEdges) {
    const EnvelopeHandleBoxes middle = envelopeHandleBoxes(envelopeShape(280, 140, {}));
    EXPECT_EQ(middle.start, (Rect{-1, 134, 5, 140}));
    EXPECT_EQ(middle.peak, (Rect{67, -1, 73, 5}));
    EXPECT_EQ(middle.decayEnd, (Rect{137, 67, 143, 73}));
    EXPECT_EQ(middle.releaseStart, (Rect{207, 67, 213, 73}));
    EXPECT_EQ(middle.end, (Rect{274, 134, 280, 140}));

    const EnvelopeHandleBoxes low = envelopeHandleBoxes(envelopeShape(280, 140, {0, 1, 0, 0}));
    EXPECT_EQ(low.peak, (Rect{-1, -1, 5, 5}));
    EXPECT_EQ(low.decayEnd, (Rect{67, 134, 73, 140}));
    EXPECT_EQ(low.releaseStart, (Rect{274, 134, 280, 140}));

    const EnvelopeHandleBoxes high = envelopeHandleBoxes(envelopeShape(280, 140, {1, 1, 1, 1}));
    EXPECT_EQ(high.decayEnd, (Rect{137, -1, 143, 5}));
    EXPECT_EQ(high.releaseStart, (Rect{207, -1, 213, 5}));
}

// In a view of 20 x 20 pixels the corners lie close enough for their boxes to overlap.
TEST(EnvelopeGeometryTest, ReleaseStartWinsOverDecayEndWhichWinsOverPeak) {
    struct Case {
        Point point;
        EnvelopeHandle handle;
    };
    const EnvelopeShape crowded = envelopeShape(20, 20, {1.0f, 1.0f, 1.0f, 1.0f});
    ASSERT_EQ(crowded.decayEnd, (Point{10, 0}));
    ASSERT_EQ(crowded.releaseStart, (Point{15, 0}));
    const Case cases[] = {
        {{12, 2}, EnvelopeHandle::releaseStart}, // in both sustain boxes
        {{13, 5}, EnvelopeHandle::releaseStart}, {{11, -1}, EnvelopeHandle::decayEnd},
        {{8, 0}, EnvelopeHandle::decayEnd}, // in the peak's box too
        {{2, 5}, EnvelopeHandle::peak},          {{7, 6}, EnvelopeHandle::none},
        {{19, 6}, EnvelopeHandle::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(envelopeHandleAt(crowded, c.point), c.handle) << c.point.h << "," << c.point.v;
    // At attack 0 the peak's box starts at the left edge.
    const EnvelopeShape early = envelopeShape(280, 140, {0.0f, 1.0f, 0.5f, 1.0f});
    EXPECT_EQ(envelopeHandleAt(early, {6, 5}), EnvelopeHandle::peak);
    EXPECT_EQ(envelopeHandleAt(early, {7, 5}), EnvelopeHandle::none);
}

} // namespace
} // namespace quorvel
