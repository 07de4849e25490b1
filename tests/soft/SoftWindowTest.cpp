// Windows in memory: classes, creation, painting, presses, destruction and drops.
#include "tests/soft/Canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::gui::soft {
namespace {

class RecordingClient : public WindowClient {
public:
    void paint(Surface surface, const Box& damaged) override {
        paints.push_back(damaged);
        fillRect(surface, damaged, brush);
    }
    void buttonPressed(Surface surface, Pos point) override {
        presses.push_back(point);
        pressSurfaceDraws = surfacePixels(surface) != nullptr;
    }
    void destroyed() override { ++destroyedCount; }
    bool dropped(const char* const* names, std::int32_t count, std::int32_t kind,
                 Pos point) override {
        drops.push_back(
            {std::vector<std::string>(names, names + (kind == 0 ? count : 1)), count, kind, point});
        return accept;
    }

    struct Drop {
        std::vector<std::string> names;
        std::int32_t count;
        std::int32_t kind;
        Pos point;
    };
    Brush brush = nullptr;
    std::vector<Box> paints;
    std::vector<Pos> presses;
    bool pressSurfaceDraws = false;
    int destroyedCount = 0;
    std::vector<Drop> drops;
    bool accept = false;
};

class SoftWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        ASSERT_TRUE(registerWindowClass("Plugin00001234"));
        client.brush = createBrush(kRed);
    }
    void TearDown() override {
        deleteBrush(client.brush);
        EXPECT_EQ(liveObjects().windows, 0);
        EXPECT_EQ(liveObjects().surfaces, 0);
    }

    int parent = 0; // any non-null pointer is a parent window
    RecordingClient client;
};

TEST_F(SoftWindowTest, ClassesAreRegisteredOnceUntilUnregistered) {
    EXPECT_FALSE(registerWindowClass("Plugin00001234"));
    EXPECT_TRUE(registerWindowClass("Plugin00005678"));
    EXPECT_EQ(registeredWindowClasses(),
              (std::vector<std::string>{"Plugin00001234", "Plugin00005678"}));
    unregisterWindowClass("Plugin00001234");
    EXPECT_EQ(registeredWindowClasses(), (std::vector<std::string>{"Plugin00005678"}));
    EXPECT_EQ(createChildWindow("Plugin00001234", &parent, 10, 10, &client), nullptr);
}

TEST_F(SoftWindowTest, ChildWindowsNeedAParentAndTheirClassAndCanBeMadeToFail) {
    EXPECT_EQ(createChildWindow("Plugin00001234", nullptr, 10, 10, &client), nullptr);
    EXPECT_EQ(createChildWindow("Unknown", &parent, 10, 10, &client), nullptr);
    failNext(Creation::window);
    EXPECT_EQ(createChildWindow("Plugin00001234", &parent, 10, 10, &client), nullptr);
    Window window = createChildWindow("Plugin00001234", &parent, 30, 20, &client);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(liveWindows(), std::vector<Window>{window});
    EXPECT_EQ(windowClassName(window), "Plugin00001234");
    EXPECT_EQ(windowTitle(window), "Window");
    EXPECT_EQ(windowParent(window), &parent);
    EXPECT_EQ(windowPixels(window)->width(), 30);
    EXPECT_EQ(windowPixels(window)->height(), 20);
    EXPECT_EQ(windowScreenOrigin(window), Pos{});
    setWindowScreenOrigin(window, {200, 150});
    EXPECT_EQ(windowScreenOrigin(window), (Pos{200, 150}));
    destroyWindow(window);
    destroyWindow(window); // a stale handle is refused, not freed twice
    EXPECT_EQ(windowPixels(window), nullptr);
}

TEST_F(SoftWindowTest, PendingPaintsAreDispatchedOneWindowAtATime) {
    Window first = createChildWindow("Plugin00001234", &parent, 20, 10, &client);
    Window second = createChildWindow("Plugin00001234", &parent, 20, 10, &client);
    // A new window waits for its first paint of the whole client area.
    EXPECT_EQ(pendingPaint(first), (Box{0, 0, 20, 10}));
    dispatchPendingPaint();
    dispatchPendingPaint();
    dispatchPendingPaint();
    EXPECT_EQ(client.paints, (std::vector<Box>{{0, 0, 20, 10}, {0, 0, 20, 10}}));
    EXPECT_EQ(windowPixels(first)->rgb(19, 9), kRed);
    // Invalidations gather into one box, clipped to the window.
    invalidate(second, {2, 2, 4, 4});
    invalidate(second, {6, 5, 30, 30});
    EXPECT_EQ(pendingPaint(second), (Box{2, 2, 20, 10}));
    dispatchPendingPaint();
    EXPECT_EQ(client.paints.back(), (Box{2, 2, 20, 10}));
    EXPECT_EQ(pendingPaint(second), Box{});
    destroyWindow(first);
    destroyWindow(second);
}

TEST_F(SoftWindowTest, PaintErasesTheDamagedBoxBeforeTheClientDraws) {
    class Idle : public RecordingClient {
        void paint(Surface, const Box&) override {}
    } idle;
    Window window = createChildWindow("Plugin00001234", &parent, 4, 4, &idle);
    Surface surface = acquireWindowSurface(window);
    fillRect(surface, {0, 0, 4, 4}, client.brush);
    releaseWindowSurface(window, surface);
    deliverPaint(window, {1, 1, 3, 3});
    EXPECT_EQ(windowPixels(window)->rgb(0, 0), kRed);
    EXPECT_EQ(windowPixels(window)->rgb(1, 1), kWindowBackground);
    EXPECT_EQ(windowPixels(window)->rgb(3, 3), kRed);
    destroyWindow(window);
}

TEST_F(SoftWindowTest, APaintDrawsInsideTheDamagedBoxOnly) {
    // A client that fills its whole area on every paint, as a coloured frame does.
    class Filling : public RecordingClient {
        void paint(Surface surface, const Box&) override { fillRect(surface, {0, 0, 6, 6}, brush); }
    } filling;
    filling.brush = client.brush;
    Window window = createChildWindow("Plugin00001234", &parent, 6, 6, &filling);
    deliverPaint(window, {2, 2, 4, 4});
    const Image& pixels = *windowPixels(window);
    for (std::int32_t y = 0; y < 6; ++y)
        for (std::int32_t x = 0; x < 6; ++x) {
            const bool inside = x >= 2 && x < 4 && y >= 2 && y < 4;
            EXPECT_EQ(pixels.rgb(x, y), inside ? kRed : kWindowBackground) << x << "," << y;
        }
    destroyWindow(window);
}

TEST_F(SoftWindowTest, PressesArriveWithASurfaceOverTheWindow) {
    Window window = createChildWindow("Plugin00001234", &parent, 20, 10, &client);
    deliverPress(window, {7, 3});
    EXPECT_EQ(client.presses, std::vector<Pos>{(Pos{7, 3})});
    EXPECT_TRUE(client.pressSurfaceDraws);
    failNext(Creation::windowSurface);
    EXPECT_EQ(acquireWindowSurface(window), nullptr);
    destroyWindow(window);
}

TEST_F(SoftWindowTest, AfterTheHostDestroysItNothingMoreReachesTheClient) {
    Window window = createChildWindow("Plugin00001234", &parent, 20, 10, &client);
    ASSERT_TRUE(enableDrop(window));
    Surface held = acquireWindowSurface(window);
    deliverDestroy(window);
    EXPECT_EQ(client.destroyedCount, 1);
    deliverDestroy(window);
    deliverPress(window, {1, 1});
    dispatchPendingPaint();
    EXPECT_FALSE(deliverText(window, "text", {1, 1}));
    EXPECT_EQ(client.destroyedCount, 1);
    EXPECT_TRUE(client.presses.empty());
    EXPECT_TRUE(client.paints.empty());
    // The frame still destroys its window; a surface it held is given back afterwards.
    destroyWindow(window);
    lineTo(held, {5, 5});
    releaseWindowSurface(window, held);
}

TEST_F(SoftWindowTest, DestroyWindowDetachesTheClientFirst) {
    Window window = createChildWindow("Plugin00001234", &parent, 20, 10, &client);
    destroyWindow(window);
    EXPECT_EQ(client.destroyedCount, 0);
}

TEST_F(SoftWindowTest, DropsReachOnlyWindowsRegisteredForThem) {
    Window window = createChildWindow("Plugin00001234", &parent, 20, 10, &client);
    EXPECT_FALSE(deliverFiles(window, {"a.mid"}, {1, 2}));
    ASSERT_TRUE(enableDrop(window));
    EXPECT_TRUE(dropEnabled(window));
    client.accept = true;
    EXPECT_TRUE(deliverFiles(window, {"a.mid", "b.mid"}, {1, 2}));
    EXPECT_TRUE(deliverText(window, "hello", {3, 4}));
    ASSERT_EQ(client.drops.size(), 2u);
    EXPECT_EQ(client.drops[0].names, (std::vector<std::string>{"a.mid", "b.mid"}));
    EXPECT_EQ(client.drops[0].count, 2);
    EXPECT_EQ(client.drops[0].kind, 0);
    EXPECT_EQ(client.drops[1].names, std::vector<std::string>{"hello"});
    EXPECT_EQ(client.drops[1].count, 6); // the text and its terminating zero
    EXPECT_EQ(client.drops[1].kind, 1);
    EXPECT_EQ(client.drops[1].point, (Pos{3, 4}));
    disableDrop(window);
    EXPECT_FALSE(deliverText(window, "again", {0, 0}));
    destroyWindow(window);
}

TEST_F(SoftWindowTest, OleIsCounted) {
    EXPECT_TRUE(initialiseOle());
    EXPECT_TRUE(initialiseOle());
    releaseOle();
    EXPECT_EQ(oleInitialisations(), 1);
    releaseOle();
    releaseOle();
    EXPECT_EQ(oleInitialisations(), 0);
}

} // namespace
} // namespace quorvel::gui::soft
