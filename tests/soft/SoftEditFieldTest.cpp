// Edit fields over a window: drawing, typing, the end of an edit, and their life with the window.
#include "tests/soft/Canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::gui::soft {
namespace {

inline constexpr Rgb kNavy{0, 0, 128};
inline constexpr Rgb kYellow{255, 255, 0};

class NoClient : public WindowClient {
public:
    void paint(Surface, const Box& damaged) override { paints.push_back(damaged); }
    void buttonPressed(Surface, Pos point) override { presses.push_back(point); }
    void destroyed() override {}
    bool dropped(const char* const*, std::int32_t, std::int32_t, Pos) override { return false; }
    std::vector<Box> paints;
    std::vector<Pos> presses;
};

// Records each end of an edit with the text at that moment, and optionally destroys the field
// from inside the call, as the controls do.
class EndRecorder : public EditFieldClient {
public:
    void editEnded(EditField field) override {
        char text[300];
        editFieldText(field, text, sizeof text);
        ended.emplace_back(text);
        if (destroyOnEnd) destroyEditField(field);
    }
    std::vector<std::string> ended;
    bool destroyOnEnd = false;
};

class SoftEditFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        ASSERT_TRUE(registerWindowClass("Plugin00001234"));
        window = createChildWindow("Plugin00001234", &parent, 120, 40, &windowClient);
        ASSERT_NE(window, nullptr);
        dispatchPendingPaint(); // its first paint
        font = createFont({.face = "Arial", .pixelHeight = 12});
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override {
        for (EditField field : liveEditFields())
            destroyEditField(field);
        destroyWindow(window);
        deleteFont(font);
        EXPECT_EQ(liveObjects(), LiveObjects{});
    }

    EditField open(const char* text, TextAlign align = TextAlign::left) {
        return createEditField(
            window, kBox, text,
            {.font = font, .align = align, .textColour = kYellow, .backColour = kNavy}, &recorder);
    }
    const Image& pixels() const { return *windowPixels(window); }
    // Columns of the box holding text pixels: first and last.
    std::pair<std::int32_t, std::int32_t> inkColumns() const {
        std::int32_t first = -1;
        std::int32_t last = -1;
        for (std::int32_t x = kBox.left; x < kBox.right; ++x)
            for (std::int32_t y = kBox.top; y < kBox.bottom; ++y)
                if (pixels().rgb(x, y) == kYellow) {
                    if (first < 0) first = x;
                    last = x;
                }
        return {first, last};
    }

    static constexpr Box kBox{10, 8, 91, 29};
    int parent = 0;
    NoClient windowClient;
    EndRecorder recorder;
    Window window = nullptr;
    Font font = nullptr;
};

TEST_F(SoftEditFieldTest, AFieldNeedsALiveWindowAndCanBeMadeToFail) {
    EXPECT_EQ(createEditField(nullptr, kBox, "1", {}, &recorder), nullptr);
    failNext(Creation::editField);
    EXPECT_EQ(open("1"), nullptr);
    EXPECT_EQ(liveObjects().editFields, 0);
    deliverDestroy(window);
    EXPECT_EQ(open("1"), nullptr);
}

TEST_F(SoftEditFieldTest, OpensFocusedWithItsTextSelectedAndDrawnInItsBoxOnly) {
    EditField field = open("42");
    ASSERT_NE(field, nullptr);
    const EditFieldView view = editFieldView(field);
    EXPECT_EQ(view.parent, window);
    EXPECT_EQ(view.box, kBox);
    EXPECT_EQ(view.text, "42");
    EXPECT_TRUE(view.allSelected);
    EXPECT_TRUE(view.focused);
    EXPECT_EQ(liveObjects().editFields, 1);

    // The box is the field's background, its outside is the window's.
    EXPECT_EQ(pixels().rgb(kBox.left, kBox.top), kNavy);
    EXPECT_EQ(pixels().rgb(kBox.right - 1, kBox.bottom - 1), kNavy);
    EXPECT_EQ(pixels().rgb(kBox.right, kBox.bottom - 1), kWindowBackground);
    EXPECT_EQ(pixels().rgb(kBox.left, kBox.bottom), kWindowBackground);
    // Left aligned without margin: the ink starts within a pixel or two of the left edge.
    const auto [first, last] = inkColumns();
    EXPECT_GE(first, kBox.left);
    EXPECT_LE(first, kBox.left + 2);
    EXPECT_LT(last, kBox.left + 20);
}

TEST_F(SoftEditFieldTest, AlignmentPlacesTheText) {
    destroyEditField(open("42", TextAlign::right));
    deliverPaint(window, {0, 0, 120, 40});
    open("42", TextAlign::right);
    const auto [first, last] = inkColumns();
    EXPECT_GE(last, kBox.right - 3);
    EXPECT_GT(first, kBox.left + 60);
}

TEST_F(SoftEditFieldTest, TypingReplacesTheSelectionThenAppendsUpToTheLimit) {
    EditField field = open("0");
    typeText(field, "12");
    EXPECT_EQ(editFieldView(field).text, "12");
    EXPECT_FALSE(editFieldView(field).allSelected);
    typeText(field, "3\b\b5");
    EXPECT_EQ(editFieldView(field).text, "15");
    typeText(field, std::string(300, '9'));
    EXPECT_EQ(editFieldView(field).text.size(), 255u);

    // A text given longer than the limit is cut too.
    EditField second = open(std::string(400, '7').c_str());
    EXPECT_EQ(editFieldView(second).text, std::string(255, '7'));
    // Backspace on a selected text takes all of it.
    typeText(second, "\b");
    EXPECT_EQ(editFieldView(second).text, "");
}

TEST_F(SoftEditFieldTest, TextIsCopiedCutToTheCapacity) {
    EditField field = open("12345");
    char text[8] = "xxxxxxx";
    editFieldText(field, text, 4);
    EXPECT_STREQ(text, "123");
    editFieldText(field, text, 0);
    EXPECT_STREQ(text, "123");
    editFieldText(nullptr, text, sizeof text);
    EXPECT_STREQ(text, "");
}

TEST_F(SoftEditFieldTest, EnterOrFocusLossEndsTheEditOnce) {
    EditField field = open("0");
    typeText(field, "64");
    pressEnter(field);
    EXPECT_EQ(recorder.ended, std::vector<std::string>{"64"});
    takeFocusAway(field);
    pressEnter(field);
    EXPECT_EQ(recorder.ended.size(), 1u);

    EditField other = open("0");
    takeFocusAway(other);
    EXPECT_EQ(recorder.ended.size(), 2u);
    typeText(other, "5"); // an unfocused field takes no keys
    EXPECT_EQ(editFieldView(other).text, "0");
}

TEST_F(SoftEditFieldTest, TheClientMayDestroyTheFieldWhenTheEditEnds) {
    recorder.destroyOnEnd = true;
    EditField field = open("7");
    pressEnter(field);
    EXPECT_EQ(recorder.ended, std::vector<std::string>{"7"});
    EXPECT_TRUE(liveEditFields().empty());
    // Its box is to be painted again, showing what lies under it.
    EXPECT_EQ(pendingPaint(window), kBox);
    dispatchPendingPaint();
    EXPECT_EQ(pixels().rgb(kBox.left, kBox.top), kWindowBackground);
}

TEST_F(SoftEditFieldTest, TheFieldLiesOnTopOfTheWindow) {
    EditField field = open("3");
    deliverPaint(window, {0, 0, 120, 40});
    EXPECT_EQ(pixels().rgb(kBox.left, kBox.top), kNavy);
    deliverPress(window, {kBox.left, kBox.top});
    deliverPress(window, {kBox.right - 1, kBox.bottom - 1});
    deliverPress(window, {kBox.right, kBox.bottom});
    EXPECT_EQ(windowClient.presses, (std::vector<Pos>{{kBox.right, kBox.bottom}}));
    destroyEditField(field);
}

TEST_F(SoftEditFieldTest, AFieldKeepsItsTextWhenItsWindowGoes) {
    EditField field = open("0");
    typeText(field, "99");
    deliverDestroy(window);
    EXPECT_EQ(editFieldView(field).parent, nullptr);
    EXPECT_FALSE(editFieldView(field).focused);
    EXPECT_TRUE(recorder.ended.empty());
    char text[8];
    editFieldText(field, text, sizeof text);
    EXPECT_STREQ(text, "99");
    destroyEditField(field);
    EXPECT_EQ(liveObjects().editFields, 0);
}

} // namespace
} // namespace quorvel::gui::soft
