#include "tests/soft/Canvas.h"
#include "tests/widgets/WidgetTesting.h"
#include "widgets/WindowFrame.h"

namespace quorvel::testing {
namespace {

class WidgetTest : public SoftTest {
protected:
    std::vector<std::string> log;
};

TEST_F(WidgetTest, APressOnTheRightOrBottomEdgeHitsTheWidget) {
    Widget widget({10, 10, 20, 20});
    EXPECT_TRUE(widget.hitTest({20, 20}, 0));
    EXPECT_TRUE(widget.hitTest({10, 10}, buttons::kRight)) << "the buttons are not looked at";
    EXPECT_FALSE(widget.hitTest({21, 15}, 0));
    EXPECT_FALSE(widget.size().contains({20, 20}));
}

TEST_F(WidgetTest, TheBaseAnswersNothingHandled) {
    Widget widget({0, 0, 5, 5});
    KeyRecord key{'a', 0, 0};
    EXPECT_EQ(widget.keyDown(key), -1);
    EXPECT_EQ(widget.keyUp(key), -1);
    EXPECT_EQ(widget.notify(nullptr, "message"), 0);
    EXPECT_FALSE(widget.acceptDrop(nullptr, 0, 0, {1, 1}));
    EXPECT_FALSE(widget.wheelTurned(nullptr, {1, 1}, 1.0f));
    EXPECT_EQ(widget.getEditor(), nullptr);
    EXPECT_TRUE(widget.isMouseEnabled());
    EXPECT_FALSE(widget.isTransparent());
    EXPECT_FALSE(widget.isDirty());
}

TEST_F(WidgetTest, SettingTheSizeAlwaysMarksTheWidgetDirty) {
    Widget widget({0, 0, 5, 5});
    widget.setSizeRect({0, 0, 5, 5});
    EXPECT_TRUE(widget.isDirty());
    Rect mouse;
    widget.setMouseRect({1, 1, 2, 2});
    widget.getMouseRect(mouse);
    EXPECT_EQ(mouse, (Rect{1, 1, 2, 2}));
    EXPECT_TRUE(widget.hitTest({5, 5}, 0)) << "hit testing uses the size rectangle";
}

TEST_F(WidgetTest, OnlyADirtyWidgetIsRedrawnAndDrawingCleansIt) {
    soft::Canvas canvas(5, 5);
    PaintContext context(nullptr, canvas.surface(), nullptr);
    LoggingWidget widget(log, "w", {0, 0, 5, 5});
    widget.redrawIfDirty(&context);
    EXPECT_TRUE(log.empty());
    widget.setDirty(true);
    widget.redrawIfDirty(&context);
    EXPECT_EQ(log, (std::vector<std::string>{"w draw"}));
    EXPECT_FALSE(widget.isDirty());
    widget.setDirty(true);
    widget.drawArea(nullptr, {0, 0, 1, 1});
    EXPECT_FALSE(widget.isDirty()) << "drawArea draws the whole widget";
}

// A listener called from a key handler has no context to draw with: the widget stays dirty
// for the frame's next idle instead of counting as drawn.
TEST_F(WidgetTest, WithoutAContextADirtyWidgetStaysDirty) {
    LoggingWidget widget(log, "w", {0, 0, 5, 5});
    widget.setDirty(true);
    widget.redrawIfDirty(nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(widget.isDirty());
}

TEST_F(WidgetTest, TheLastReleaseDestroysTheWidget) {
    auto* widget = new LoggingWidget(log, "w", {0, 0, 5, 5});
    widget->retain();
    EXPECT_EQ(widget->refCount(), 2);
    widget->release();
    EXPECT_TRUE(log.empty());
    widget->release();
    EXPECT_EQ(log, (std::vector<std::string>{"w gone"}));
}

TEST_F(WidgetTest, ADirtyWidgetOutsideAFrameIsNeverRedrawn) {
    WindowFrame frame({0, 0, 40, 40}, hostWindow(), nullptr);
    soft::deliverPaint(frame.window(), {0, 0, 40, 40});
    auto* inFrame = new LoggingWidget(log, "in", {0, 0, 10, 10});
    auto* leaving = new LoggingWidget(log, "leaving", {10, 0, 20, 10});
    frame.addWidget(inFrame);
    frame.addWidget(leaving);
    leaving->retain();
    frame.removeWidget(leaving, true);
    EXPECT_EQ(leaving->getFrame(), nullptr);
    LoggingWidget loose(log, "loose", {20, 0, 30, 10});
    log.clear();
    loose.setDirty(true);
    leaving->setDirty(true);
    frame.idle();
    EXPECT_TRUE(log.empty());
    inFrame->setDirty(true);
    frame.idle();
    EXPECT_EQ(log, (std::vector<std::string>{"in draw"}));
    leaving->release();
}

} // namespace
} // namespace quorvel::testing
