// Popup menus in memory: the scripted choice, and what a shown popup looks like.
#include "tests/soft/Canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::gui::soft {
namespace {

// Measures an owner-drawn item as 10 pixels a character by 20, and paints it in a colour that
// says its state: green selected, grey disabled, red otherwise, with a blue square when checked.
class OwnerClient : public WindowClient {
public:
    void paint(Surface, const Box&) override {}
    void buttonPressed(Surface, Pos) override {}
    void destroyed() override {}
    bool dropped(const char* const*, std::int32_t, std::int32_t, Pos) override { return false; }
    bool measureMenuItem(Surface, const char* text, std::int32_t& width,
                         std::int32_t& height) override {
        measured.push_back(text);
        width = static_cast<std::int32_t>(std::string(text).size()) * 10;
        height = 20;
        return true;
    }
    bool drawMenuItem(Surface surface, const char* text, std::int32_t command, std::uint32_t state,
                      const Box& box) override {
        drawn.push_back({text, command, state, box});
        const Rgb colour = state & menu::kStateSelected   ? kGreen
                           : state & menu::kStateDisabled ? kGrey
                                                          : kRed;
        fill(surface, box, colour);
        if (state & menu::kStateChecked)
            fill(surface, {box.left + 2, box.top + 2, box.left + 6, box.top + 6}, kBlue);
        return true;
    }

    struct Drawn {
        const char* text;
        std::int32_t command;
        std::uint32_t state;
        Box box;
    };
    std::vector<const char*> measured;
    std::vector<Drawn> drawn;

    static constexpr Rgb kGreen{0, 255, 0};
    static constexpr Rgb kGrey{128, 128, 128};
    static constexpr Rgb kBlue{0, 0, 255};

private:
    static void fill(Surface surface, const Box& box, Rgb colour) {
        Brush brush = createBrush(colour);
        fillRect(surface, box, brush);
        deleteBrush(brush);
    }
};

class SoftMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        ASSERT_TRUE(registerWindowClass("Plugin00001234"));
        window = createChildWindow("Plugin00001234", &parent, 200, 100, &client);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        destroyWindow(window);
        EXPECT_EQ(liveMenus(), 0);
        EXPECT_EQ(liveObjects(), LiveObjects{});
    }

    std::int32_t track(Menu popup) { return trackPopupMenu(popup, window, {300, 200}, false); }

    int parent = 0;
    OwnerClient client;
    Window window = nullptr;
};

TEST_F(SoftMenuTest, AnswersTheScriptedChoicesInOrderAndOnlyEnabledCommands) {
    Menu popup = createPopupMenu();
    Menu submenu = createPopupMenu();
    ASSERT_TRUE(appendMenuItem(popup, 0, 0, "zero"));
    ASSERT_TRUE(appendMenuItem(popup, menu::kGreyed, 1, "greyed"));
    ASSERT_TRUE(appendMenuItem(popup, menu::kDisabled, 2, "title"));
    ASSERT_TRUE(appendMenuSeparator(popup, 0, "-"));
    ASSERT_TRUE(appendMenuItem(submenu, 0, 7, "deep"));
    ASSERT_TRUE(appendSubmenu(popup, submenu, 0, "more"));
    EXPECT_EQ(liveMenus(), 2);

    struct Case {
        std::int32_t scripted;
        std::int32_t answer;
    };
    const Case cases[] = {{0, 0}, {7, 7}, {1, -1}, {2, -1}, {5, -1}, {-1, -1}};
    for (const Case& c : cases)
        chooseMenuCommand(c.scripted);
    for (const Case& c : cases)
        EXPECT_EQ(track(popup), c.answer) << "scripted " << c.scripted;
    EXPECT_EQ(track(popup), -1) << "without a script the popup is dismissed";
    EXPECT_EQ(popupsShown(), 7);
    EXPECT_EQ(trackPopupMenu(popup, nullptr, {}, false), -1) << "no owner";
    EXPECT_EQ(popupsShown(), 7);

    destroyMenu(popup); // with its submenu
}

TEST_F(SoftMenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwnerInColumns) {
    // Kept alive beyond the appends: the owner gets these very texts back.
    const char* texts[] = {"a", "bbbb", "cc", "-", "dd"};
    Menu popup = createPopupMenu();
    ASSERT_TRUE(appendMenuItem(popup, menu::kOwnerDrawn, 0, texts[0]));
    ASSERT_TRUE(appendMenuItem(popup, menu::kOwnerDrawn | menu::kChecked, 1, texts[1]));
    ASSERT_TRUE(appendMenuItem(popup, menu::kOwnerDrawn | menu::kColumnBreak, 2, texts[2]));
    ASSERT_TRUE(appendMenuSeparator(popup, menu::kOwnerDrawn, texts[3]));
    ASSERT_TRUE(appendMenuItem(popup, menu::kOwnerDrawn | menu::kGreyed, 3, texts[4]));
    chooseMenuCommand(2);
    ASSERT_EQ(trackPopupMenu(popup, window, {300, 200}, true), 2);
    destroyMenu(popup);

    const ShownMenu& shown = lastShownMenu();
    EXPECT_EQ(shown.owner, window);
    EXPECT_EQ(shown.screenPoint, (Pos{300, 200}));
    EXPECT_TRUE(shown.rightButton);
    ASSERT_EQ(shown.panels.size(), 1u);
    EXPECT_EQ(client.measured, std::vector<const char*>(std::begin(texts), std::end(texts)));

    // First column 40 wide (its widest item), then the bar, then a column 20 wide.
    const std::int32_t b = kMenuBorder;
    const std::int32_t second = b + 40 + kMenuBarWidth;
    const Box boxes[] = {{b, b, b + 40, b + 20},
                         {b, b + 20, b + 40, b + 40},
                         {second, b, second + 20, b + 20},
                         {second, b + 20, second + 20, b + 40},
                         {second, b + 40, second + 20, b + 60}};
    const std::uint32_t states[] = {0, menu::kStateChecked, menu::kStateSelected, 0,
                                    menu::kStateDisabled};
    const std::int32_t commands[] = {0, 1, 2, -1, 3};
    ASSERT_EQ(client.drawn.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(client.drawn[i].text, texts[i]) << i;
        EXPECT_EQ(client.drawn[i].box, boxes[i]) << i;
        EXPECT_EQ(client.drawn[i].state, states[i]) << i;
        if (commands[i] >= 0) {
            EXPECT_EQ(client.drawn[i].command, commands[i]) << i;
        }
        EXPECT_EQ(shown.panels[0].items[i].box, boxes[i]) << i;
    }

    const Image& pixels = shown.panels[0].pixels;
    EXPECT_EQ(pixels.width(), second + 20 + b);
    EXPECT_EQ(pixels.height(), b + 60 + b);
    EXPECT_EQ(pixels.rgb(b, b), kRed);
    EXPECT_EQ(pixels.rgb(b + 3, b + 23), OwnerClient::kBlue) << "check mark of item 1";
    EXPECT_EQ(pixels.rgb(second + 19, b + 19), OwnerClient::kGreen) << "the chosen item";
    EXPECT_EQ(pixels.rgb(second, b + 59), OwnerClient::kGrey) << "the greyed item";
    EXPECT_EQ(pixels.rgb(b + 40 + kMenuBarWidth / 2, b + 30), menuColour(MenuColour::greyText))
        << "the bar between the columns";
}

TEST_F(SoftMenuTest, PlainItemsAreDrawnInTheSystemMenuColoursWithSubmenusAsPanels) {
    Menu popup = createPopupMenu();
    Menu submenu = createPopupMenu();
    ASSERT_TRUE(appendMenuItem(popup, 0, 0, "Alpha"));
    ASSERT_TRUE(appendMenuItem(submenu, menu::kChecked, 1, "Beta"));
    ASSERT_TRUE(appendSubmenu(popup, submenu, 0, "More"));
    EXPECT_FALSE(appendSubmenu(popup, submenu, 0, "again")) << "a submenu has one parent";
    chooseMenuCommand(1);
    ASSERT_EQ(track(popup), 1);
    destroyMenu(popup);

    const ShownMenu& shown = lastShownMenu();
    ASSERT_EQ(shown.panels.size(), 2u);
    const ShownMenuPanel& top = shown.panels[0];
    ASSERT_EQ(top.items.size(), 2u);
    EXPECT_TRUE(top.items[1].submenu);
    EXPECT_EQ(top.items[1].text, "More");
    EXPECT_EQ(top.items[0].box.bottom - top.items[0].box.top, kMenuItemHeight);
    // The opener of the chosen item's submenu is selected, the other item is not.
    const Box& alpha = top.items[0].box;
    const Box& more = top.items[1].box;
    EXPECT_EQ(top.pixels.rgb(alpha.right - 1, alpha.top + 1), menuColour(MenuColour::menu));
    EXPECT_EQ(top.pixels.rgb(more.right - 1, more.top + 1), menuColour(MenuColour::highlight));
    // Text in the item's colour starts 18 pixels in.
    const Box& beta = shown.panels[1].items[0].box;
    const Image& inner = shown.panels[1].pixels;
    bool textSeen = false;
    for (std::int32_t y = beta.top; y < beta.bottom; ++y)
        for (std::int32_t x = beta.left + 18; x < beta.right; ++x)
            textSeen |= inner.rgb(x, y) == menuColour(MenuColour::highlightText);
    EXPECT_TRUE(textSeen);
    EXPECT_EQ(inner.rgb(beta.left + 8, beta.top + 8), menuColour(MenuColour::highlightText))
        << "check mark";
}

} // namespace
} // namespace quorvel::gui::soft
