#include "platform/LockCounter.h"
#include "tests/support/AllocationCounter.h"
#include "tests/widgets/EditorTesting.h"
#include "widgets/FrameWindowClass.h"

#include <atomic>
#include <thread>

namespace quorvel::testing {
namespace {

using editortest::Part;

class GuiEditorTest : public EditorTest {};

TEST_F(GuiEditorTest, TheSizeIsKnownBeforeTheEditorOpens) {
    EditorSize* size = nullptr;
    EXPECT_EQ(dispatch(13, 0, 0, &size), 1);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->top, 0);
    EXPECT_EQ(size->left, 0);
    EXPECT_EQ(size->bottom, editortest::kEditorHeight);
    EXPECT_EQ(size->right, editortest::kEditorWidth);
    EXPECT_EQ(plugin->record().effectFlags & flags::kHasEditor, flags::kHasEditor);
}

TEST_F(GuiEditorTest, OpenBuildsTheSceneAndCloseTearsItDown) {
    EXPECT_EQ(frame(), nullptr);
    openAndPaint();
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(soft::windowParent(window()), hostWindow());
    EXPECT_EQ(editor().systemWindow(), hostWindow());
    EXPECT_EQ(frame()->widgetCount(), editortest::kPartCount);
    EXPECT_EQ(frame()->getEditor(), &editor());
    EXPECT_EQ(pixels().rgb(0, 0), (gui::Rgb{0, 0, 0})) << "the backdrop's outline";
    EXPECT_EQ(pixels().rgb(5, 5), (gui::Rgb{127, 127, 127}));
    EXPECT_EQ(dispatch(15), 0);
    EXPECT_EQ(frame(), nullptr);
    EXPECT_TRUE(soft::liveWindows().empty());
    EXPECT_EQ(soft::liveObjects(), soft::LiveObjects{});
}

TEST_F(GuiEditorTest, KeysNobodyHandlesAnswerMinusOne) {
    EXPECT_EQ(dispatch(59, 'a', 0), -1) << "no frame";
    EXPECT_EQ(dispatch(60, 'a', 0), -1);
    openAndPaint();
    EXPECT_EQ(dispatch(59, 'a', 0), -1) << "no widget takes keys";
}

TEST_F(GuiEditorTest, TheDragModeIsSharedByTheLibrary) {
    EXPECT_EQ(dispatch(61, 0, 2), 1);
    EXPECT_EQ(dragMode(), 2);
    TestPlugin* other = new TestPlugin(testHostCallback);
    EXPECT_EQ(other->editorObject()->setDragMode(1), 1);
    EXPECT_EQ(dragMode(), 1);
    other->destroy();
}

TEST_F(GuiEditorTest, RunIdleSleepsBetweenIdlesAboutFiftyMillisecondsApart) {
    // Built at tick 1000: the first call idles at once, then only from 50 ms before the next
    // idle time (100 ms after the last idle), each waiting call sleeping 4 ms.
    plugin->destroy();
    soft::setTickCount(1000);
    plugin = new TestPlugin(testHostCallback);
    const struct {
        std::uint32_t tickAfter;
        std::int32_t idleRequests;
    } calls[] = {{1000, 1}, {1004, 1}, {1008, 1}};
    for (const auto& c : calls) {
        editor().runIdle();
        EXPECT_EQ(gui::tickCount(), c.tickAfter);
        EXPECT_EQ(host.idleRequests, c.idleRequests);
    }
    soft::setTickCount(1045);
    editor().runIdle();
    EXPECT_EQ(host.idleRequests, 1) << "1049 is still more than 50 ms before 1100";
    editor().runIdle();
    EXPECT_EQ(gui::tickCount(), 1053u);
    EXPECT_EQ(host.idleRequests, 2);
    editor().runIdle();
    EXPECT_EQ(host.idleRequests, 2) << "the next idle time is now 1153";
}

TEST_F(GuiEditorTest, RunIdleKeepsItsPaceAcrossTheWrapOfTheTickCount) {
    plugin->destroy();
    soft::setTickCount(0xFFFFFF00u);
    plugin = new TestPlugin(testHostCallback);
    editor().runIdle();
    EXPECT_EQ(host.idleRequests, 1);
    soft::setTickCount(0x10); // 272 ms later, past the wrap
    editor().runIdle();
    EXPECT_EQ(host.idleRequests, 2);
    editor().runIdle();
    EXPECT_EQ(host.idleRequests, 2);
}

TEST_F(GuiEditorTest, RunIdleDrawsDirtyWidgetsPaintsAPendingWindowAndCallsTheHost) {
    ASSERT_EQ(dispatch(14, 0, 0, hostWindow()), 1);
    EXPECT_FALSE(soft::pendingPaint(window()) == gui::Box{}) << "a new window awaits its paint";
    editor().runIdle();
    EXPECT_EQ(soft::pendingPaint(window()), gui::Box{}) << "painted from runIdle";
    EXPECT_EQ(draws(Part::backdrop), 1);
    setParameter(0, 0.9f);
    soft::setTickCount(gui::tickCount() + 100);
    editor().runIdle();
    EXPECT_EQ(draws(Part::level), 2) << "the moved bar, drawn by the idle";
    EXPECT_EQ(draws(Part::backdrop), 1) << "and nothing else";
    EXPECT_EQ(host.idleRequests, 2);
}

TEST_F(GuiEditorTest, AnIdleRequestFromInsideRunIdleReturnsAtOnce) {
    openAndPaint();
    std::int32_t reentered = 0;
    host.onIdleRequest = [&] {
        setParameter(0, 0.1f + 0.1f * static_cast<float>(++reentered));
        EXPECT_EQ(dispatch(19), 0);
    };
    const std::int32_t before = draws(Part::level);
    editor().runIdle();
    EXPECT_EQ(reentered, 1);
    EXPECT_EQ(draws(Part::level), before) << "the host's idle did not draw";
    host.onIdleRequest = nullptr;
    dispatch(19);
    EXPECT_EQ(draws(Part::level), before + 1) << "the next idle from the host does";
}

// The last column of the level bar that is filled.
std::int32_t levelEnd(const soft::Image& image) {
    const Rect& bar = editortest::partRect(Part::level);
    const std::int32_t row = (bar.top + bar.bottom) / 2;
    std::int32_t h = bar.left + 1;
    while (h < bar.right && image.rgb(h, row) != gui::Rgb{0, 0, 0})
        ++h;
    return h - 1;
}

TEST_F(GuiEditorTest, ReopeningBuildsTheEditorAgainFromTheCurrentValues) {
    openAndPaint();
    EXPECT_EQ(levelEnd(pixels()), editortest::levelFill(0.25f).right);
    dispatch(15);
    setParameter(0, 0.75f); // while closed
    openAndPaint();
    EXPECT_EQ(levelEnd(pixels()), editortest::levelFill(0.75f).right);
    EXPECT_EQ(report().opens, 2);
    EXPECT_EQ(frame()->widgetCount(), editortest::kPartCount);
}

TEST_F(GuiEditorTest, TwoEditorsOfTheLibraryShareOneWindowClassUntilBothClose) {
    TestPlugin* other = new TestPlugin(testHostCallback);
    openAndPaint();
    ASSERT_EQ(other->editorObject()->open(hostWindow()), 1);
    EXPECT_EQ(soft::registeredWindowClasses(), (std::vector<std::string>{frameWindowClassName()}));
    dispatch(15);
    EXPECT_EQ(soft::registeredWindowClasses().size(), 1u);
    other->editorObject()->close();
    EXPECT_TRUE(soft::registeredWindowClasses().empty());
    other->destroy();
}

TEST_F(GuiEditorTest, ParameterChangesFromAnotherThreadOnlyStoreValuesAndFlags) {
    openAndPaint();
    {
        const std::size_t locks = platform::lockCount();
        AllocationScope scope;
        for (std::int32_t i = 0; i < 1000; ++i)
            setParameter(0, static_cast<float>(i % 100) / 100.0f);
        EXPECT_EQ(scope.count(), 0u);
        EXPECT_EQ(platform::lockCount(), locks);
    }
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (std::int32_t i = 0; i < 20000; ++i)
            setParameter(i % 2, static_cast<float>(i % 101) / 100.0f);
        setParameter(0, 0.5f);
        done.store(true);
    });
    while (!done.load()) {
        dispatch(19);
        soft::deliverPaint(window(), {0, 0, 100, 100});
    }
    audio.join();
    dispatch(19);
    EXPECT_EQ(levelEnd(pixels()), editortest::levelFill(0.5f).right);
}

TEST_F(GuiEditorTest, TheEditorOpensWithoutWhateverCannotBeMade) {
    using soft::Creation;
    constexpr gui::Rgb kBlackPixel{0, 0, 0};
    // Each row: what can never be made, and a pixel that is drawn without it. Without its window
    // the editor tells the host it did not open.
    const struct {
        Creation failing;
        bool drawn;
        gui::Pos point;
    } cases[] = {
        {Creation::pen, true, {300, 110}},   // the bar's inside: a brush
        {Creation::brush, true, {310, 110}}, // the bar's outline: a pen
        {Creation::font, true, {300, 110}},
        {Creation::bitmap, true, {300, 110}},
        {Creation::memorySurface, true, {300, 110}},
        {Creation::windowSurface, true, {300, 110}}, // painting has its own surface
        {Creation::window, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.failing));
        soft::reset();
        soft::failNext(c.failing, 1000);
        EXPECT_EQ(dispatch(14, 0, 0, hostWindow()), c.drawn ? 1 : 0);
        gui::dispatchPendingPaint();
        setParameter(0, 0.5f);
        dispatch(19);
        soft::deliverPress(window(), {20, 150});
        editor().runIdle();
        EXPECT_EQ(window() != nullptr, c.drawn);
        if (c.drawn) {
            EXPECT_EQ(pixels().rgb(c.point.x, c.point.y), kBlackPixel);
        }
        dispatch(15);
        EXPECT_EQ(soft::liveObjects(), soft::LiveObjects{});
        EXPECT_EQ(frameWindowClassUseCount(), 0);
    }
}

} // namespace
} // namespace quorvel::testing
