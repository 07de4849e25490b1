// plughost snapshot: the editor's pixels in a PNG file, as the software backend draws them.
#include "controls/SliderFieldEditor.h"
#include "platform/soft/SoftTesting.h"
#include "tests/plughost/PlugHostRunning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace plughost_testing;
using quorvel::gui::Rgb;
namespace soft = quorvel::gui::soft;
namespace panel = quorvel::flatPanel;

Rgb rgbOf(quorvel::Colour colour) {
    return {colour.red, colour.green, colour.blue};
}

TEST(PlugHostSnapshot, WritesTheEditorAreaWithTheSettingsAppliedScaledAsAsked) {
    const TempDir dir;
    const Outcome outcome = runPlugHost({"snapshot", pluginPath("tavrune"), dir / "tavrune.png",
                                         "--param", "0=0.75", "--scale", "2"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    soft::Image picture;
    ASSERT_TRUE(soft::readPng(dir / "tavrune.png", picture));
    // The editor area, 250 x 70, twice as large: all of it the panel, no host window beside or
    // below it.
    ASSERT_EQ(picture.width(), 500);
    ASSERT_EQ(picture.height(), 140);
    EXPECT_EQ(picture.rgb(2, 2), rgbOf(panel::kPanel));
    EXPECT_EQ(picture.rgb(499, 139), rgbOf(panel::kPanel));
    // A shift of +64: the bar grows right of the slider's middle (x = 125), drawn 2 x 2.
    for (const auto& [x, colour] : {std::pair{100, panel::kLight}, std::pair{130, panel::kDark},
                                    std::pair{230, panel::kLight}})
        for (const int dy : {0, 1})
            for (const int dx : {0, 1})
                EXPECT_EQ(picture.rgb(2 * x + dx, 2 * 50 + dy), rgbOf(colour)) << x;
}

TEST(PlugHostSnapshot, AProgramAndTheDefaultsDrawAsAnOpenedEditor) {
    const TempDir dir;
    const Outcome outcome =
        runPlugHost({"snapshot", "gavorn", dir / "gavorn.png", "--program", "0"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    soft::Image picture;
    ASSERT_TRUE(soft::readPng(dir / "gavorn.png", picture));
    ASSERT_EQ(picture.width(), 250);
    EXPECT_EQ(picture.rgb(15, 50), rgbOf(panel::kDark)) << "a gain of 1: a quarter of the bar";
    EXPECT_EQ(picture.rgb(100, 50), rgbOf(panel::kLight));
}

TEST(PlugHostSnapshot, DrawsEveryEditorAndSorvanesPanelPicture) {
    const TempDir dir;
    for (const char* name : {"tavrune", "lunfeth", "gavorn", "marquil", "scalomir", "brenlit",
                             "valdrin", "kelvost", "sorvane"}) {
        const std::string out = dir / (std::string(name) + ".png");
        const Outcome outcome = runPlugHost({"snapshot", name, out});
        ASSERT_EQ(outcome.exitCode, 0) << name << ": " << outcome.err;
        soft::Image picture;
        EXPECT_TRUE(soft::readPng(out, picture)) << name;
    }
    // Sorvane's title band is its panel picture, untouched by any control.
    std::ifstream file(SORVANE_PANEL_PATH, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    soft::Image panelPicture;
    ASSERT_TRUE(soft::decodeBmp(bytes.data(), bytes.size(), panelPicture));
    soft::Image picture;
    ASSERT_TRUE(soft::readPng(dir / "sorvane.png", picture));
    ASSERT_EQ(picture.width(), 300);
    ASSERT_EQ(picture.height(), 300);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(picture.rgb(x, y), panelPicture.rgb(x, y)) << x << ", " << y;
}

struct Refusal {
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
};

TEST(PlugHostSnapshot, RefusesInOneLineAndWritesNothing) {
    const Refusal refusals[] = {
        {{"pellix"}, 1, "no editor of 'pellix' is built in"},
        {{"tavrune", "--param", "1=0.5"}, 2, "parameter 1 is out of range"},
        {{"tavrune", "--program", "5"}, 2, "program 5 is out of range"},
        {{"tavrune", "--scale", "0"}, 2, "--scale takes 1 to 16"},
        {{"tavrune", "--scale", "17"}, 2, "--scale takes 1 to 16"},
    };
    for (const Refusal& refusal : refusals) {
        const TempDir dir;
        std::vector<std::string> arguments{"snapshot", refusal.arguments.front(), dir / "out.png"};
        arguments.insert(arguments.end(), refusal.arguments.begin() + 1, refusal.arguments.end());
        const Outcome outcome = runPlugHost(arguments);
        EXPECT_EQ(outcome.exitCode, refusal.exitCode) << outcome.err;
        EXPECT_NE(outcome.err.find(refusal.message), std::string::npos) << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_TRUE(dir.names().empty()) << refusal.message;
    }
    EXPECT_EQ(runPlugHost({"snapshot", "tavrune"}).exitCode, 2) << "no file to write";
}

} // namespace
