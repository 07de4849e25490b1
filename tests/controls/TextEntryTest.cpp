/*
 * Tests the text entry control and its entry-field form. A click, or a second click for the
 * double-click style, opens a native edit field over the control. The field then gets the keys,
 * and Enter, focus loss, a click elsewhere or closing the frame commits it. A listener records
 * each change it is told about, so the tests can check that it is told only once, and only for a
 * changed text. Other tests cover the 255-character text limit, when setText marks the control
 * dirty, the shown-text formatters, and the field's default set-up.
 */
#include "controls/TextEntry.h"
#include "controls/EntryField.h"
#include "tests/controls/ControlTesting.h"

#include <cstring>
#include <string>

namespace quorvel::testing {
namespace {

using namespace soft;

constexpr Rect kBox{40, 50, 120, 70};
constexpr std::int32_t kTag = 7;
constexpr Colour kPanel{200, 200, 160, 0};
constexpr Colour kInk{20, 20, 90, 0};

// What the listener saw of each change: the text, whether it had a context, and whether the
// control was still alive and in its frame.
struct TextChange {
    std::string text;
    bool withContext = false;
    bool inFrame = false;
    friend bool operator==(const TextChange&, const TextChange&) = default;
};

class TextListener : public ValueListener {
public:
    // Reads the text back through the control, which this listener only ever receives as a
    // TextEntry in these tests.
    void onValueChange(PaintContext* context, ValueWidget* control) override {
        auto* entry = static_cast<TextEntry*>(control);
        char text[kTextCapacity];
        entry->getText(text);
        // inFrame is false once the control has left its frame or another reference is held on it.
        changes.push_back(
            {text, context != nullptr, entry->getFrame() != nullptr && entry->refCount() == 1});
    }
    std::vector<TextChange> changes;
};

// Appends "!", so "440" shows as "440!"; snprintf cuts the result to capacity.
void shouting(const char* text, char* output, std::size_t capacity) {
    std::snprintf(output, capacity, "%s!", text);
}
// Puts the data string and a space in front, so "440" with "Hz" shows as "Hz 440".
void tagged(const char* text, char* output, std::size_t capacity, void* data) {
    std::snprintf(output, capacity, "%s %s", static_cast<const char*>(data), text);
}
// Fills the whole output with no terminating zero, so the entry's own limit has to end the shown
// text.
void runaway(const char*, char* output, std::size_t capacity) {
    std::memset(output, 'y', capacity);
}

class TextEntryTest : public ControlTest {
protected:
    // Each entry field starts showing "0" in the panel colours, with tag 7 and the recording
    // listener.
    EntryField* addField() { return add(new EntryField(kBox, &texts, kTag, kPanel, kInk)); }
    // A left click on the control, as the frame's window delivers it.
    void click(Point at = {60, 60}) { play({press(at.h, at.v), release()}); }
    // Yields null both when no field is open and when more than one is, so a stray second field
    // fails the check.
    gui::EditField openField() const {
        const std::vector<gui::EditField> fields = liveEditFields();
        return fields.size() == 1 ? fields.front() : nullptr;
    }

    TextListener texts;
};

// Alignments 0 to 2 map to left, centre and right, and any other value, such as 7, falls back to
// centre.
TEST_F(TextEntryTest, AClickOpensAFieldOverTheControlInItsLook) {
    const struct {
        std::int32_t alignment;
        gui::TextAlign shown;
    } cases[] = {{0, gui::TextAlign::left},
                 {1, gui::TextAlign::centre},
                 {2, gui::TextAlign::right},
                 {7, gui::TextAlign::centre}};
    for (const auto& c : cases) {
        // Clears the previous case's control so that at most one field can be open.
        frame->removeAllWidgets(true);
        EntryField* field = addField();
        field->setHorizontalAlignment(c.alignment);
        click();
        ASSERT_NE(openField(), nullptr) << c.alignment;
        const EditFieldView view = editFieldView(openField());
        EXPECT_EQ(view.parent, frame->window());
        // The field is one pixel larger than kBox on the right and bottom.
        EXPECT_EQ(view.box, (gui::Box{40, 50, 121, 71}));
        // The field opens on the current text, "0", with all of it selected so that typing
        // replaces it.
        EXPECT_EQ(view.text, "0");
        EXPECT_TRUE(view.allSelected);
        EXPECT_EQ(view.look.align, c.shown) << c.alignment;
        EXPECT_EQ(view.look.textColour, toRgb(kInk));
        EXPECT_EQ(view.look.backColour, toRgb(kPanel));
        EXPECT_NE(view.look.font, nullptr);
        EXPECT_EQ(frame->focusWidget(), field);
        EXPECT_TRUE(field->isEditing());
    }
    frame->removeAllWidgets(true);
    // Removing the widgets also destroys the open edit field.
    EXPECT_EQ(liveObjects().editFields, 0);
}

// Only a text that differs from the stored one is reported: typing nothing, or typing "0" again,
// reports nothing.
TEST_F(TextEntryTest, EnterOrFocusLossCommitsAndTellsTheListenerOnceWhenTheTextChanged) {
    const struct {
        const char* name;
        const char* typed;
        bool byEnter;
        std::vector<TextChange> told;
    } cases[] = {
        {"typed, Enter", "42", true, {{"42", true, true}}},
        {"typed, focus lost", "42", false, {{"42", true, true}}},
        {"nothing typed, Enter", "", true, {}},
        {"the same typed, focus lost", "0", false, {}},
    };
    for (const auto& c : cases) {
        frame->removeAllWidgets(true);
        texts.changes.clear();
        EntryField* field = addField();
        click();
        gui::EditField open = openField();
        ASSERT_NE(open, nullptr) << c.name;
        typeText(open, c.typed);
        // Cleared so the check below shows that closing the field marks the control for redrawing.
        field->setDirty(false);
        if (c.byEnter) {
            pressEnter(open);
        } else {
            takeFocusAway(open);
        }
        EXPECT_EQ(texts.changes, c.told) << c.name;
        EXPECT_EQ(liveObjects().editFields, 0) << c.name;
        EXPECT_FALSE(field->isEditing()) << c.name;
        EXPECT_EQ(frame->focusWidget(), nullptr) << c.name;
        EXPECT_TRUE(field->isDirty()) << c.name; // the field is gone: the text shows again
        char text[kTextCapacity];
        field->getText(text);
        // Committing an empty field keeps the old "0".
        EXPECT_STREQ(text, *c.typed != '\0' ? c.typed : "0") << c.name;
    }
}

TEST_F(TextEntryTest, KeysTheHostForwardsTypeIntoTheOpenFieldOnly) {
    // Characters as the host forwards them: 8 deletes, 13 is Enter, 27 Escape.
    const struct {
        const char* name;
        std::vector<std::int32_t> keys;
        const char* stored;
        std::vector<TextChange> told;
    } cases[] = {
        {"typed, Enter", {'4', '2', 13}, "42", {{"42", true, true}}},
        {"typed, deleted, Enter", {'1', '2', 8, 13}, "1", {{"1", true, true}}},
        {"typed, Escape", {'7', 27}, "0", {}},
    };
    for (const auto& c : cases) {
        frame->removeAllWidgets(true);
        texts.changes.clear();
        EntryField* field = addField();
        KeyRecord before{'5', 0, 0};
        // With no field open, keyDown returns -1; once one is open, each key is taken and 1 is
        // returned.
        EXPECT_EQ(frame->keyDown(before), -1) << c.name << ": no field open, nobody takes it";
        click();
        ASSERT_NE(openField(), nullptr) << c.name;
        for (std::int32_t key : c.keys) {
            KeyRecord record{key, 0, 0};
            EXPECT_EQ(frame->keyDown(record), 1) << c.name;
        }
        // Enter and Escape each close the field; Escape throws the typing away, so "0" stays and
        // nothing is reported.
        EXPECT_FALSE(field->isEditing()) << c.name;
        EXPECT_EQ(texts.changes, c.told) << c.name;
        char text[kTextCapacity];
        field->getText(text);
        EXPECT_STREQ(text, c.stored) << c.name;
    }
}

TEST_F(TextEntryTest, AnotherWidgetTakingTheFocusOrAClickElsewhereCommits) {
    EntryField* first = addField();
    EntryField* second = add(new EntryField({200, 50, 280, 70}, &texts, 8, kPanel, kInk));
    click();
    typeText(openField(), "5");
    // Moving the focus to another widget commits the first field.
    frame->setFocusWidget(second);
    EXPECT_EQ(texts.changes, (std::vector<TextChange>{{"5", true, true}}));
    EXPECT_FALSE(first->isEditing());

    click();
    typeText(openField(), "6");
    // The first field has just been reopened, since (60, 60) still lies on the first control.
    click({300, 200}); // on no widget: the frame still takes the focus away
    ASSERT_EQ(texts.changes.size(), 2u);
    EXPECT_EQ(texts.changes[1].text, "6");
    EXPECT_EQ(liveObjects().editFields, 0);
}

TEST_F(TextEntryTest, AClickOnAnEditingEntryDoesNothing) {
    EntryField* field = addField();
    click();
    const gui::EditField open = openField();
    ASSERT_NE(open, nullptr);
    // The field lies over the control: clicks on it stay in the field.
    click();
    // The same single field stays open, and no second one is made.
    EXPECT_EQ(liveEditFields(), std::vector<gui::EditField>{open});
    // Asked directly, the control sees it is editing already.
    setKeyDown(gui::Key::leftButton, true);
    {
        // The context is scoped so that it ends before the button is released.
        PaintContext context(frame, nullptr, frame->window());
        field->mouseDown(&context, {60, 60});
    }
    setKeyDown(gui::Key::leftButton, false);
    EXPECT_EQ(liveEditFields(), std::vector<gui::EditField>{open});
    EXPECT_TRUE(texts.changes.empty());
}

TEST_F(TextEntryTest, TheDoubleClickStyleOpensOnTheSecondClickWithinTheTime) {
    add(new TextEntry(kBox, &texts, kTag, "x", nullptr, displayStyle::kDoubleClickEdit));
    click();
    EXPECT_EQ(openField(), nullptr);
    // 600 ms after the first click is too late, but the next click at 800 ms comes 200 ms after
    // this one and opens the field.
    setTickCount(kStartTicks + 600); // past the 500 ms double-click time
    click();
    EXPECT_EQ(openField(), nullptr);
    setTickCount(kStartTicks + 800);
    click();
    EXPECT_NE(openField(), nullptr);
}

TEST_F(TextEntryTest, TheRightButtonOrADisabledMouseOpensNothing) {
    EntryField* field = addField();
    // The press is within the box, but it is made with the right button.
    play({press(60, 60, gui::Key::rightButton), release(gui::Key::rightButton)});
    EXPECT_EQ(openField(), nullptr);
    field->enableMouse(false);
    // With mouse input disabled, the call opens nothing even when it is given no context.
    field->mouseDown(nullptr, {60, 60});
    EXPECT_EQ(openField(), nullptr);
}

TEST_F(TextEntryTest, AnEditOpenWhenTheEditorClosesIsCommittedBeforeTheControlsGo) {
    addField();
    click();
    typeText(openField(), "127");
    // Closing the frame commits the open field while the control is still in its frame, so the
    // change carries a context and inFrame is true.
    delete frame;
    // Cleared because the frame has just been deleted here.
    frame = nullptr;
    EXPECT_EQ(texts.changes, (std::vector<TextChange>{{"127", true, true}}));
    EXPECT_EQ(liveObjects(), LiveObjects{});
}

TEST_F(TextEntryTest, NothingIsDrawnWhileTheFieldIsOpen) {
    EntryField* field = addField();
    click();
    field->setDirty(true);
    const Image before = pixels();
    // Idle clears the dirty flag but paints nothing over the open field.
    frame->idle();
    EXPECT_EQ(pixels(), before);
    EXPECT_FALSE(field->isDirty());
}

TEST_F(TextEntryTest, TextsAreCutToTheBuffer) {
    const std::string longText(400, 'a');
    TextEntry entry(kBox, nullptr, 0, longText.c_str(), nullptr, 0);
    // The buffer is larger than the limit, so the cut to 255 characters must come from the entry
    // itself.
    char text[kTextCapacity + 10];
    entry.getText(text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(255, 'a'));
    entry.setText(std::string(300, 'b').c_str());
    entry.getText(text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(255, 'b'));
    entry.getText(text, 4);
    // A size of 4 gives three characters and the terminating zero.
    EXPECT_STREQ(text, "bbb");
    // Null arguments are ignored, and the stored text stays 255 characters long.
    entry.getText(nullptr);
    entry.setText(nullptr);
    entry.getText(text);
    EXPECT_EQ(std::strlen(text), 255u);

    entry.setTextFormatter(runaway);
    EXPECT_EQ(std::string(entry.shownText().data()), std::string(255, 'y'));
}

TEST_F(TextEntryTest, SetTextRedrawsOnlyADifferentText) {
    TextEntry entry(kBox, nullptr, 0, "abc", nullptr, 0);
    entry.setDirty(false);
    // An equal text leaves the control clean; only a different text marks it for redrawing.
    entry.setText("abc");
    EXPECT_FALSE(entry.isDirty());
    entry.setText("abd");
    EXPECT_TRUE(entry.isDirty());
}

TEST_F(TextEntryTest, TheShownTextComesFromTheFormatterWithDataOrThePlainOne) {
    char unit[] = "Hz";
    TextEntry entry(kBox, nullptr, 0, "440", nullptr, 0);
    EXPECT_STREQ(entry.shownText().data(), "440");
    entry.setTextFormatter(shouting);
    EXPECT_STREQ(entry.shownText().data(), "440!");
    // The formatter that takes data replaces the plain one.
    entry.setTextFormatterWithData(tagged, unit);
    EXPECT_STREQ(entry.shownText().data(), "Hz 440");
}

TEST_F(TextEntryTest, AnEntryFieldShowsZeroInThePanelColoursUntilSetUp) {
    EntryField field(kBox, nullptr, kTag, kPanel, kInk);
    char text[kTextCapacity];
    field.getText(text);
    EXPECT_STREQ(text, "0");
    EXPECT_EQ(field.getBackgroundColour(), kPanel);
    EXPECT_EQ(field.getFontColour(), kInk);
    // The frame starts black whatever the panel colours are.
    EXPECT_EQ(field.getFrameColour(), kBlack);
    // The arguments are taken in the order background, font, frame.
    field.setEntryColours(kRed, kGreen, kBlue);
    EXPECT_EQ(field.getBackgroundColour(), kRed);
    EXPECT_EQ(field.getFontColour(), kGreen);
    EXPECT_EQ(field.getFrameColour(), kBlue);

    // A default field has tag -1, no listener and an empty text until setupEntry gives it all of
    // these and the text "0".
    EntryField later;
    EXPECT_EQ(later.getTag(), -1);
    EXPECT_EQ(later.getListener(), nullptr);
    later.getText(text);
    EXPECT_STREQ(text, "");
    later.setupEntry(kBox, &texts, 3, kPanel, kInk);
    EXPECT_EQ(later.size(), kBox);
    EXPECT_EQ(later.getTag(), 3);
    EXPECT_EQ(later.getListener(), &texts);
    EXPECT_EQ(later.getBackgroundColour(), kPanel);
    EXPECT_EQ(later.getFontColour(), kInk);
    later.getText(text);
    EXPECT_STREQ(text, "0");
}

} // namespace
} // namespace quorvel::testing
