#include "widgets/WindowFrame.h"
#include "tests/support/AllocationCounter.h"
#include "tests/widgets/WidgetTesting.h"
#include "widgets/FrameWindowClass.h"
#include "widgets/Picture.h"

#include <memory>

namespace quorvel::testing {
namespace {

using Log = std::vector<std::string>;

class WindowFrameTest : public SoftTest {
protected:
    void SetUp() override {
        SoftTest::SetUp();
        frame = std::make_unique<WindowFrame>(Rect{0, 0, 100, 100}, hostWindow(), nullptr);
    }
    // Adds a logging widget; its "attached" is not logged.
    LoggingWidget* add(const std::string& name, const Rect& rect) {
        auto* widget = new LoggingWidget(log, name, rect);
        EXPECT_TRUE(frame->addWidget(widget));
        log.pop_back();
        return widget;
    }
    void paintWindow() { soft::deliverPaint(frame->window(), {0, 0, 100, 100}); }
    Log take() { return std::exchange(log, {}); }

    Log log;
    std::unique_ptr<WindowFrame> frame;
};

TEST_F(WindowFrameTest, APressGoesToTheTopmostEnabledWidgetUnderIt) {
    add("a", {0, 0, 20, 20});
    LoggingWidget* b = add("b", {10, 10, 30, 30});
    soft::deliverPress(frame->window(), {15, 15});
    soft::deliverPress(frame->window(), {20, 20});
    soft::deliverPress(frame->window(), {5, 5});
    soft::deliverPress(frame->window(), {50, 50});
    b->enableMouse(false);
    soft::deliverPress(frame->window(), {15, 15});
    EXPECT_EQ(take(), (Log{"b press 15,15", "b press 20,20", "a press 5,5", "a press 15,15"}));
}

TEST_F(WindowFrameTest, AnyPressTakesTheFocusAwayEvenOutsideEveryWidget) {
    LoggingWidget* a = add("a", {0, 0, 20, 20});
    LoggingWidget* b = add("b", {30, 0, 50, 20});
    take();
    frame->setFocusWidget(a);
    frame->setFocusWidget(b);
    EXPECT_EQ(take(), (Log{"a lose focus"})) << "the new focus widget is not told";
    soft::deliverPress(frame->window(), {90, 90});
    EXPECT_EQ(take(), (Log{"b lose focus"}));
    EXPECT_EQ(frame->focusWidget(), nullptr);
}

TEST_F(WindowFrameTest, TheModalWidgetTakesPressesAlone) {
    add("a", {0, 0, 50, 50});
    auto modal = std::make_unique<LoggingWidget>(log, "m", Rect{60, 60, 80, 80});
    EXPECT_TRUE(frame->setModalWidget(modal.get()));
    LoggingWidget other(log, "other", {0, 0, 1, 1});
    EXPECT_FALSE(frame->setModalWidget(&other)) << "one modal widget at a time";
    soft::deliverPress(frame->window(), {10, 10});
    soft::deliverPress(frame->window(), {80, 80});
    EXPECT_EQ(take(), (Log{"m attached", "m press 80,80"}));
    EXPECT_TRUE(frame->setModalWidget(nullptr));
    EXPECT_EQ(take(), (Log{"m detached"}));
}

TEST_F(WindowFrameTest, KeysGoToTheFocusThenTheModalWidgetThenTheChildrenFromTheLast) {
    LoggingWidget* a = add("a", {0, 0, 10, 10});
    LoggingWidget* b = add("b", {10, 0, 20, 10});
    LoggingWidget modal(log, "m", {0, 0, 1, 1});
    const struct {
        bool focus;
        bool withModal;
        std::int32_t aAnswer, bAnswer, modalAnswer;
        std::int32_t result;
        Log asked;
    } cases[] = {
        {false, false, -1, -1, -1, -1, {"b key", "a key"}},
        {false, false, 3, 1, -1, 1, {"b key"}},
        {false, false, 0, -1, -1, 0, {"b key", "a key"}},
        {true, true, -1, -1, -1, -1, {"a key", "m key", "b key", "a key"}},
        {true, true, -1, -1, 7, 7, {"a key", "m key"}},
        {true, false, 2, -1, -1, 2, {"a key"}},
    };
    for (const auto& c : cases) {
        a->keyAnswer = c.aAnswer;
        b->keyAnswer = c.bAnswer;
        modal.keyAnswer = c.modalAnswer;
        frame->setFocusWidget(c.focus ? a : nullptr);
        frame->setModalWidget(c.withModal ? &modal : nullptr);
        take();
        KeyRecord key{'x', 0, 0};
        EXPECT_EQ(frame->keyDown(key), c.result);
        EXPECT_EQ(take(), c.asked);
        EXPECT_EQ(frame->keyUp(key), c.result) << "key ups are routed alike";
    }
    frame->setModalWidget(nullptr);
}

TEST_F(WindowFrameTest, IdleRedrawsOnlyDirtyWidgetsAndOnlyAfterTheFirstPaint) {
    LoggingWidget* a = add("a", {0, 0, 10, 10});
    add("b", {20, 20, 30, 30});
    a->setDirty(true);
    frame->idle();
    EXPECT_TRUE(take().empty()) << "nothing before the window was painted";
    EXPECT_TRUE(frame->firstPaintPending());

    soft::deliverPaint(frame->window(), {0, 0, 15, 15});
    EXPECT_EQ(take(), (Log{"a area"})) << "only the widgets in the damaged box";
    EXPECT_FALSE(frame->firstPaintPending());
    frame->idle();
    EXPECT_TRUE(take().empty());
    a->setDirty(true);
    frame->idle();
    EXPECT_EQ(take(), (Log{"a draw"}));
    frame->setDirty(true);
    frame->idle();
    EXPECT_EQ(take(), (Log{"a draw", "b draw"})) << "a dirty frame draws everything";
}

TEST_F(WindowFrameTest, ANewlyAddedWidgetIsNeitherDrawnNorMarked) {
    paintWindow();
    LoggingWidget* a = add("a", {0, 0, 10, 10});
    EXPECT_EQ(a->getFrame(), frame.get());
    EXPECT_FALSE(a->isDirty());
    frame->idle();
    EXPECT_TRUE(take().empty());
}

TEST_F(WindowFrameTest, TheListGrowsInStepsOfTwenty) {
    EXPECT_EQ(frame->capacity(), 0);
    for (std::int32_t i = 0; i < 20; ++i)
        frame->addWidget(new Widget({i, 0, i + 1, 1}));
    EXPECT_EQ(frame->capacity(), 20);
    {
        auto* widget = new Widget({0, 0, 1, 1});
        AllocationScope scope;
        frame->addWidget(widget);
        EXPECT_EQ(scope.count(), 1u) << "the 21st widget reallocates";
    }
    EXPECT_EQ(frame->capacity(), 40);
    EXPECT_EQ(frame->widgetCount(), 21);
    EXPECT_NE(frame->widgetAt(20), nullptr);
    EXPECT_EQ(frame->widgetAt(21), nullptr);
    EXPECT_EQ(frame->widgetAt(-1), nullptr);
    EXPECT_FALSE(frame->addWidget(nullptr));
}

TEST_F(WindowFrameTest, RemovingAWidgetClosesTheGapAndForgetsItsFocus) {
    LoggingWidget* a = add("a", {0, 0, 10, 10});
    LoggingWidget* b = add("b", {10, 0, 20, 10});
    LoggingWidget* c = add("c", {20, 0, 30, 10});
    frame->setFocusWidget(b);
    take();
    LoggingWidget stranger(log, "s", {0, 0, 1, 1});
    EXPECT_TRUE(frame->removeWidget(&stranger, true)) << "true also when not found";
    EXPECT_TRUE(frame->removeWidget(b, true));
    EXPECT_EQ(take(), (Log{"b lose focus", "b detached", "b gone"}));
    EXPECT_EQ(frame->focusWidget(), nullptr);
    EXPECT_EQ(frame->widgetCount(), 2);
    EXPECT_EQ(frame->widgetAt(0), a);
    EXPECT_EQ(frame->widgetAt(1), c);
    EXPECT_TRUE(frame->isChild(c));
    EXPECT_FALSE(frame->isChild(b));
}

TEST_F(WindowFrameTest, DropsAreOfferedFromTheTopAndTakenByNobody) {
    add("a", {0, 0, 50, 50});
    LoggingWidget* b = add("b", {40, 40, 60, 60});
    add("c", {70, 70, 90, 90})->enableMouse(false);
    take();
    EXPECT_TRUE(frame->dropEnabled());
    EXPECT_FALSE(soft::deliverFiles(frame->window(), {"/tmp/one.mid", "/tmp/two.mid"}, {50, 50}));
    EXPECT_FALSE(soft::deliverText(frame->window(), "text", {80, 80}));
    EXPECT_EQ(take(), (Log{"b drop", "a drop"}));
    b->acceptsDrops = true;
    EXPECT_TRUE(soft::deliverFiles(frame->window(), {"/tmp/one.mid"}, {60, 60}));
    EXPECT_EQ(take(), (Log{"b drop"}));
    frame->setFocusWidget(b);
    EXPECT_FALSE(soft::deliverFiles(frame->window(), {"/tmp/one.mid"}, {60, 60}));
    EXPECT_TRUE(take().empty()) << "not while a widget has the focus";
}

TEST_F(WindowFrameTest, AfterTheHostDestroyedTheWindowNothingIsDrawn) {
    LoggingWidget* a = add("a", {0, 0, 10, 10});
    paintWindow();
    soft::deliverDestroy(frame->window());
    EXPECT_FALSE(frame->isOpen());
    EXPECT_EQ(frame->parentWindow(), nullptr);
    take();
    a->setDirty(true);
    frame->idle();
    EXPECT_TRUE(take().empty());
    frame.reset();
    EXPECT_TRUE(soft::liveWindows().empty()) << "the handle is still given back";
}

TEST_F(WindowFrameTest, DestructionReleasesEverythingTheFrameHolds) {
    add("a", {0, 0, 10, 10});
    auto* picture = new Picture(999);
    frame->setBackground(picture);
    frame->setBackground(picture);
    EXPECT_EQ(picture->refCount(), 2) << "one reference, however often it is set";
    picture->release();
    EXPECT_EQ(soft::oleInitialisations(), 1);
    EXPECT_EQ(soft::imageLibraryLoads(), 1);
    frame.reset();
    EXPECT_EQ(log, (Log{"a detached", "a gone"}));
    EXPECT_EQ(soft::oleInitialisations(), 0);
    EXPECT_EQ(soft::imageLibraryLoads(), 0);
    EXPECT_EQ(soft::liveObjects(), soft::LiveObjects{});
    EXPECT_TRUE(soft::registeredWindowClasses().empty());
}

TEST_F(WindowFrameTest, FramesShareOneWindowClassUntilTheLastIsGone) {
    const std::string name = frameWindowClassName();
    EXPECT_EQ(name.rfind("Plugin", 0), 0u);
    EXPECT_GE(name.size(), 14u) << "at least eight hex digits";
    auto second = std::make_unique<WindowFrame>(Rect{0, 0, 10, 10}, hostWindow(), nullptr);
    EXPECT_EQ(soft::registeredWindowClasses(), (std::vector<std::string>{name}));
    EXPECT_EQ(frameWindowClassUseCount(), 2);
    EXPECT_EQ(soft::windowClassName(second->window()), name);
    EXPECT_EQ(soft::windowTitle(second->window()), "Window");
    frame.reset();
    EXPECT_EQ(soft::registeredWindowClasses(), (std::vector<std::string>{name}));
    second.reset();
    EXPECT_TRUE(soft::registeredWindowClasses().empty());
    EXPECT_EQ(frameWindowClassUseCount(), 0);
}

TEST_F(WindowFrameTest, AFrameWithoutItsWindowHoldsWidgetsAndDrawsNothing) {
    frame.reset();
    soft::failNext(soft::Creation::window);
    frame = std::make_unique<WindowFrame>(Rect{0, 0, 100, 100}, hostWindow(), nullptr);
    EXPECT_EQ(frame->window(), nullptr);
    EXPECT_EQ(frameWindowClassUseCount(), 0) << "no window, no class held";
    LoggingWidget* a = add("a", {0, 0, 10, 10});
    a->setDirty(true);
    frame->idle();
    frame->setDirty(true);
    frame->idle();
    EXPECT_TRUE(take().empty());

    const WindowFrame unparented({0, 0, 10, 10}, nullptr, nullptr);
    EXPECT_EQ(unparented.window(), nullptr);
    EXPECT_TRUE(soft::liveWindows().empty());
}

TEST_F(WindowFrameTest, ServicesWithoutAnEditorAnswerNothing) {
    soft::setWindowScreenOrigin(frame->window(), {200, 100});
    soft::setCursorPosition({210, 130});
    Point point;
    frame->getCursorPoint(point);
    EXPECT_EQ(point, (Point{10, 30}));
    EXPECT_EQ(frame->getTicks(), 0u);
    frame->runIdle();
    frame->beginEdit(0);
    frame->endEdit(0);
    EXPECT_EQ(frame->getEditor(), nullptr);
}

} // namespace
} // namespace quorvel::testing
