#include "widgets/Picture.h"
#include "tests/editortest/TestScene.h"
#include "tests/soft/Canvas.h"
#include "tests/widgets/WidgetTesting.h"

namespace quorvel::testing {
namespace {

using soft::Canvas;
using namespace editortest;

constexpr gui::Rgb kGreenPaper{0, 200, 0};

// Pixels of the test pictures, as make_bitmaps.py writes them (x and y from the top left).
gui::Rgb palette8At(std::int32_t x, std::int32_t y) {
    if (x < 4 || y < 4 || x >= 36 || y >= 26) return {255, 255, 255};
    const std::int32_t i = (x + 3 * y) % 255 + 1;
    return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
            static_cast<std::uint8_t>(7 * i % 256)};
}

class PictureTest : public SoftTest {
protected:
    // Draws picture into a canvas of green paper through a context.
    template <typename Draw> void drawInto(Canvas& canvas, Draw draw) {
        PaintContext context(nullptr, canvas.surface(), nullptr);
        draw(context);
    }
};

struct PictureRef {
    Picture* picture;
    explicit PictureRef(std::int32_t id) : picture(new Picture(id)) {}
    ~PictureRef() { picture->release(); }
    Picture* operator->() const { return picture; }
};

TEST_F(PictureTest, PicturesLoadFromTheLibrarysResourcesByNumber) {
    const struct {
        std::int32_t id;
        std::int32_t width, height;
    } cases[] = {
        {kPalettePicture8, 40, 30},
        {kPalettePicture4, 23, 20},
        {kWhitePicture4, 8, 6},
        {0x10000 + kPalettePicture8, 40, 30}, // only the low 16 bits name the resource
        {999, 0, 0},
    };
    for (const auto& c : cases) {
        const PictureRef picture(c.id);
        EXPECT_EQ(picture->width(), c.width) << c.id;
        EXPECT_EQ(picture->height(), c.height) << c.id;
        EXPECT_EQ(picture->loaded(), c.width > 0);
        EXPECT_EQ(picture->transparentColour(), kTransparentKey);
        EXPECT_EQ(picture->refCount(), 1);
    }
    soft::failNext(soft::Creation::bitmap);
    EXPECT_FALSE(PictureRef(kPalettePicture8)->loaded());
}

TEST_F(PictureTest, OpaqueDrawingCopiesTheBlockAtTheSourceOffset) {
    const PictureRef picture(kPalettePicture8);
    Canvas canvas(50, 40, kGreenPaper);
    drawInto(canvas, [&](PaintContext& context) {
        picture->drawOpaque(context, {5, 5, 45, 35});
        picture->drawOpaque(context, {0, 0, 3, 2}, {10, 10});
    });
    for (const gui::Pos p : {gui::Pos{0, 0}, {4, 4}, {20, 7}, {39, 29}})
        EXPECT_EQ(canvas.at(5 + p.x, 5 + p.y), palette8At(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_EQ(canvas.at(2, 1), palette8At(12, 11));
    EXPECT_EQ(canvas.at(3, 1), kGreenPaper);
    EXPECT_EQ(canvas.at(45, 35), kGreenPaper);
}

TEST_F(PictureTest, KeyedDrawingLeavesTheTargetWhereThePictureIsWhite) {
    const PictureRef picture(kPalettePicture4);
    Canvas canvas(30, 30, kGreenPaper);
    drawInto(canvas, [&](PaintContext& context) { picture->drawKeyed(context, {3, 3, 26, 23}); });
    EXPECT_EQ(canvas.at(3, 3), kGreenPaper) << "the picture's white frame";
    EXPECT_EQ(canvas.at(4, 4), kGreenPaper);
    EXPECT_EQ(canvas.at(5, 5), (gui::Rgb{0, 0, 0})) << "index 1 of the 4-bit palette";
    EXPECT_EQ(canvas.at(8, 5), (gui::Rgb{255, 0, 0})) << "index 2";

    const PictureRef white(kWhitePicture4);
    Canvas untouched(30, 30, kGreenPaper);
    const soft::Image before = untouched.image();
    drawInto(untouched, [&](PaintContext& context) {
        white->drawKeyed(context, {0, 0, 8, 6});
        white->drawKeyed(context, {10, 10, 30, 30}, {2, 2});
    });
    EXPECT_EQ(untouched.image(), before);
    drawInto(untouched, [&](PaintContext& context) { white->drawOpaque(context, {0, 0, 8, 6}); });
    EXPECT_EQ(untouched.at(7, 5), (gui::Rgb{255, 255, 255})) << "opaque drawing copies it";
}

TEST_F(PictureTest, APictureThatCannotBeDrawnDrawsNothing) {
    const PictureRef missing(999);
    const PictureRef picture(kPalettePicture8);
    Canvas canvas(50, 40, kGreenPaper);
    const soft::Image before = canvas.image();
    const soft::LiveObjects objects = soft::liveObjects();
    drawInto(canvas, [&](PaintContext& context) {
        missing->drawOpaque(context, {0, 0, 40, 30});
        missing->drawKeyed(context, {0, 0, 40, 30});
        soft::failNext(soft::Creation::memorySurface, 2);
        picture->drawOpaque(context, {0, 0, 40, 30});
        picture->drawKeyed(context, {0, 0, 40, 30});
    });
    PaintContext nowhere(nullptr, nullptr, nullptr);
    picture->drawOpaque(nowhere, {0, 0, 40, 30});
    EXPECT_EQ(canvas.image(), before);
    EXPECT_EQ(soft::liveObjects(), objects);
}

TEST_F(PictureTest, ThePictureLivesUntilItsLastReference) {
    const soft::LiveObjects before = soft::liveObjects();
    auto* picture = new Picture(kPalettePicture8);
    picture->retain();
    picture->release();
    EXPECT_EQ(picture->refCount(), 1);
    EXPECT_EQ(soft::liveObjects().bitmaps, before.bitmaps + 1);
    picture->release();
    EXPECT_EQ(soft::liveObjects(), before) << "its bitmap went with it";
}

} // namespace
} // namespace quorvel::testing
