// Native edit fields over the child window: how they are made, coloured, ended and let go of.
#include "tests/wine/ChildWindowFixture.h"

#include <vector>

namespace quorvel::wine {
namespace {

constexpr gui::Rgb kNavy{0, 0, 128};
constexpr gui::Rgb kYellow{255, 255, 0};

class EndRecorder final : public gui::EditFieldClient {
public:
    void editEnded(gui::EditField field) override {
        char text[300];
        gui::editFieldText(field, text, sizeof text);
        ended.emplace_back(text);
        if (destroyOnEnd) gui::destroyEditField(field);
    }
    std::vector<std::string> ended;
    bool destroyOnEnd = true;
};

class BackendEditField : public ChildWindowFixture {
protected:
    void SetUp() override {
        ChildWindowFixture::SetUp();
        font = gui::createFont({.face = "Arial", .pixelHeight = 12});
    }
    void TearDown() override {
        gui::destroyEditField(field);
        gui::deleteFont(font);
        ChildWindowFixture::TearDown();
    }
    gui::EditField open(const char* text, gui::TextAlign align = gui::TextAlign::left) {
        field = gui::createEditField(
            window, kBox, text,
            {.font = font, .align = align, .textColour = kYellow, .backColour = kNavy}, &recorder);
        return field;
    }
    // The field is the only EDIT child of the frame window.
    HWND edit() const { return FindWindowExA(child(), nullptr, "EDIT", nullptr); }

    static constexpr gui::Box kBox{20, 10, 101, 31};
    gui::Font font = nullptr;
    gui::EditField field = nullptr;
    EndRecorder recorder;
};

TEST_F(BackendEditField, OpensOverItsBoxFocusedWithEverythingSelected) {
    ASSERT_NE(open("12345", gui::TextAlign::right), nullptr);
    HWND box = edit();
    ASSERT_NE(box, nullptr);
    RECT rect{};
    GetWindowRect(box, &rect);
    MapWindowPoints(nullptr, child(), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, 20);
    EXPECT_EQ(rect.top, 10);
    EXPECT_EQ(rect.right, 101);
    EXPECT_EQ(rect.bottom, 31);
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(box, GWL_STYLE));
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL),
              DWORD{WS_CHILD | WS_VISIBLE | 0x80});
    EXPECT_EQ(style & 3, DWORD{ES_RIGHT});

    char text[16] = {};
    GetWindowTextA(box, text, sizeof text);
    EXPECT_STREQ(text, "12345");
    DWORD start = 1;
    DWORD end = 0;
    SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u);
    EXPECT_EQ(SendMessageA(box, EM_GETLIMITTEXT, 0, 0), 255);
    EXPECT_EQ(SendMessageA(box, EM_GETMARGINS, 0, 0), 0);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0)),
              reinterpret_cast<HFONT>(font));
    EXPECT_EQ(GetFocus(), box);
    EXPECT_EQ(SendMessageA(box, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
}

TEST_F(BackendEditField, AlignmentAndLimitOfWhatItIsGiven) {
    const std::string longText(400, '7');
    for (const auto& [align, bits] :
         {std::pair{gui::TextAlign::left, ES_LEFT}, std::pair{gui::TextAlign::centre, ES_CENTER}}) {
        ASSERT_NE(open(longText.c_str(), align), nullptr);
        EXPECT_EQ(GetWindowLongPtrA(edit(), GWL_STYLE) & 3, bits);
        EXPECT_EQ(GetWindowTextLengthA(edit()), 255);
        gui::destroyEditField(field);
        field = nullptr;
        EXPECT_EQ(edit(), nullptr);
    }
}

TEST_F(BackendEditField, IsPaintedInItsColours) {
    ASSERT_NE(open("8"), nullptr);
    UpdateWindow(edit());
    const scene::Pixels pixels = capture(edit(), 81, 21);
    int back = 0;
    int ink = 0;
    for (const gui::Rgb pixel : pixels.rgb) {
        back += pixel == kNavy ? 1 : 0;
        ink += pixel == kYellow ? 1 : 0;
    }
    // The field is selected when it opens, so the system's selection colours draw the digit;
    // everything around it is the field's background.
    EXPECT_GT(back, 81 * 21 * 3 / 4);
    // Deselected, the digit is drawn in the text colour.
    SendMessageA(edit(), EM_SETSEL, static_cast<WPARAM>(-1), 0);
    UpdateWindow(edit());
    for (const gui::Rgb pixel : capture(edit(), 81, 21).rgb)
        ink += pixel == kYellow ? 1 : 0;
    EXPECT_GT(ink, 0);
}

TEST_F(BackendEditField, EnterEndsTheEditOnceAndTheClientMayDestroyTheField) {
    ASSERT_NE(open("0"), nullptr);
    HWND box = edit();
    SendMessageA(box, WM_CHAR, '4', 0);
    SendMessageA(box, WM_CHAR, '2', 0);
    SendMessageA(box, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(recorder.ended, std::vector<std::string>{"42"});
    EXPECT_FALSE(IsWindow(box));
    field = nullptr; // the recorder destroyed it
}

TEST_F(BackendEditField, FocusLossEndsTheEditOnceButDestructionDoesNot) {
    recorder.destroyOnEnd = false;
    ASSERT_NE(open("5"), nullptr);
    SetFocus(host->handle());
    SendMessageA(edit(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(recorder.ended, std::vector<std::string>{"5"});
    gui::destroyEditField(field);

    // A focused field destroyed by its owner loses the focus on the way: no end is reported.
    ASSERT_NE(open("6"), nullptr);
    ASSERT_EQ(GetFocus(), edit());
    gui::destroyEditField(field);
    field = nullptr;
    EXPECT_EQ(recorder.ended.size(), 1u);
}

TEST_F(BackendEditField, KeepsItsTextWhenItGoesWithItsParent) {
    recorder.destroyOnEnd = false;
    ASSERT_NE(open("0"), nullptr);
    SendMessageA(edit(), WM_CHAR, '9', 0);
    DestroyWindow(child()); // as a host destroying its window before the editor closes
    char text[8] = {};
    gui::editFieldText(field, text, sizeof text);
    EXPECT_STREQ(text, "9");
    gui::destroyEditField(field);
    field = nullptr;
}

TEST_F(BackendEditField, RealTypingEndedWithEnterReachesTheClientOnce) {
    if (!inputAvailable()) GTEST_SKIP() << "needs the X input of run-wine-gui-tests.sh";
    recorder.destroyOnEnd = true;
    ASSERT_TRUE(keyboardToHost());
    ASSERT_NE(open("0"), nullptr);
    const std::string failure = playWhilePumping(
        [&](Steps& step) {
            step(input("type 315"), "no typing") && step(input("key Return"), "no Enter") &&
                step(waitUntil([&] { return !recorder.ended.empty(); }), "the edit never ended");
        },
        "keyup Return");
    EXPECT_EQ(failure, "");
    EXPECT_EQ(recorder.ended, std::vector<std::string>{"315"});
    field = nullptr; // the recorder destroyed it
}

TEST_F(BackendEditField, NeedsALiveParent) {
    EXPECT_EQ(gui::createEditField(nullptr, kBox, "1", {}, &recorder), nullptr);
    char text[4] = "abc";
    gui::editFieldText(nullptr, text, sizeof text);
    EXPECT_STREQ(text, "");
}

} // namespace
} // namespace quorvel::wine
