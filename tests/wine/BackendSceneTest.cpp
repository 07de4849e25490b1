// The primitive scene painted through a real window: the pixel rules checked where they are
// exact by construction, and the capture written for the comparison with the software backend.
#include "tests/wine/ChildWindowFixture.h"

namespace quorvel::wine {
namespace {

using scene::kSceneBackground;

constexpr gui::Rgb kRed{255, 0, 0};
constexpr gui::Rgb kGreen{0, 255, 0};
constexpr gui::Rgb kBlue{0, 0, 255};
constexpr gui::Rgb kYellow{255, 255, 0};
constexpr gui::Rgb kCyan{0, 255, 255};
constexpr gui::Rgb kWhite{255, 255, 255};

std::string describe(gui::Rgb colour) {
    return "(" + std::to_string(colour.red) + ", " + std::to_string(colour.green) + ", " +
           std::to_string(colour.blue) + ")";
}

class BackendScene : public ChildWindowFixture {
protected:
    void SetUp() override {
        ChildWindowFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE();
        UpdateWindow(child());
        pixels = capture(child(), scene::kSceneWidth, scene::kSceneHeight);
        ASSERT_EQ(pixels.width, scene::kSceneWidth);
    }

    void expectPixels(std::initializer_list<std::pair<gui::Pos, gui::Rgb>> expected) {
        for (const auto& [point, colour] : expected)
            EXPECT_EQ(pixels.at(point.x, point.y), colour)
                << "at (" << point.x << ", " << point.y
                << "): " << describe(pixels.at(point.x, point.y)) << ", expected "
                << describe(colour);
    }

    scene::Pixels pixels;
};

TEST_F(BackendScene, IsPaintedByTheWindowProcedureAndWrittenForComparison) {
    EXPECT_GE(client.paints, 1);
    EXPECT_EQ(client.lastDamage, (gui::Box{0, 0, scene::kSceneWidth, scene::kSceneHeight}));
    const std::string directory = outputDirectory();
    if (!directory.empty()) {
        EXPECT_TRUE(scene::writePpm(directory + "\\scene-win32.ppm", pixels));
    }
}

TEST_F(BackendScene, FillsLeaveOutTheRightAndBottomEdge) {
    expectPixels({{{8, 8}, kRed},
                  {{39, 29}, kRed},
                  {{40, 29}, kSceneBackground},
                  {{39, 30}, kSceneBackground},
                  {{40, 8}, kGreen},
                  {{41, 8}, kSceneBackground},
                  {{40, 9}, kSceneBackground},
                  // An empty box draws nothing over the blue beneath it.
                  {{60, 45}, kBlue},
                  {{50, 14}, kYellow},
                  {{59, 23}, kYellow},
                  {{60, 24}, kBlue}});
}

TEST_F(BackendScene, LinesLeaveOutTheirEndPointWhicheverWayTheyRun) {
    expectPixels({{{96, 8}, kWhite},
                  {{169, 8}, kWhite},
                  {{170, 8}, kSceneBackground},
                  {{170, 12}, kWhite},
                  {{97, 12}, kWhite},
                  {{96, 12}, kSceneBackground},
                  {{96, 16}, kYellow},
                  {{96, 55}, kYellow},
                  {{96, 56}, kSceneBackground},
                  {{100, 56}, kYellow},
                  {{100, 17}, kYellow},
                  {{100, 16}, kSceneBackground},
                  {{160, 30}, kRed},
                  {{161, 30}, kSceneBackground},
                  {{165, 30}, kSceneBackground}});
    // A closed outline covers its four corners: every corner starts the next segment.
    expectPixels({{{110, 20}, kCyan}, {{150, 20}, kCyan}, {{150, 50}, kCyan}, {{110, 50}, kCyan}});
}

TEST_F(BackendScene, KeyedCopiesLeaveTheTargetWhereTheBlockIsWhite) {
    const auto area = [&](gui::Pos at, std::int32_t x, std::int32_t y) {
        return pixels.at(at.x + x, at.y + y);
    };
    for (std::int32_t y = 0; y < scene::kBlockHeight; ++y)
        for (std::int32_t x = 0; x < scene::kBlockWidth; ++x) {
            // An all-white block changes nothing.
            ASSERT_EQ(area(scene::kKeyedWhite, x, y),
                      scene::stripeColour(scene::kKeyedWhite, scene::kKeyedWhite.x + x))
                << "all-white block at (" << x << ", " << y << ")";
            // TransparentBlt and the mask method give the same pixels.
            ASSERT_EQ(area(scene::kKeyedByMask, x, y), area(scene::kKeyedByLibrary, x, y))
                << "keyed copies differ at (" << x << ", " << y << ")";
        }
    const gui::Pos at = scene::kKeyedByMask;
    expectPixels({{{at.x, at.y}, scene::stripeColour(at, at.x)},
                  {{at.x + 5, at.y + 5}, kRed},
                  {{at.x + 22, at.y + 10}, kBlue},
                  {{at.x + 4, at.y + 25}, gui::Rgb{0, 0, 0}},
                  {{at.x + 21, at.y + 5}, scene::stripeColour(at, at.x + 21)}});
}

TEST(ImageLibrary, IsFoundOnWineAndCanBeHeldTwice) {
    void* first = gui::loadImageLibrary();
    void* second = gui::loadImageLibrary();
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    gui::freeImageLibrary(second);
    gui::freeImageLibrary(first);
    gui::freeImageLibrary(nullptr);
}

TEST(Bitmaps, AreInColourEvenWhenMadeForAFreshMemorySurfaceAndNullWhenTheyCannotBe) {
    gui::Surface memory = gui::createMemorySurface(nullptr);
    ASSERT_NE(memory, nullptr);
    gui::Bitmap bitmap = gui::createBitmap(memory, 5, 3);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectA(reinterpret_cast<HBITMAP>(bitmap), sizeof info, &info), int{sizeof info});
    EXPECT_GT(info.bmBitsPixel, 1);
    EXPECT_EQ(gui::bitmapSize(bitmap).width, 5);
    EXPECT_EQ(gui::bitmapSize(bitmap).height, 3);
    gui::deleteBitmap(bitmap);
    gui::deleteMemorySurface(memory);

    EXPECT_EQ(gui::createBitmap(nullptr, 0, 3), nullptr);
    EXPECT_EQ(gui::createBitmap(nullptr, 3, -1), nullptr);
    EXPECT_EQ(gui::bitmapSize(nullptr).width, 0);
    EXPECT_EQ(gui::loadBitmapResource(0), nullptr);
    EXPECT_EQ(gui::loadBitmapResource(4321), nullptr) << "this program has no bitmaps";
    EXPECT_EQ(gui::selectBitmap(nullptr, nullptr), nullptr);
    EXPECT_EQ(gui::selectPen(nullptr, nullptr), nullptr);
    EXPECT_EQ(gui::textWidth(nullptr, "x", 1), 0);
}

} // namespace
} // namespace quorvel::wine
