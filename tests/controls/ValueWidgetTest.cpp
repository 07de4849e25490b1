/*
 * Tests the base value widget through PlainControl, a minimal subclass whose draw only clears the
 * dirty flag. The tests cover the starting state, dirty tracking against the last drawn value,
 * storing values out of range and clamping them, double-click timing including a wrapped tick
 * count, reference counting of background pictures, the reset gesture and its listener report, and
 * idle pacing. Tests that need a frame put the control in the fixture's frame with add; the rest
 * use controls on the stack.
 */
#include "controls/ValueWidget.h"
#include "tests/controls/ControlTesting.h"
#include "widgets/Picture.h"

namespace quorvel::testing {
namespace {

// The least a control is: it draws nothing and takes no input of its own.
class PlainControl : public ValueWidget {
public:
    // The rect's top-left corner (10,10) is what copyBackgroundOffset is expected to yield, and 7
    // is the tag the starting-state test reads.
    explicit PlainControl(ValueListener* listener = nullptr, Picture* background = nullptr)
        : ValueWidget({10, 10, 50, 30}, listener, 7, background) {}
    // Clearing the flag is all that a draw does to the value tracking, so the tests see dirtiness
    // without any painting.
    void draw(PaintContext*) override { setDirty(false); }
    using ValueWidget::resetOnGesture;
};

class ValueWidgetTest : public ControlTest {};

// The old value 1 differs from the value 0, which is what makes a new control dirty.
TEST_F(ValueWidgetTest, StartsAsEveryControlDoes) {
    PlainControl control;
    EXPECT_EQ(control.getValue(), 0.0f);
    EXPECT_EQ(control.getOldValue(), 1.0f);
    EXPECT_EQ(control.getDefaultValue(), 0.5f);
    EXPECT_EQ(control.getMin(), 0.0f);
    EXPECT_EQ(control.getMax(), 1.0f);
    EXPECT_FLOAT_EQ(control.getWheelIncrement(), 0.1f);
    EXPECT_EQ(control.getTag(), 7);
    EXPECT_TRUE(control.isMouseEnabled());
    EXPECT_FALSE(control.isTransparent());
    EXPECT_TRUE(control.isDirty()) << "0 has never been drawn";
}

// Dirty means the value differs from the old value. setDirty(false) copies the value into the old
// value, and setDirty(true) stores -1, or 0 when the value is itself -1, so the two always differ.
TEST_F(ValueWidgetTest, IsDirtyComparesWithTheValueLastDrawn) {
    const struct {
        float value;
        bool flag;
        float oldValue;
    } cases[] = {
        {0.3f, false, 0.3f}, // drawn: clean until the value moves
        {0.3f, true, -1.0f}, // forced dirty
        {-1.0f, true, 0.0f}, // -1 would compare equal to the forced old value
        {-1.0f, false, -1.0f},
    };
    for (const auto& c : cases) {
        PlainControl control;
        control.setValue(c.value);
        control.setDirty(c.flag);
        EXPECT_EQ(control.getOldValue(), c.oldValue) << c.value << " " << c.flag;
        EXPECT_EQ(control.isDirty(), c.flag) << c.value << " " << c.flag;
    }
    // After a draw at 0.25, going back to 0.25 clears the flag without any draw.
    PlainControl control;
    control.setValue(0.25f);
    control.setDirty(false);
    control.setValue(0.25f);
    EXPECT_FALSE(control.isDirty()) << "the same value again";
    control.setValue(0.5f);
    EXPECT_TRUE(control.isDirty());
    control.setValue(0.25f);
    EXPECT_FALSE(control.isDirty()) << "back to the value drawn";
}

// setValue keeps whatever it is given. clampValue pulls the value into the range, and the
// endpoints and values already in range stay unchanged.
TEST_F(ValueWidgetTest, SetValueStoresOutOfRangeValuesAndClampBringsThemBack) {
    const struct {
        float set, clamped;
    } cases[] = {{1.5f, 1.0f}, {-0.5f, 0.0f}, {0.4f, 0.4f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        PlainControl control;
        control.setValue(c.set);
        EXPECT_EQ(control.getValue(), c.set);
        control.clampValue();
        EXPECT_EQ(control.getValue(), c.clamped) << c.set;
    }
    // With a custom range of 0.2 to 0.6, the value 0.1 is raised to the minimum.
    PlainControl control;
    control.setMin(0.2f);
    control.setMax(0.6f);
    control.setValue(0.1f);
    control.clampValue();
    EXPECT_EQ(control.getValue(), 0.2f);
}

// The system time is used unless it is below 250. The largest unsigned time becomes INT32_MAX,
// since the result is a signed 32-bit number.
TEST_F(ValueWidgetTest, DoubleClickTimeIsAtLeast250Milliseconds) {
    const struct {
        std::uint32_t system;
        std::int32_t used;
    } cases[] = {{100, 250}, {250, 250}, {500, 500}, {0xffffffffu, INT32_MAX}};
    for (const auto& c : cases) {
        soft::setDoubleClickTime(c.system);
        EXPECT_EQ(PlainControl().getDoubleClickTime(), c.used) << c.system;
    }
}

// The table assumes a 500 ms double-click time. A detected double click starts a new pair, so
// 20210 counts as a first click. 20710 is a full 500 ms after it, so it also becomes a first
// click, and 21000 then pairs with it.
TEST_F(ValueWidgetTest, ASecondClickWithinTheTimeIsADoubleClickAndAThirdStartsAfresh) {
    auto* control = add(new PlainControl);
    const struct {
        std::uint32_t tick;
        bool doubleClick;
    } clicks[] = {
        {20000, false}, {20200, true},  // within 500 ms
        {20210, false},                 // the third click right after
        {20710, false},                 // exactly 500 ms later is too late
        {21000, true},  {22000, false}, // 290 ms; then a lone click
    };
    for (const auto& click : clicks) {
        // isDoubleClick reads the tick count itself, so each call here counts as a click at that
        // tick.
        soft::setTickCount(click.tick);
        EXPECT_EQ(control->isDoubleClick(), click.doubleClick) << click.tick;
    }
}

// Both pairs are 300 ms apart: the first crosses 2^31 (0x7fffff00 + 300 = 0x8000002c) and the
// second wraps to 0x2c.
TEST_F(ValueWidgetTest, DoubleClicksStillWorkWhenTheTickCountPassesTheSignedRange) {
    auto* control = add(new PlainControl);
    for (std::uint32_t start : {0x7fffff00u, 0xffffff00u}) {
        soft::setTickCount(start);
        EXPECT_FALSE(control->isDoubleClick());
        soft::setTickCount(start + 300); // past 2^31, and past the wrap to 0
        EXPECT_TRUE(control->isDoubleClick()) << start;
    }
}

// A new picture holds one reference of its own, and the control adds one. setBackground moves that
// reference from the old picture to the new one, and passing the current picture again changes no
// count.
TEST_F(ValueWidgetTest, TheBackgroundIsSharedWhileTheControlHoldsIt) {
    auto* first = new Picture(9001);
    auto* second = new Picture(9002);
    {
        auto* control = new PlainControl(nullptr, first);
        EXPECT_EQ(first->refCount(), 2);
        control->setBackground(second);
        EXPECT_EQ(first->refCount(), 1);
        EXPECT_EQ(second->refCount(), 2);
        control->setBackground(second); // the same picture again
        EXPECT_EQ(second->refCount(), 2);
        // The second picture drops back to 1 after this, which shows the control let go of its
        // reference.
        control->release();
    }
    EXPECT_EQ(second->refCount(), 1);
    first->release();
    second->release();
}

// copyBackgroundOffset replaces the set offset with the control's top-left corner.
TEST_F(ValueWidgetTest, TheBackgroundOffsetCanBeTheControlsCorner) {
    PlainControl control;
    control.setBackgroundOffset({3, 4});
    EXPECT_EQ(control.getBackgroundOffset(), (Point{3, 4}));
    control.copyBackgroundOffset();
    EXPECT_EQ(control.getBackgroundOffset(), (Point{10, 10}));
}

// Left with control always resets. Right alone resets only when rightResets is set, and shift
// blocks both. The call returns whether a reset happened, and the listener hears 0.5 only in that
// case.
TEST_F(ValueWidgetTest, TheResetGestureRestoresTheDefaultAndTellsOnlyAChange) {
    using namespace buttons;
    const struct {
        std::int32_t buttons;
        bool rightResets;
        bool reset;
    } cases[] = {
        {kLeft | kControl, false, true},
        {kRight, true, true},
        {kRight, false, false},
        {kLeft, true, false},
        {kLeft | kControl | kShift, true, false},
        {kRight | kShift, true, false},
    };
    for (const auto& c : cases) {
        // The log is cleared for each case, so changes() holds only what this control reported.
        log.clear();
        PlainControl control(&listener);
        control.setValue(0.9f);
        control.setDirty(false);
        EXPECT_EQ(control.resetOnGesture(nullptr, c.buttons, c.rightResets), c.reset) << c.buttons;
        EXPECT_EQ(control.getValue(), c.reset ? 0.5f : 0.9f) << c.buttons;
        EXPECT_EQ(changes(), c.reset ? std::vector<float>{0.5f} : std::vector<float>{});
    }
    log.clear();
    PlainControl control(&listener);
    control.setValue(0.5f);
    control.setDirty(false);
    // It returns true when already at the default, but nothing is reported because the value did
    // not move.
    EXPECT_TRUE(control.resetOnGesture(nullptr, kLeft | kControl, false));
    EXPECT_TRUE(log.empty()) << "already at the default";
    control.setValue(0.9f); // moved by the editor, not drawn yet
    // The report depends on the value held, not the value drawn: the control was drawn at 0.5 but
    // holds 0.9, so the reset is reported.
    EXPECT_TRUE(control.resetOnGesture(nullptr, kLeft | kControl, false));
    EXPECT_EQ(changes(), std::vector<float>{0.5f}) << "drawn at the default, holding another";
    PlainControl silent;
    // Without a listener the reset still happens and still returns true.
    EXPECT_TRUE(silent.resetOnGesture(nullptr, kLeft | kControl, false)) << "no listener";
    EXPECT_EQ(silent.getValue(), 0.5f);
}

// A control outside a frame returns from runIdle at once. Inside a frame, the editor's pacing
// advances the fake clock.
TEST_F(ValueWidgetTest, RunIdleNeedsAFrameWithEditor) {
    PlainControl loose;
    loose.runIdle(); // nothing to do, nothing to crash
    auto* control = add(new PlainControl);
    const std::uint32_t before = gui::tickCount();
    control->runIdle();
    control->runIdle();
    EXPECT_GT(gui::tickCount(), before) << "the editor's idle pacing sleeps on the clock";
}

} // namespace
} // namespace quorvel::testing
