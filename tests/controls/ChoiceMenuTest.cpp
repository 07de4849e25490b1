/*
 * Tests for ChoiceMenu drive it through the software backend. Each test builds menus, scripts the
 * popup's answer with soft::chooseMenuCommand and plays a click. It then reads the shown panels,
 * the stored entries and current index, the listener's log or the window's pixels. The helpers
 * entry and entries read stored texts back through getEntry, while flagsOf, commandsOf and textsOf
 * flatten one shown panel. Menus from makeMenu belong to the test and must be released; menus
 * passed through add or addMenu are taken over by the frame.
 */
#include "controls/ChoiceMenu.h"
#include "tests/controls/ControlTesting.h"
#include "widgets/Picture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

using gui::menu::kChecked;
using gui::menu::kColumnBreak;
using gui::menu::kDisabled;
using gui::menu::kGreyed;

// Every fixture menu sits here, so the default click point {40, 40} falls inside it, and the face
// and pixel checks scan this box.
constexpr Rect kMenuRect{20, 30, 120, 50};

std::string entry(const ChoiceMenu& menu, std::int32_t index) {
    char text[ChoiceMenu::kEntryCapacity] = "untouched";
    if (!menu.getEntry(index, text)) return "<none>";
    return text;
}

std::vector<std::string> entries(const ChoiceMenu& menu) {
    std::vector<std::string> texts;
    for (std::int32_t k = 0; k < menu.getEntryCount(); ++k)
        texts.push_back(entry(menu, k));
    return texts;
}

class ChoiceMenuTest : public ControlTest {
protected:
    // The caller holds the only reference and must release it or hand it to add. Tag 4 marks the
    // top menu in the log checks, while sub-menus are given 9 and 10.
    ChoiceMenu* makeMenu(std::int32_t style = 0, std::int32_t tag = 4) {
        return new ChoiceMenu(kMenuRect, &listener, tag, nullptr, nullptr, style);
    }
    ChoiceMenu* addMenu(std::int32_t style = 0, std::int32_t tag = 4) {
        return add(makeMenu(style, tag));
    }
    // A click on the menu, with the popup answering as scripted beforehand.
    void click(Point at = {40, 40}, gui::Key button = gui::Key::leftButton) {
        // The press and release go through the frame's window, so the popup opens from the menu's
        // own mouse handling and answers with whatever command was scripted before.
        play({soft::press(at.h, at.v, button), soft::release(button)});
    }
    void choose(std::int32_t command) {
        // Must come before the click, because the scripted command is what the popup returns once
        // the click opens it.
        soft::chooseMenuCommand(command);
        click();
    }
    const soft::ShownMenuPanel& panel(std::size_t index = 0) {
        // at throws on a missing panel, so a test expecting a sub-menu panel fails instead of
        // reading past the vector.
        return soft::lastShownMenu().panels.at(index);
    }
    // Flags of each item of a shown panel, without owner drawing.
    std::vector<std::uint32_t> flagsOf(const soft::ShownMenuPanel& shown) {
        std::vector<std::uint32_t> flags;
        for (const soft::ShownMenuItem& item : shown.items)
            flags.push_back(item.flags);
        return flags;
    }
    std::vector<std::int32_t> commandsOf(const soft::ShownMenuPanel& shown) {
        std::vector<std::int32_t> commands;
        for (const soft::ShownMenuItem& item : shown.items)
            commands.push_back(item.command);
        return commands;
    }
    std::vector<std::string> textsOf(const soft::ShownMenuPanel& shown) {
        std::vector<std::string> texts;
        for (const soft::ShownMenuItem& item : shown.items)
            texts.push_back(item.text);
        return texts;
    }
    std::vector<std::int32_t> changedTags() const {
        std::vector<std::int32_t> tags;
        for (const Seen& seen : log)
            if (seen.what == Seen::What::change) tags.push_back(seen.tag);
        return tags;
    }
};

TEST_F(ChoiceMenuTest, StoresPrefixesAndNumbersWithTheEntryAndTheFaceSkipsTheNumber) {
    // The digit count includes the separating space. With 3 the number is padded to two figures
    // ("01 Major"), but the tenth entry's "10 " needs no padding. With 0 no number is stored, and
    // a sub-menu's number follows its "-M".
    const struct {
        std::int32_t digits;
        const char* first;
        const char* sub;
        const char* tenth;
    } cases[] = {
        {0, "Major", "-MMore", "e10"},
        {2, "1 Major", "-M2 More", "10 e10"},
        {3, "01 Major", "-M02 More", "10 e10"},
        {4, "001 Major", "-M002 More", "010 e10"},
    };
    for (const auto& c : cases) {
        ChoiceMenu* menu = makeMenu();
        ChoiceMenu* sub = makeMenu(0, 9);
        menu->setPrefixNumbers(c.digits);
        ASSERT_TRUE(menu->addEntry("Major"));
        ASSERT_TRUE(menu->addSubMenu(sub, "More"));
        // Entries e3 to e10 fill indexes 2 to 9, so index 9 holds "e10", the first entry with a
        // two-figure number.
        for (int k = 3; k <= 10; ++k)
            menu->addEntry(("e" + std::to_string(k)).c_str());
        EXPECT_EQ(entry(*menu, 0), c.first);
        EXPECT_EQ(entry(*menu, 1), c.sub);
        EXPECT_EQ(entry(*menu, 9), c.tenth);
        // One reference comes from makeMenu and one is taken by addSubMenu. Both menus are
        // released by hand because neither was added to the frame.
        EXPECT_EQ(sub->refCount(), 2) << "retained by its parent";
        sub->release();
        menu->release();
    }

    // Numbers are written once: an entry inserted before others does not renumber them.
    ChoiceMenu* menu = addMenu();
    menu->setPrefixNumbers(3);
    menu->addEntry("Ionian");
    menu->addEntry("Dorian");
    // The number comes from the position at insertion: Aeolian goes to index 0 and gets "01", so
    // two entries now read "01".
    menu->addEntry("Aeolian", 0);
    EXPECT_EQ(entries(*menu), (std::vector<std::string>{"01 Aeolian", "01 Ionian", "02 Dorian"}));
    menu->setCurrent(2, true);
    // idle redraws the dirty menu, putting its face on screen for the pixel comparison below.
    frame->idle();
    char shown[ChoiceMenu::kEntryCapacity];
    // The copy holds the stored text with its number, although the face draws it without.
    menu->getCurrent(shown, true);
    EXPECT_STREQ(shown, "02 Dorian");
    // The face shows "Dorian" only: its ink matches that of an unnumbered menu.
    ChoiceMenu* plain = add(new ChoiceMenu({20, 60, 120, 80}, nullptr, 5, nullptr, nullptr, 0));
    plain->addEntry("Dorian");
    frame->idle();
    std::int32_t inkAbove = 0;
    std::int32_t inkBelow = 0;
    // White pixels are counted as the text's ink, one pixel in from the edges of both faces; equal
    // counts mean the numbered face draws only "Dorian".
    for (std::int32_t y = 31; y < 50; ++y)
        for (std::int32_t x = 21; x < 120; ++x) {
            inkAbove += pixels().rgb(x, y) == toRgb(kWhite);
            inkBelow += pixels().rgb(x, y + 30) == toRgb(kWhite);
        }
    EXPECT_GT(inkAbove, 0);
    EXPECT_EQ(inkAbove, inkBelow);
}

TEST_F(ChoiceMenuTest, CutsEveryStoredTextToItsBuffer) {
    const std::string longCaption(400, 'x');
    ChoiceMenu* menu = addMenu();
    ChoiceMenu* sub = makeMenu(0, 9);
    menu->setPrefixNumbers(4);
    ASSERT_TRUE(menu->addEntry(longCaption.c_str()));
    ASSERT_TRUE(menu->addSubMenu(sub, longCaption.c_str()));
    sub->release();
    // Switching numbering off affects only later entries; the first two keep their numbers.
    menu->setPrefixNumbers(0);
    ASSERT_TRUE(menu->addEntry(longCaption.c_str()));
    ASSERT_TRUE(menu->addEntry("short"));
    ASSERT_TRUE(menu->setEntry(3, longCaption.c_str()));
    // Every stored text is cut to 255 characters. "001 " leaves 251 for the caption and "-M002 "
    // leaves 249, while unnumbered entries keep 255 whether added or set.
    const std::string expected[] = {"001 " + std::string(251, 'x'),
                                    "-M002 " + std::string(249, 'x'), std::string(255, 'x'),
                                    std::string(255, 'x')};
    for (std::int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(entry(*menu, k), expected[k]) << k;
    char current[ChoiceMenu::kEntryCapacity];
    // The first added entry became current, and its copy is cut to the same 255 characters.
    EXPECT_EQ(menu->getCurrent(current, true), 0);
    EXPECT_EQ(std::strlen(current), 255u);

    // Every numbering, for ordinary entries and sub-menus alike.
    for (std::int32_t digits : {2, 3}) {
        ChoiceMenu* numbered = makeMenu();
        ChoiceMenu* inner = makeMenu(0, 9);
        numbered->setPrefixNumbers(digits);
        numbered->addEntry(longCaption.c_str());
        numbered->addSubMenu(inner, longCaption.c_str());
        inner->release();
        const std::string number = digits == 2 ? "1 " : "01 ";
        EXPECT_EQ(entry(*numbered, 0), number + std::string(255 - number.size(), 'x'));
        // The sub-menu entry, with its "-M" and number, is cut to the same 255 characters.
        EXPECT_EQ(entry(*numbered, 1).size(), 255u);
        numbered->release();
    }
}

TEST_F(ChoiceMenuTest, SetCurrentRawAndCountingSelectableEntries) {
    ChoiceMenu* menu = addMenu();
    for (const char* text : {"-TScales", "-", "Major", "-GLocked", "Minor"})
        menu->addEntry(text);
    // Counted indexes skip titles and separators but not greyed entries, so 0 lands on Major at 2.
    // A count past the last selectable entry picks the last entry. Negative or out-of-list indexes
    // are refused and leave the current entry and the dirty flag as they were.
    const struct {
        std::int32_t index;
        bool raw;
        bool accepted;
        std::int32_t current;
    } cases[] = {
        {0, true, true, 0},  // a title can be made current raw
        {1, true, false, 0}, // a separator cannot
        {0, false, true, 2}, // the first selectable entry
        {1, false, true, 3}, // greyed entries count as selectable
        {2, false, true, 4}, // Minor
        {3, false, true, 4}, // fewer selectable entries: the last entry
        {5, true, false, 4}, // outside the list
        {-1, false, false, 4},
    };
    for (const auto& c : cases) {
        // Cleared each time so the dirty check reflects this call alone. The case counted 3 shows
        // that an accepted call marks the menu dirty even when the current entry stays at 4.
        menu->setDirty(false);
        EXPECT_EQ(menu->setCurrent(c.index, c.raw), c.accepted) << c.index << " " << c.raw;
        EXPECT_EQ(menu->getCurrentIndex(), c.current) << c.index << " " << c.raw;
        EXPECT_EQ(menu->isDirty(), c.accepted) << c.index << " " << c.raw;
    }
    char text[ChoiceMenu::kEntryCapacity];
    EXPECT_EQ(menu->getCurrent(text, true), 4);
    // With false, the answer is the position among selectable entries: Minor follows Major and
    // Locked, so it is 2.
    EXPECT_EQ(menu->getCurrent(text, false), 2) << "Major and Locked before it";
    EXPECT_STREQ(text, "Minor");
    menu->setCurrent(0, true);
    // A null buffer is accepted, and only the index is answered.
    EXPECT_EQ(menu->getCurrent(nullptr, false), 0);
}

TEST_F(ChoiceMenuTest, InsertionAndRemovalKeepTheCurrentEntryWherePossible) {
    ChoiceMenu* menu = addMenu();
    EXPECT_EQ(menu->getCurrent(nullptr, true), -1) << "empty";
    for (const char* text : {"a", "b", "c"})
        menu->addEntry(text);
    EXPECT_EQ(menu->getCurrentIndex(), 0) << "the first entry becomes current";
    menu->setCurrent(2, true);
    // Inserting before the current entry moves the current index with it, so "c" stays current at
    // 3.
    menu->addEntry("new", 0);
    EXPECT_EQ(menu->getCurrentIndex(), 3);
    EXPECT_EQ(entry(*menu, 3), "c") << "the same text";
    // An index past the end appends.
    menu->addEntry("end", 99);
    EXPECT_EQ(entries(*menu), (std::vector<std::string>{"new", "a", "b", "c", "end"}));
    EXPECT_EQ(menu->getCurrentIndex(), 3);

    // Check flags stay with their slots on insertion, but move with the texts on removal.
    menu->checkEntry(1, true);
    menu->addEntry("front", 0);
    EXPECT_TRUE(menu->isCheckedEntry(1));
    EXPECT_EQ(entry(*menu, 1), "new");
    EXPECT_TRUE(menu->removeEntry(0));
    EXPECT_TRUE(menu->isCheckedEntry(0));
    EXPECT_FALSE(menu->isCheckedEntry(5));
    EXPECT_EQ(menu->getCurrentIndex(), 3);

    menu->setCurrent(0, true);
    // Removing the current entry leaves no current entry at all instead of selecting a neighbour.
    EXPECT_TRUE(menu->removeEntry(0));
    EXPECT_EQ(menu->getCurrentIndex(), -1) << "the first entry was current";
    EXPECT_EQ(menu->getEntryCount(), 4);
    EXPECT_FALSE(menu->removeEntry(4));
    EXPECT_EQ(menu->findIndex("c"), 2);
    // Matching is case-sensitive, and a null text is answered with -1.
    EXPECT_EQ(menu->findIndex("C"), -1);
    EXPECT_EQ(menu->findIndex(nullptr), -1);
    // Checks index 3 and clears every other flag, including the one carried to slot 0.
    EXPECT_TRUE(menu->checkEntryAlone(3));
    EXPECT_FALSE(menu->isCheckedEntry(0));
    EXPECT_FALSE(menu->checkEntry(4, true));
    EXPECT_TRUE(menu->removeAllEntries());
    EXPECT_EQ(menu->getEntryCount(), 0);
    EXPECT_EQ(menu->getCurrentIndex(), -1);
    EXPECT_EQ(menu->findIndex("c"), -1);
}

TEST_F(ChoiceMenuTest, RefusesEntriesBeyond1024) {
    ChoiceMenu* menu = addMenu();
    for (int k = 0; k < ChoiceMenu::kMaxEntries; ++k)
        ASSERT_TRUE(menu->addEntry("x"));
    EXPECT_FALSE(menu->addEntry("one too many"));
    ChoiceMenu* sub = makeMenu();
    // A refused sub-menu gains no reference, so its count stays at the caller's one.
    EXPECT_FALSE(menu->addSubMenu(sub, "sub"));
    EXPECT_EQ(sub->refCount(), 1);
    sub->release();
    EXPECT_EQ(menu->getEntryCount(), ChoiceMenu::kMaxEntries);
}

TEST_F(ChoiceMenuTest, SetValueMovesTheCurrentEntryOnlyInsideTheList) {
    ChoiceMenu* menu = addMenu(ChoiceMenu::kMultipleCheck);
    for (const char* text : {"a", "b", "c", "d", "e"})
        menu->addEntry(text);
    // Values at or past the entry count of 5, negative values, NaN, infinity and 3e9 (beyond the
    // int32 range) are all ignored.
    const float outside[] = {
        7.0f, 5.0f, -1.0f, std::nanf(""), std::numeric_limits<float>::infinity(), 3e9f};
    for (float v : outside) {
        menu->setValue(v);
        EXPECT_EQ(menu->getCurrentIndex(), 0) << v;
        EXPECT_EQ(menu->getValue(), 0.0f) << v;
    }
    menu->setDirty(false);
    // 2.7 is truncated to entry 2, while getValue keeps 2.7 as given.
    menu->setValue(2.7f);
    EXPECT_EQ(menu->getCurrentIndex(), 2);
    EXPECT_EQ(menu->getValue(), 2.7f);
    EXPECT_TRUE(menu->isDirty());
    EXPECT_TRUE(menu->isCheckedEntry(2)) << "multiple check toggles the entry";
    // Under kMultipleCheck each setValue on an entry toggles its check, so choosing entry 2 again
    // clears it.
    menu->setValue(2.0f);
    EXPECT_FALSE(menu->isCheckedEntry(2));
}

TEST_F(ChoiceMenuTest, BuildsTheNativeMenuWithSubMenusNumberedAfterTheirParent) {
    ChoiceMenu* menu = addMenu(ChoiceMenu::kCheckStyle);
    ChoiceMenu* sub = makeMenu(0, 9);
    ChoiceMenu* subSub = makeMenu(0, 10);
    subSub->addEntry("deepest");
    sub->addEntry("inner0");
    sub->addSubMenu(subSub, "deeper");
    sub->addEntry("inner2");
    for (const char* text : {"-TTitle", "Major", "-"})
        menu->addEntry(text);
    menu->addSubMenu(sub, "Modes");
    menu->addEntry("-GLocked");
    menu->setCurrent(1, true);
    subSub->release();
    sub->release();

    soft::dismissMenu();
    click();
    ASSERT_EQ(soft::lastShownMenu().panels.size(), 3u);
    EXPECT_EQ(textsOf(panel(0)),
              (std::vector<std::string>{"Title", "Major", "-", "Modes", "Locked"}));
    // The title is shown disabled and the current Major is checked under kCheckStyle. Locked is
    // greyed, and the shown texts lose their "-T" and "-G" markers.
    EXPECT_EQ(flagsOf(panel(0)), (std::vector<std::uint32_t>{kDisabled, kChecked, 0, 0, kGreyed}));
    // Commands follow storage order across the whole tree. The parent takes 0 to 4, the sub-menu 5
    // to 7 and its own sub-menu 8; a separator or sub-menu item uses its number but shows -1.
    EXPECT_EQ(commandsOf(panel(0)), (std::vector<std::int32_t>{0, 1, -1, -1, 4}));
    EXPECT_TRUE(panel(0).items[3].submenu);
    // Every entry of a menu is numbered before any of its sub-menus'.
    EXPECT_EQ(commandsOf(panel(1)), (std::vector<std::int32_t>{5, -1, 7}));
    EXPECT_EQ(commandsOf(panel(2)), (std::vector<std::int32_t>{8}));
    // Merely opening the popup tells nobody and leaves focus unset, and every native menu it built
    // is destroyed again.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(soft::liveMenus(), 0);
    EXPECT_EQ(frame->focusWidget(), nullptr);

    const struct {
        std::int32_t command;
        ChoiceMenu* receiver;
        float value;
    } choices[] = {{1, menu, 1.0f}, {7, sub, 2.0f}, {8, subSub, 0.0f}, {7, sub, 2.0f}};
    for (const auto& c : choices) {
        log.clear();
        choose(c.command);
        // The top menu keeps the last result, reporting both the command and the menu whose entry
        // it was.
        EXPECT_EQ(menu->getLastResultId(), c.command);
        EXPECT_EQ(menu->getLastResultMenu(), c.receiver) << c.command;
        EXPECT_EQ(c.receiver->getValue(), c.value) << c.command;
        ASSERT_EQ(log.size(), 1u) << "told once, also for the same entry again";
        EXPECT_EQ(log[0].tag, c.receiver->getTag()) << "the sub-menu itself is handed over";
        EXPECT_TRUE(log[0].withContext);
    }
    EXPECT_EQ(menu->getValue(), 1.0f) << "a sub-menu's choice leaves the parent's value";
}

TEST_F(ChoiceMenuTest, ChoosingSetsTheValueOfTheMenuItBelongsTo) {
    // Five entries, then a sub-menu's entry 1 is number 6.
    ChoiceMenu* menu = addMenu();
    ChoiceMenu* sub = makeMenu(0, 9);
    sub->addEntry("s0");
    sub->addEntry("s1");
    for (const char* text : {"a", "b", "c", "d"})
        menu->addEntry(text);
    menu->addSubMenu(sub, "more");
    sub->release();

    choose(2);
    EXPECT_EQ(menu->getValue(), 2.0f);
    choose(6);
    EXPECT_EQ(sub->getValue(), 1.0f);
    // Tag 4 comes from the parent's choice and tag 9 from the sub-menu's.
    EXPECT_EQ(changedTags(), (std::vector<std::int32_t>{4, 9}));

    // Dismissed, or a greyed entry clicked: nothing changes and nobody is told.
    menu->setEntry(1, "-Gb");
    // -1 is a dismissed popup, and 1 is the entry just greyed.
    for (std::int32_t command : {-1, 1}) {
        log.clear();
        choose(command);
        // The last result is reset to none, not left from the earlier choice.
        EXPECT_EQ(menu->getLastResultId(), -1);
        EXPECT_EQ(menu->getLastResultMenu(), nullptr);
        EXPECT_EQ(menu->getValue(), 2.0f);
        EXPECT_TRUE(log.empty());
    }
}

TEST_F(ChoiceMenuTest, BreaksColumnsUnlessTheListIsLong) {
    // A column break flags the first item of each new column, every perColumn items, and zero
    // turns breaks off. With 159 entries a break still falls at 100, while 160 entries get none.
    const struct {
        std::int32_t entries;
        std::int32_t perColumn;
        std::vector<std::int32_t> breaks;
    } cases[] = {
        {3, 2, {2}}, {7, 3, {3, 6}}, {3, 0, {}}, {159, 100, {100}}, {160, 100, {}},
    };
    for (const auto& c : cases) {
        ChoiceMenu* menu = makeMenu();
        add(menu);
        menu->setItemsPerColumn(c.perColumn);
        for (int k = 0; k < c.entries; ++k)
            menu->addEntry("entry");
        soft::dismissMenu();
        click();
        std::vector<std::int32_t> breaks;
        const auto& items = panel().items;
        for (std::size_t k = 0; k < items.size(); ++k)
            if (items[k].flags & kColumnBreak) breaks.push_back(static_cast<std::int32_t>(k));
        EXPECT_EQ(breaks, c.breaks) << c.entries << " entries, " << c.perColumn << " a column";
        // Removed before the next case so the next click opens only that case's menu.
        frame->removeWidget(menu, true);
    }
}

TEST_F(ChoiceMenuTest, MultipleCheckStyleTogglesTheChosenEntry) {
    ChoiceMenu* menu = addMenu(ChoiceMenu::kMultipleCheck);
    for (const char* text : {"C", "D", "E"})
        menu->addEntry(text);
    const std::vector<std::uint32_t> none{0, 0, 0};
    const std::vector<std::uint32_t> second{0, kChecked, 0};
    // Each panel is recorded as the popup opens, before the choice is applied. The flags therefore
    // show entry 1 before each toggle: unchecked, checked, unchecked, leaving it checked after
    // three choices.
    const std::vector<std::uint32_t> shownBefore[] = {none, second, none};
    for (const auto& before : shownBefore) {
        choose(1);
        EXPECT_EQ(flagsOf(panel()), before);
    }
    EXPECT_TRUE(menu->isCheckedEntry(1));
}

TEST_F(ChoiceMenuTest, OpensBelowOrAboveTheControlWithTheButtonThatOpenedIt) {
    soft::setWindowScreenOrigin(frame->window(), {300, 200});
    // With the window at screen (300, 200), the popup opens at the control's bottom-left, (20+300,
    // 50+200) = (320, 250), or at its top, 30+200 = 230, with kPopupAtTop. The button that opened
    // it is passed on to the popup.
    const struct {
        std::int32_t style;
        gui::Key button;
        gui::Pos at;
        bool right;
    } cases[] = {
        {0, gui::Key::leftButton, {320, 250}, false},
        {ChoiceMenu::kPopupAtTop, gui::Key::leftButton, {320, 230}, false},
        {0, gui::Key::rightButton, {320, 250}, true},
    };
    for (const auto& c : cases) {
        ChoiceMenu* menu = addMenu(c.style);
        menu->addEntry("only");
        soft::dismissMenu();
        click({40, 40}, c.button);
        EXPECT_EQ(soft::lastShownMenu().screenPoint, c.at);
        EXPECT_EQ(soft::lastShownMenu().rightButton, c.right);
        frame->removeWidget(menu, true);
    }
    // The middle button does not open it.
    ChoiceMenu* menu = addMenu();
    menu->addEntry("only");
    const std::int32_t shown = soft::popupsShown();
    click({40, 40}, gui::Key::middleButton);
    EXPECT_EQ(soft::popupsShown(), shown);
    // With the mouse disabled, even a left click shows no popup.
    menu->enableMouse(false);
    click();
    EXPECT_EQ(soft::popupsShown(), shown);
}

TEST_F(ChoiceMenuTest, TheFaceNeverSkipsPastTheEndOfAShortText) {
    // Numbering switched on after the entries were stored: "ab" has no number to skip, and its
    // buffer still holds the rest of a longer text after its end.
    ChoiceMenu* menu = addMenu();
    menu->addEntry("abcdefgh");
    menu->setEntry(0, "ab");
    menu->setPrefixNumbers(4);
    frame->idle();
    // The face starts one pixel inside the control. An all-black face means neither the leftover
    // "cdefgh" nor anything else was drawn.
    const gui::Box face{kMenuRect.left + 1, kMenuRect.top + 1, kMenuRect.right, kMenuRect.bottom};
    for (std::int32_t y = face.top; y < face.bottom; ++y)
        for (std::int32_t x = face.left; x < face.right; ++x)
            ASSERT_EQ(pixels().rgb(x, y), toRgb(kBlack)) << "no text at " << x << "," << y;
}

TEST_F(ChoiceMenuTest, ShowsThePressedPictureWhileThePopupIsOpen) {
    Picture* pressed = new Picture(140); // 20 x 10, red with a white first column
    ASSERT_EQ(pressed->width(), 20);
    ChoiceMenu* menu = add(new ChoiceMenu(kMenuRect, &listener, 4, nullptr, pressed, 0));
    pressed->release(); // the menu holds it
    menu->addEntry("only");
    frame->idle();
    gui::Rgb during{};
    // Runs while the popup is up, so the face is sampled while the pressed picture is shown.
    soft::whileMenuShown([&] { during = pixels().rgb(kMenuRect.left + 5, kMenuRect.top + 5); });
    soft::dismissMenu();
    click();
    EXPECT_EQ(during, (gui::Rgb{255, 0, 0}));
    EXPECT_TRUE(menu->isDirty()) << "the normal face comes back at the next redraw";
    EXPECT_TRUE(log.empty());
    frame->idle();
    // After the idle redraw the pressed picture is gone and the face is back to its normal black.
    EXPECT_EQ(pixels().rgb(kMenuRect.left + 5, kMenuRect.top + 5), toRgb(kBlack));
}

TEST_F(ChoiceMenuTest, WithoutAContextThePopupOpensAtTheWindowAndTheListenerGetsOne) {
    soft::setWindowScreenOrigin(frame->window(), {300, 200});
    ChoiceMenu* menu = addMenu();
    menu->addEntry("a");
    menu->addEntry("b");
    frame->setFocusWidget(menu);
    soft::chooseMenuCommand(1);
    // With no context the menu opens the popup itself, and the scripted command 1 is chosen at
    // once.
    menu->gainFocus(nullptr);
    // Without a context the popup still opens at the control's bottom-left in screen terms, (320,
    // 250).
    EXPECT_EQ(soft::lastShownMenu().screenPoint, (gui::Pos{320, 250}));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].value, 1.0f);
    EXPECT_TRUE(log[0].withContext) << "a temporary one";
    // Focus is dropped once the choice is made.
    EXPECT_EQ(frame->focusWidget(), nullptr);
    EXPECT_EQ(soft::liveObjects().surfaces, 0) << "the temporary context was given back";
}

} // namespace
} // namespace quorvel::testing
