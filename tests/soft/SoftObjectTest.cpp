// Surfaces, their objects and their failures.
#include "tests/soft/Canvas.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace quorvel::gui::soft {
namespace {

class SoftObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        before_ = liveObjects();
    }
    // Every test gives back what it made.
    void TearDown() override { EXPECT_EQ(liveObjects(), before_); }

private:
    LiveObjects before_;
};

TEST_F(SoftObjectTest, NullHandlesAreHarmless) {
    const Pos points[] = {{0, 0}, {4, 0}, {0, 4}};
    EXPECT_EQ(acquireWindowSurface(nullptr), nullptr);
    releaseWindowSurface(nullptr, nullptr);
    deleteMemorySurface(nullptr);
    deleteBitmap(nullptr);
    deletePen(nullptr);
    deleteBrush(nullptr);
    deleteFont(nullptr);
    EXPECT_EQ(bitmapSize(nullptr).width, 0);
    EXPECT_EQ(selectBitmap(nullptr, nullptr), nullptr);
    EXPECT_EQ(currentPen(nullptr), nullptr);
    EXPECT_EQ(currentBrush(nullptr), nullptr);
    EXPECT_EQ(currentFont(nullptr), nullptr);
    EXPECT_EQ(selectPen(nullptr, nullptr), nullptr);
    EXPECT_EQ(selectBrush(nullptr, nullptr), nullptr);
    EXPECT_EQ(selectFont(nullptr, nullptr), nullptr);
    setTextColour(nullptr, kRed);
    setBackgroundColour(nullptr, kRed);
    setOpaqueText(nullptr, true);
    moveTo(nullptr, {1, 1});
    lineTo(nullptr, {2, 2});
    fillRect(nullptr, {0, 0, 4, 4}, nullptr);
    fillPolygon(nullptr, points, 3);
    fillEllipse(nullptr, {0, 0, 4, 4});
    EXPECT_EQ(textWidth(nullptr, "abc", 3), 0);
    drawText(nullptr, "abc", {0, 0, 40, 20}, TextAlign::left);
    copyBlock(nullptr, {0, 0, 4, 4}, nullptr, {0, 0});
    copyKeyed(nullptr, {0, 0, 4, 4}, nullptr, {0, 0}, kWhite);
    destroyWindow(nullptr);
    EXPECT_EQ(windowScreenOrigin(nullptr), Pos{});
    EXPECT_FALSE(enableDrop(nullptr));
    disableDrop(nullptr);
    // A surface with null arguments draws nothing and keeps what it has selected.
    Canvas canvas(4, 4);
    const Pen pen = currentPen(canvas.surface());
    EXPECT_EQ(selectPen(canvas.surface(), nullptr), nullptr);
    EXPECT_EQ(currentPen(canvas.surface()), pen);
    fillRect(canvas.surface(), {0, 0, 4, 4}, nullptr);
    fillPolygon(canvas.surface(), nullptr, 3);
    drawText(canvas.surface(), nullptr, {0, 0, 4, 4}, TextAlign::left);
    EXPECT_EQ(canvas.art(), "....\n....\n....\n....");
}

struct FailureCase {
    const char* name;
    Creation kind;
    std::function<bool()> creates; // makes one, gives it back, answers whether it was made
};

bool madeSurface(Surface surface) {
    deleteMemorySurface(surface);
    return surface != nullptr;
}

const FailureCase kFailures[] = {
    {"pen", Creation::pen,
     [] {
         Pen pen = createPen(kRed);
         deletePen(pen);
         return pen != nullptr;
     }},
    {"brush", Creation::brush,
     [] {
         Brush brush = createBrush(kRed);
         deleteBrush(brush);
         return brush != nullptr;
     }},
    {"font", Creation::font,
     [] {
         Font font = createFont({});
         deleteFont(font);
         return font != nullptr;
     }},
    {"bitmap", Creation::bitmap,
     [] {
         Bitmap bitmap = createBitmap(nullptr, 4, 4);
         deleteBitmap(bitmap);
         return bitmap != nullptr;
     }},
    {"memory surface", Creation::memorySurface,
     [] { return madeSurface(createMemorySurface(nullptr)); }},
};

TEST_F(SoftObjectTest, InjectedFailuresHitExactlyTheNextCreations) {
    for (const FailureCase& failure : kFailures) {
        SCOPED_TRACE(failure.name);
        failNext(failure.kind, 2);
        EXPECT_FALSE(failure.creates());
        EXPECT_FALSE(failure.creates());
        EXPECT_TRUE(failure.creates());
    }
    // A failure waits for its own kind.
    failNext(Creation::brush);
    EXPECT_TRUE(kFailures[0].creates());
    reset();
    EXPECT_TRUE(kFailures[1].creates());
}

TEST_F(SoftObjectTest, SelectingAnswersWhatWasSelectedBefore) {
    Surface surface = createMemorySurface(nullptr);
    Pen stock = currentPen(surface);
    ASSERT_NE(stock, nullptr);
    Pen red = createPen(kRed);
    EXPECT_EQ(selectPen(surface, red), stock);
    EXPECT_EQ(currentPen(surface), red);
    EXPECT_EQ(selectPen(surface, stock), red);
    deletePen(red);
    deletePen(stock); // stock objects are never deleted
    EXPECT_EQ(currentPen(surface), stock);
    deleteMemorySurface(surface);
}

TEST_F(SoftObjectTest, AnObjectDeletedWhileSelectedLivesUntilItIsDeselected) {
    Surface surface = createMemorySurface(nullptr);
    const LiveObjects start = liveObjects();
    Brush blue = createBrush({0, 0, 255});
    Brush stock = selectBrush(surface, blue);
    deleteBrush(blue);
    EXPECT_EQ(liveObjects().brushes, start.brushes + 1);
    // Still usable where it is selected.
    Bitmap bitmap = createBitmap(surface, 2, 2);
    Bitmap stockBitmap = selectBitmap(surface, bitmap);
    fillPolygon(surface, std::array<Pos, 3>{{{0, 0}, {2, 0}, {0, 2}}}.data(), 3);
    EXPECT_EQ(bitmapPixels(bitmap)->rgb(0, 0), (Rgb{0, 0, 255}));
    // Putting the old one back frees it; there is nothing to answer then.
    EXPECT_EQ(selectBrush(surface, stock), nullptr);
    EXPECT_EQ(liveObjects().brushes, start.brushes);
    selectBitmap(surface, stockBitmap);
    deleteBitmap(bitmap);
    deleteMemorySurface(surface);
}

TEST_F(SoftObjectTest, BitmapsGoIntoOneMemorySurfaceAtATime) {
    Surface first = createMemorySurface(nullptr);
    Surface second = createMemorySurface(nullptr);
    Bitmap bitmap = createBitmap(first, 5, 3);
    EXPECT_EQ(bitmapSize(bitmap).width, 5);
    EXPECT_EQ(bitmapSize(bitmap).height, 3);
    Bitmap stock = selectBitmap(first, bitmap);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(selectBitmap(second, bitmap), nullptr);
    EXPECT_EQ(surfacePixels(first), bitmapPixels(bitmap));
    EXPECT_EQ(selectBitmap(first, stock), bitmap);
    EXPECT_NE(selectBitmap(second, bitmap), nullptr);
    // Deleting the surface lets go of its bitmap, which then can be deleted at once.
    deleteMemorySurface(second);
    deleteBitmap(bitmap);
    deleteMemorySurface(first);
    EXPECT_EQ(createBitmap(nullptr, 0, 4), nullptr);
    EXPECT_EQ(createBitmap(nullptr, 100000, 100000), nullptr);
}

} // namespace
} // namespace quorvel::gui::soft
