// Scripted mouse and keys, and the virtual clock.
#include "tests/soft/Canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel::gui::soft {
namespace {

class SoftInputTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
};

// The button bits a control reads: 1 left, 2 middle, 4 right (logical), 8 shift, 16 control.
int buttons() {
    const bool swapped = buttonsSwapped();
    return (isKeyDown(swapped ? Key::rightButton : Key::leftButton) ? 1 : 0) |
           (isKeyDown(Key::middleButton) ? 2 : 0) |
           (isKeyDown(swapped ? Key::leftButton : Key::rightButton) ? 4 : 0) |
           (isKeyDown(Key::shift) ? 8 : 0) | (isKeyDown(Key::control) ? 16 : 0) |
           (isKeyDown(Key::alt) ? 32 : 0);
}

struct Seen {
    Pos point;
    int buttons;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// A control's tracking loop: reads the buttons, uses the position it has, reads the cursor
// again, idles; or, with cursorFirst, reads the cursor at the top of each pass.
class Tracker : public WindowClient {
public:
    explicit Tracker(bool cursorFirst) : cursorFirst_(cursorFirst) {}

    void paint(Surface, const Box&) override {}
    void buttonPressed(Surface, Pos point) override {
        if (!(buttons() & 1)) return;
        Pos at = point;
        while (true) {
            if (cursorFirst_) at = clientCursor();
            const int state = buttons();
            if (!(state & 1)) break;
            seen.push_back({at, state});
            if (!cursorFirst_) at = clientCursor();
            sleepMilliseconds(4);
        }
    }
    void destroyed() override {}
    bool dropped(const char* const*, std::int32_t, std::int32_t, Pos) override { return false; }

    Window window = nullptr;
    std::vector<Seen> seen;

private:
    Pos clientCursor() const {
        const Pos screen = cursorPosition();
        const Pos origin = windowScreenOrigin(window);
        return {screen.x - origin.x, screen.y - origin.y};
    }
    bool cursorFirst_;
};

struct LoopCase {
    const char* name;
    bool cursorFirst;
    std::vector<Seen> seen;
};

const LoopCase kLoops[] = {
    {"buttons read first",
     false,
     {{{70, 45}, 1}, {{70, 45}, 1}, {{120, 45}, 1}, {{120, 45}, 9}, {{170, 45}, 9}}},
    {"cursor read first", true, {{{70, 45}, 1}, {{120, 45}, 1}, {{120, 45}, 9}, {{170, 45}, 9}}},
};

TEST_F(SoftInputTest, ATrackingLoopSeesEveryStepOfTheGesture) {
    ASSERT_TRUE(registerWindowClass("Plugin0000abcd"));
    for (const LoopCase& loop : kLoops) {
        SCOPED_TRACE(loop.name);
        const bool cursorFirst = loop.cursorFirst;
        int parent = 0;
        Tracker tracker(cursorFirst);
        tracker.window = createChildWindow("Plugin0000abcd", &parent, 300, 100, &tracker);
        setWindowScreenOrigin(tracker.window, {500, 400});
        const std::uint32_t start = tickCount();
        ASSERT_TRUE(play(tracker.window,
                         {press(70, 45), move(120, 45), shift(), move(170, 45), release()}));
        EXPECT_EQ(tracker.seen, loop.seen);
        EXPECT_EQ(stepsLeft(), 0u);
        EXPECT_EQ(cursorPosition(), (Pos{670, 445})); // screen coordinates
        EXPECT_FALSE(isKeyDown(Key::leftButton));
        EXPECT_TRUE(isKeyDown(Key::shift));
        EXPECT_EQ(tickCount() - start, 4u * loop.seen.size());
        destroyWindow(tracker.window);
        reset();
        ASSERT_TRUE(registerWindowClass("Plugin0000abcd"));
    }
}

TEST_F(SoftInputTest, StepsTheHandlerDidNotReadAreAppliedAfterIt) {
    ASSERT_TRUE(registerWindowClass("Plugin0000abcd"));
    int parent = 0;
    Tracker ignoring(false);
    Window window = createChildWindow("Plugin0000abcd", &parent, 10, 10, &ignoring);
    // A right-button press: this tracker only follows the left button and returns at once.
    ASSERT_TRUE(play(
        window, {press(5, 5, Key::rightButton), control(), move(8, 8), release(Key::rightButton)}));
    EXPECT_TRUE(ignoring.seen.empty());
    EXPECT_FALSE(isKeyDown(Key::rightButton));
    EXPECT_TRUE(isKeyDown(Key::control));
    EXPECT_EQ(cursorPosition(), (Pos{8, 8}));
    // A gesture must start with a press on a live window.
    EXPECT_FALSE(play(window, {move(1, 1)}));
    destroyWindow(window);
    EXPECT_FALSE(play(window, {press(1, 1)}));
}

TEST_F(SoftInputTest, ALoopThatNeverReadsTheCursorStillMovesOn) {
    play({press(3, 4), hold(), release()});
    int passes = 0;
    while (buttons() & 1)
        ++passes;
    EXPECT_GT(passes, 0);
    EXPECT_EQ(stepsLeft(), 0u);
}

TEST_F(SoftInputTest, SwappedButtonsExchangeLeftAndRightForTheReader) {
    setKeyDown(Key::leftButton, true);
    setKeyDown(Key::control, true);
    EXPECT_EQ(buttons(), 17);
    setButtonsSwapped(true);
    EXPECT_TRUE(buttonsSwapped());
    EXPECT_EQ(buttons(), 20);
    reset();
    EXPECT_EQ(buttons(), 0);
    EXPECT_FALSE(buttonsSwapped());
}

TEST_F(SoftInputTest, TheClockMovesOnlyWhenCodeSleepsAndWraps) {
    EXPECT_EQ(tickCount(), kStartTicks);
    EXPECT_EQ(tickCount(), kStartTicks);
    sleepMilliseconds(4);
    EXPECT_EQ(tickCount(), kStartTicks + 4);
    setTickCount(0xFFFFFFFEu);
    sleepMilliseconds(5);
    EXPECT_EQ(tickCount(), 3u);
    EXPECT_EQ(doubleClickTime(), 500u);
    setDoubleClickTime(100);
    EXPECT_EQ(doubleClickTime(), 100u);
    setCursorPosition({12, 34});
    EXPECT_EQ(cursorPosition(), (Pos{12, 34}));
}

} // namespace
} // namespace quorvel::gui::soft
