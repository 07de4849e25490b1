// Real X pointer input reaching a press handler that follows the mouse itself, the way the
// controls track a drag: polling the button state and the cursor until the button comes up.
#include "tests/wine/ChildWindowFixture.h"
#include "tests/wine/RealGestures.h"

#include <algorithm>
#include <atomic>

namespace quorvel::wine {
namespace {

struct Sample {
    bool held = false;
    gui::Pos cursor;
    friend bool operator==(const Sample&, const Sample&) = default;
};

// What the tracking loop saw, published for the thread that drives the pointer.
struct Tracking {
    std::atomic<bool> entered{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> held{false};
    std::atomic<std::int32_t> x{-1};
    std::atomic<std::int32_t> y{-1};
    std::vector<Sample> samples; // in the order seen; read after the loop ended
    bool timedOut = false;
};

void trackPress(gui::Window window, Tracking& tracking) {
    tracking.entered = true;
    const gui::Pos origin = gui::windowScreenOrigin(window);
    const std::uint32_t started = gui::tickCount();
    for (;;) {
        const gui::Pos screen = gui::cursorPosition();
        const Sample sample{gui::isKeyDown(gui::Key::leftButton),
                            gui::Pos{screen.x - origin.x, screen.y - origin.y}};
        if (tracking.samples.empty() || !(tracking.samples.back() == sample))
            tracking.samples.push_back(sample);
        tracking.x = sample.cursor.x;
        tracking.y = sample.cursor.y;
        tracking.held = sample.held;
        if (!sample.held) break;
        if (gui::tickCount() - started > 20000) {
            tracking.timedOut = true;
            break;
        }
        gui::sleepMilliseconds(4);
        gui::dispatchPendingPaint();
    }
    tracking.ended = true;
}

using BackendMouse = ChildWindowFixture;

TEST_F(BackendMouse, APressIsFollowedByPollingUntilTheButtonIsReleased) {
    if (!inputAvailable()) GTEST_SKIP() << "needs the X input of run-wine-gui-tests.sh";
    Tracking tracking;
    client.onPress = [&](gui::Surface, gui::Pos) { trackPress(window, tracking); };
    const POINT origin = childOrigin();
    const POINT press{origin.x + 50, origin.y + 40};
    const POINT drag{origin.x + 120, origin.y + 90};
    const auto seen = [&](POINT point, bool held) {
        return tracking.held.load() == held && tracking.x.load() == point.x - origin.x &&
               tracking.y.load() == point.y - origin.y;
    };

    const std::string failure =
        playRealDrag({.from = press,
                      .pressed = [&] { return tracking.entered.load() && seen(press, true); },
                      .moves = {{drag, [&] { return seen(drag, true); }, "the move was not seen"}},
                      .settled = [&] { return tracking.ended.load(); }});
    EXPECT_EQ(failure, "");
    EXPECT_FALSE(tracking.timedOut);
    ASSERT_EQ(client.presses.size(), 1u);
    EXPECT_EQ(client.presses[0], (gui::Pos{50, 40}));
    ASSERT_GE(tracking.samples.size(), 3u);
    EXPECT_EQ(tracking.samples.front(), (Sample{true, {50, 40}}));
    EXPECT_NE(std::find(tracking.samples.begin(), tracking.samples.end(), Sample{true, {120, 90}}),
              tracking.samples.end());
    EXPECT_EQ(tracking.samples.back(), (Sample{false, {120, 90}}));
}

} // namespace
} // namespace quorvel::wine
