// Owner-drawn popup items of the frame's window go to the focus widget's painter.
#include "tests/widgets/WidgetTesting.h"
#include "widgets/MenuItemPainter.h"
#include "widgets/WindowFrame.h"

#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

class LoggingPainter : public MenuItemPainter {
public:
    void getItemSize(const char* text, PaintContext* context, Point& size) override {
        log.push_back(std::string("size ") + text + (context != nullptr ? "" : " without context"));
        size = {70, 21};
    }
    void drawItem(const char* text, std::int32_t number, std::int32_t state, PaintContext* context,
                  const Rect& rect) override {
        log.push_back("draw " + std::string(text) + " " + std::to_string(number) + " " +
                      std::to_string(state));
        rects.push_back(rect);
        context->setFillColour(kRed);
        context->fillRect(rect);
    }
    std::vector<std::string> log;
    std::vector<Rect> rects;
};

class MenuOwner : public Widget {
public:
    explicit MenuOwner(MenuItemPainter* painter) : Widget({0, 0, 10, 10}), painter(painter) {}
    MenuItemPainter* menuItemPainter() override { return painter; }

private:
    MenuItemPainter* painter;
};

class WindowFrameMenuTest : public SoftTest {
protected:
    void SetUp() override {
        SoftTest::SetUp();
        frame = new WindowFrame({0, 0, 100, 100}, hostWindow(), nullptr);
        owner = new MenuOwner(&painter);
        frame->addWidget(owner);
    }
    void TearDown() override { delete frame; }

    // One owner-drawn item, chosen, then a plain one.
    std::int32_t showMenu() {
        gui::Menu popup = gui::createPopupMenu();
        gui::appendMenuItem(popup, gui::menu::kOwnerDrawn | gui::menu::kChecked, 5, "Lydian");
        gui::appendMenuItem(popup, gui::menu::kOwnerDrawn | gui::menu::kGreyed, 6, "Aeolian");
        soft::chooseMenuCommand(5);
        const std::int32_t chosen = gui::trackPopupMenu(popup, frame->window(), {0, 0}, false);
        gui::destroyMenu(popup);
        return chosen;
    }

    LoggingPainter painter;
    WindowFrame* frame = nullptr;
    MenuOwner* owner = nullptr;
};

TEST_F(WindowFrameMenuTest, TheFocusWidgetsPainterMeasuresAndDrawsWithTheBottomOneRowLower) {
    frame->setFocusWidget(owner);
    EXPECT_EQ(showMenu(), 5);
    const std::vector<std::string> expected{"size Lydian", "size Aeolian", "draw Lydian 5 5",
                                            "draw Aeolian 6 2"};
    EXPECT_EQ(painter.log, expected);
    const soft::ShownMenuPanel& panel = soft::lastShownMenu().panels.at(0);
    const gui::Box& first = panel.items.at(0).box;
    EXPECT_EQ(first.right - first.left, 70);
    EXPECT_EQ(first.bottom - first.top, 21);
    ASSERT_EQ(painter.rects.size(), 2u);
    EXPECT_EQ(painter.rects[0], (Rect{first.left, first.top, first.right, first.bottom + 1}));
    // The fill leaves out the rectangle's left and top edges and so ends on the item's last row.
    EXPECT_EQ(panel.pixels.rgb(first.left + 1, first.bottom - 1), toRgb(kRed));
}

TEST_F(WindowFrameMenuTest, WithoutFocusOrPainterTheSystemDrawsTheItems) {
    EXPECT_EQ(showMenu(), 5);
    MenuOwner plain(nullptr);
    frame->setFocusWidget(&plain);
    EXPECT_EQ(showMenu(), 5);
    frame->setFocusWidget(nullptr);
    EXPECT_TRUE(painter.log.empty());
    const soft::ShownMenuPanel& panel = soft::lastShownMenu().panels.at(0);
    EXPECT_EQ(panel.items.at(0).box.bottom - panel.items.at(0).box.top, soft::kMenuItemHeight);
}

} // namespace
} // namespace quorvel::testing
