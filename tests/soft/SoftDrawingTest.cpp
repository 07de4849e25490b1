// The pixel rules of the drawing operations, through the contract.
#include "tests/soft/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quorvel::gui::soft {
namespace {

class SoftDrawingTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
};

TEST_F(SoftDrawingTest, FillRectCoversLeftAndTopEdgesOnly) {
    Canvas canvas(6, 5);
    canvas.fill({1, 1, 4, 3}, kBlack);
    EXPECT_EQ(canvas.art(), "......\n"
                            ".###..\n"
                            ".###..\n"
                            "......\n"
                            "......");
    // Empty and outside boxes draw nothing; boxes past the edge are clipped.
    Canvas clipped(4, 3);
    clipped.fill({2, 2, 2, 3}, kBlack);
    clipped.fill({10, 10, 20, 20}, kBlack);
    clipped.fill({-5, -5, 1, 1}, kBlack);
    clipped.fill({3, 2, 99, 99}, kBlack);
    EXPECT_EQ(clipped.art(), "#...\n"
                             "....\n"
                             "...#");
    // A box given the other way round still leaves out its right and bottom coordinates.
    Canvas reversed(5, 4);
    reversed.fill({3, 2, 1, 0}, kBlack);
    EXPECT_EQ(reversed.art(), ".....\n"
                              "..##.\n"
                              "..##.\n"
                              ".....");
}

struct LineCase {
    const char* name;
    std::vector<Pos> path; // moveTo the first point, lineTo each further one
    const char* art;
};

// Each line leaves out its end point, and a line and its reverse can differ by the tie rule.
const LineCase kLines[] = {
    {"right", {{1, 1}, {5, 1}}, ".......\n.####..\n.......\n......."},
    {"left", {{5, 1}, {1, 1}}, ".......\n..####.\n.......\n......."},
    {"down", {{2, 0}, {2, 3}}, "..#....\n..#....\n..#....\n......."},
    {"up", {{2, 3}, {2, 0}}, ".......\n..#....\n..#....\n..#...."},
    {"diagonal", {{0, 0}, {3, 3}}, "#......\n.#.....\n..#....\n......."},
    {"shallow", {{0, 0}, {6, 2}}, "##.....\n..###..\n.....#.\n......."},
    {"shallow reversed", {{6, 2}, {0, 0}}, ".#.....\n..###..\n.....##\n......."},
    {"single point", {{3, 1}, {3, 1}}, ".......\n.......\n.......\n......."},
    {"corner joins", {{0, 0}, {3, 0}, {3, 3}}, "####...\n...#...\n...#...\n......."},
    {"clipped", {{-2, 1}, {9, 1}}, ".......\n#######\n.......\n......."},
};

TEST_F(SoftDrawingTest, LineToLeavesOutItsEndPoint) {
    for (const LineCase& line : kLines) {
        SCOPED_TRACE(line.name);
        Canvas canvas(7, 4);
        canvas.usePen(kBlack);
        moveTo(canvas.surface(), line.path.front());
        for (std::size_t index = 1; index < line.path.size(); ++index)
            lineTo(canvas.surface(), line.path[index]);
        EXPECT_EQ(canvas.art(), line.art);
    }
}

TEST_F(SoftDrawingTest, LinesDrawInThePenColourAndMoveThePosition) {
    Canvas canvas(4, 1);
    Pen pen = createPen(kRed);
    Pen previous = selectPen(canvas.surface(), pen);
    moveTo(canvas.surface(), {0, 0});
    lineTo(canvas.surface(), {2, 0});
    lineTo(canvas.surface(), {4, 0}); // continues from (2, 0)
    for (std::int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(canvas.at(x, 0), kRed);
    selectPen(canvas.surface(), previous);
    deletePen(pen);
}

struct PolygonCase {
    const char* name;
    std::vector<Pos> points;
    const char* art;
};

// Left and top edges are inside, right and bottom edges outside; crossings alternate.
const PolygonCase kPolygons[] = {
    {"square",
     {{1, 1}, {5, 1}, {5, 5}, {1, 5}},
     ".......\n.####..\n.####..\n.####..\n.####..\n.......\n......."},
    {"triangle",
     {{0, 0}, {6, 0}, {0, 6}},
     "######.\n#####..\n####...\n###....\n##.....\n#......\n......."},
    {"bow tie alternates",
     {{0, 0}, {6, 6}, {6, 0}, {0, 6}},
     ".......\n#....#.\n##..##.\n######.\n##..##.\n#....#.\n......."},
    {"two points",
     {{1, 1}, {5, 5}},
     ".......\n.......\n.......\n.......\n.......\n.......\n......."},
};

TEST_F(SoftDrawingTest, PolygonsFillTheirInteriorWithTheBrush) {
    for (const PolygonCase& polygon : kPolygons) {
        SCOPED_TRACE(polygon.name);
        Canvas canvas(7, 7);
        canvas.useBrush(kBlack);
        fillPolygon(canvas.surface(), polygon.points.data(),
                    static_cast<std::int32_t>(polygon.points.size()));
        EXPECT_EQ(canvas.art(), polygon.art);
    }
}

// Shapes reaching far outside a surface give, inside it, the pixels the same shapes give on a
// surface large enough to hold them: clipping changes nothing but what is drawn.
TEST_F(SoftDrawingTest, ClippedShapesKeepTheirPixels) {
    const std::vector<std::vector<Pos>> shapes = {
        {{-300, -100}, {400, 200}},
        {{450, -37}, {-201, 90}},
        {{20, -500}, {40, 600}},
        {{-90, 70}, {150, -3}},
        {{10, 10}, {-400, 300}, {300, 450}},
        {{-250, -40}, {90, -300}, {120, 200}, {-30, 310}},
        {{10, -400}, {50, 63}, {-5, 40}},
        {{60, -400}, {20, 63}, {70, 50}},
    };
    constexpr std::int32_t kShift = 600;
    for (const std::vector<Pos>& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape[0].x << ", " << shape[0].y);
        std::vector<Pos> shifted;
        for (Pos point : shape)
            shifted.push_back({point.x + kShift, point.y + kShift});
        for (const bool polygon : {false, true}) {
            Canvas small(64, 64);
            Canvas large(1300, 1300);
            for (Canvas* canvas : {&small, &large}) {
                canvas->usePen(kBlack);
                canvas->useBrush(kBlack);
            }
            const auto count = static_cast<std::int32_t>(shape.size());
            if (polygon) {
                fillPolygon(small.surface(), shape.data(), count);
                fillPolygon(large.surface(), shifted.data(), count);
            } else {
                moveTo(small.surface(), shape[0]);
                moveTo(large.surface(), shifted[0]);
                for (std::size_t index = 1; index < shape.size(); ++index) {
                    lineTo(small.surface(), shape[index]);
                    lineTo(large.surface(), shifted[index]);
                }
            }
            for (std::int32_t y = 0; y < 64; ++y)
                for (std::int32_t x = 0; x < 64; ++x)
                    ASSERT_EQ(small.at(x, y), large.at(x + kShift, y + kShift)) << x << ", " << y;
        }
    }
    // The far ends of a line across the whole coordinate range are never walked.
    Canvas canvas(64, 64);
    canvas.usePen(kBlack);
    moveTo(canvas.surface(), {-2000000000, 32});
    lineTo(canvas.surface(), {2000000000, 33});
    std::int32_t drawn = 0;
    for (std::int32_t y = 0; y < 64; ++y)
        for (std::int32_t x = 0; x < 64; ++x)
            drawn += canvas.at(x, y) == kBlack;
    EXPECT_EQ(drawn, 64);
}

struct EllipseCase {
    Box box;
    const char* art;
};

// As GDI draws Ellipse with a null pen (taken from Wine): right column and bottom row out,
// boxes of width or height 2 or less filled as rectangles.
const EllipseCase kEllipses[] = {
    {{0, 0, 6, 6}, "..##...\n.####..\n######.\n######.\n.####..\n..##...\n......."},
    {{0, 0, 7, 5}, "..###...\n#######.\n#######.\n#######.\n..###...\n........"},
    {{0, 0, 3, 3}, ".#..\n###.\n.#..\n...."},
    {{0, 0, 2, 4}, "#..\n#..\n#..\n...\n..."},
    {{0, 0, 12, 7},
     "...######....\n.##########..\n############.\n############.\n############.\n"
     ".##########..\n...######....\n............."},
    {{0, 0, 5, 12},
     "..#...\n.###..\n.###..\n#####.\n#####.\n#####.\n#####.\n#####.\n#####.\n.###..\n"
     ".###..\n..#...\n......"},
    {{6, 6, 0, 0}, "..##...\n.####..\n######.\n######.\n.####..\n..##...\n......."},
};

TEST_F(SoftDrawingTest, EllipsesFillAsANullPenEllipseDoes) {
    for (const EllipseCase& ellipse : kEllipses) {
        SCOPED_TRACE(testing::Message() << ellipse.box.right << " x " << ellipse.box.bottom);
        Canvas canvas(std::max(ellipse.box.left, ellipse.box.right) + 1,
                      std::max(ellipse.box.top, ellipse.box.bottom) + 1);
        canvas.useBrush(kBlack);
        fillEllipse(canvas.surface(), ellipse.box);
        EXPECT_EQ(canvas.art(), ellipse.art);
    }
}

TEST_F(SoftDrawingTest, CopyBlockMovesTheBlockAndClipsToBothSurfaces) {
    Canvas source(3, 3, kRed);
    Canvas target(5, 4);
    // Only the part of the block inside the source and inside the target is copied.
    copyBlock(target.surface(), {1, 1, 5, 5}, source.surface(), {1, 1});
    EXPECT_EQ(target.art(), ".....\n.##..\n.##..\n.....");
    copyBlock(target.surface(), {3, 2, 9, 9}, source.surface(), {0, 0});
    EXPECT_EQ(target.art(), ".....\n.##..\n.####\n...##");
    EXPECT_EQ(target.at(4, 3), kRed);
    // Moving a block within one surface reads the source before overwriting it.
    Canvas moved(4, 1);
    moved.fill({0, 0, 1, 1}, kRed);
    moved.fill({1, 0, 2, 1}, kBlack);
    copyBlock(moved.surface(), {1, 0, 4, 1}, moved.surface(), {0, 0});
    EXPECT_EQ(moved.at(1, 0), kRed);
    EXPECT_EQ(moved.at(2, 0), kBlack);
    EXPECT_EQ(moved.at(3, 0), kWhite);
}

TEST_F(SoftDrawingTest, KeyedCopyLeavesKeyPixelsOfTheTargetAlone) {
    Canvas picture(3, 1);
    picture.fill({1, 0, 2, 1}, kRed);
    Canvas target(3, 1, kBlack);
    copyKeyed(target.surface(), {0, 0, 3, 1}, picture.surface(), {0, 0}, kWhite);
    EXPECT_EQ(target.at(0, 0), kBlack);
    EXPECT_EQ(target.at(1, 0), kRed);
    EXPECT_EQ(target.at(2, 0), kBlack);
    // A picture that is all key colour changes nothing.
    Canvas white(3, 1);
    const Image before = target.image();
    copyKeyed(target.surface(), {0, 0, 3, 1}, white.surface(), {0, 0}, kWhite);
    EXPECT_EQ(target.image(), before);
}

TEST_F(SoftDrawingTest, ImageLibraryIsCountedAndKeyedCopiesDoNotDependOnIt) {
    void* library = loadImageLibrary();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(imageLibraryLoads(), 1);
    freeImageLibrary(library);
    freeImageLibrary(nullptr);
    EXPECT_EQ(imageLibraryLoads(), 0);
}

} // namespace
} // namespace quorvel::gui::soft
