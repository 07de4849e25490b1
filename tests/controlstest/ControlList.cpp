/*
 * Holds the table of rows the controls test editor builds its controls from. Each row has a name,
 * a first tag, a rect, a factory and an optional reader. Factories allocate with nothrow new and
 * return null when that fails, and the editor skips those rows. Readers give the value for
 * controls whose reported value is not getValue. rowOfTag maps any tag to the row with the
 * greatest first tag not above it, so the tags of a control that reports several tags resolve to
 * its row as long as they stay below the next row's first tag.
 */
#include "tests/controlstest/ControlList.h"

#include "controls/BarSlider.h"
#include "controls/CentredBarSlider.h"
#include "controls/DropDownSelector.h"
#include "controls/EntryField.h"
#include "controls/FaderControl.h"
#include "controls/NoteRangeKeyboard.h"
#include "controls/NoteToggleKeyboard.h"
#include "controls/RemainderBarSlider.h"
#include "controls/SingleNoteKeyboard.h"
#include "controls/TextLabel.h"
#include "controls/ValueDisplay.h"

#include <array>
#include <cstdlib>
#include <new>

namespace quorvel::controlstest {

namespace {

// The bar sliders' background and bar colours.
constexpr Colour kBarBackground{40, 40, 60, 0};
constexpr Colour kBarColour{240, 160, 40, 0};
// The keyboards use these to colour their marked white and black keys.
constexpr Colour kMarkedWhite{120, 200, 255, 0};
constexpr Colour kMarkedBlack{20, 90, 160, 0};

// The slider runs from start to start + 100. The handle and track pictures may be null, as
// ControlSetup allows.
template <typename Fader>
ValueWidget* fader(const ControlSetup& setup, const ControlRow& row, std::int32_t start) {
    return new (std::nothrow) Fader(row.rect, setup.listener, row.firstTag, start, start + 100,
                                    setup.handle, setup.track, {0, 0}, faderStyle::kLeft);
}

ValueWidget* bar(const ControlSetup& setup, const ControlRow& row, std::int32_t style) {
    return new (std::nothrow)
        BarSlider(row.rect, setup.listener, row.firstTag, style, kBarBackground, kBarColour);
}

ValueWidget* centred(const ControlSetup& setup, const ControlRow& row, std::int32_t kind) {
    return new (std::nothrow)
        CentredBarSlider(row.rect, setup.listener, row.firstTag, kind, kBarBackground, kBarColour);
}

// The keyboard reports twelve consecutive tags, one per key, starting at the row's first tag.
ValueWidget* toggleKeys(const ControlSetup& setup, const ControlRow& row) {
    std::array<std::int32_t, 12> tags{};
    for (std::int32_t i = 0; i < 12; ++i)
        tags[static_cast<std::size_t>(i)] = row.firstTag + i;
    return new (std::nothrow)
        NoteToggleKeyboard(row.rect, setup.listener, tags.data(), kMarkedWhite, kMarkedBlack, 1);
}

// Builds a selector with a sub-menu made with an empty rect. When either allocation fails,
// whichever one exists is released and null is returned, so the editor skips the row.
ValueWidget* dropDown(const ControlSetup& setup, const ControlRow& row) {
    auto* selector = new (std::nothrow)
        DropDownSelector(row.rect, setup.listener, row.firstTag, kDropDownBox, kDropDownInk, 0);
    auto* modes = new (std::nothrow) DropDownSelector({0, 0, 0, 0}, setup.listener, kDropDownModes,
                                                      kDropDownBox, kDropDownInk, 0);
    if (selector == nullptr || modes == nullptr) {
        if (selector != nullptr) selector->release();
        if (modes != nullptr) modes->release();
        return nullptr;
    }
    for (const char* entry : kDropDownEntries)
        selector->addEntry(entry);
    for (const char* entry : kDropDownModeEntries)
        modes->addEntry(entry);
    selector->addSubMenu(modes, kDropDownModesCaption);
    modes->release(); // the selector holds it now
    selector->setCurrent(0, false);
    return selector;
}

// The key index runs from 0 to 11, because the toggle keys' tags follow kFirstToggleKey in order.
float toggleState(ValueWidget& control, std::int32_t tag) {
    return static_cast<NoteToggleKeyboard&>(control).getKeyState(tag - kFirstToggleKey);
}

// The number typed into the entry, as the editors store a MIDI value: n / 127.
float typedNumber(ValueWidget& control, std::int32_t) {
    char text[kTextCapacity];
    static_cast<TextEntry&>(control).getText(text);
    // 0.007874016 is 1/127, so "64" gives about 0.504. strtol stops at the first non-digit, so
    // empty or non-numeric text gives 0.
    return static_cast<float>(std::strtol(text, nullptr, 10)) * 0.007874016f;
}

// kRangeLow reads the low end, and every other tag this row resolves to reads the high end.
float rangeEnd(ValueWidget& control, std::int32_t tag) {
    auto& keyboard = static_cast<NoteRangeKeyboard&>(control);
    return tag == kRangeLow ? keyboard.getLow() : keyboard.getHigh();
}

// Each control's tags must lie from its row's first tag up to below the next higher first tag, or
// rowOfTag gives the wrong row.
constexpr ControlRow kRows[] = {
    {"horizontal fader",
     kHorizontalFader,
     {10, 10, 130, 26},
     [](const ControlSetup& s, const ControlRow& r) { return fader<HorizontalFader>(s, r, 10); },
     nullptr},
    {"vertical fader",
     kVerticalFader,
     {140, 10, 160, 130},
     [](const ControlSetup& s, const ControlRow& r) { return fader<VerticalFader>(s, r, 10); },
     nullptr},
    {"bar", kBar, kBarRect, [](const ControlSetup& s, const ControlRow& r) { return bar(s, r, 9); },
     nullptr},
    {"vertical bar",
     kVerticalBar,
     {300, 10, 320, 114},
     [](const ControlSetup& s, const ControlRow& r) { return bar(s, r, 66); },
     nullptr},
    {"centred bar",
     kCentredBar,
     {180, 40, 284, 60},
     [](const ControlSetup& s, const ControlRow& r) { return centred(s, r, 1); },
     nullptr},
    {"vertical centred bar",
     kVerticalCentredBar,
     {330, 10, 350, 114},
     [](const ControlSetup& s, const ControlRow& r) { return centred(s, r, 2); },
     nullptr},
    {"remainder bar",
     kRemainderBar,
     {180, 70, 284, 90},
     [](const ControlSetup& s, const ControlRow& r) -> ValueWidget* {
         return new (std::nothrow)
             RemainderBarSlider(r.rect, s.listener, r.firstTag, kBarBackground, kBarColour);
     },
     nullptr},
    {"single note",
     kSingleNote,
     {10, 140, 150, 200},
     [](const ControlSetup& s, const ControlRow& r) -> ValueWidget* {
         return new (std::nothrow)
             SingleNoteKeyboard(r.rect, s.listener, r.firstTag, kMarkedWhite, kMarkedBlack, 1);
     },
     nullptr},
    {"note range",
     kRangeLow,
     {160, 140, 440, 200},
     [](const ControlSetup& s, const ControlRow& r) -> ValueWidget* {
         return new (std::nothrow) NoteRangeKeyboard(r.rect, s.listener, kRangeLow, kRangeHigh,
                                                     kMarkedWhite, kMarkedBlack, 2);
     },
     rangeEnd},
    {"note toggles", kFirstToggleKey, {10, 220, 150, 280}, toggleKeys, toggleState},
    {"entry field", kEntry, kEntryRect,
     [](const ControlSetup& s, const ControlRow& r) -> ValueWidget* {
         return new (std::nothrow) EntryField(r.rect, s.listener, r.firstTag, kWhite, kBlack);
     },
     typedNumber},
    {"value display",
     kDisplay,
     {250, 220, 310, 240},
     [](const ControlSetup&, const ControlRow& r) -> ValueWidget* {
         // Made with no listener, so it reports nothing. Its tag is set afterwards, so the editor
         // can find it and set its value.
         auto* display = new (std::nothrow) ValueDisplay(r.rect, nullptr, 0);
         if (display != nullptr) display->setTag(r.firstTag);
         return display;
     },
     nullptr},
    {"label",
     kLabel,
     {170, 250, 300, 270},
     [](const ControlSetup&, const ControlRow& r) -> ValueWidget* {
         // Like the display, the label gets its tag after construction, as its constructor takes
         // none.
         auto* label = new (std::nothrow) TextLabel(r.rect, "Entry and display", kBlack);
         if (label != nullptr) label->setTag(r.firstTag);
         return label;
     },
     nullptr},
    {"drop-down selector", kDropDown, kDropDownRect, dropDown, nullptr},
};

} // namespace

// The span covers the whole static table in declaration order, which is the order the editor adds
// controls.
std::span<const ControlRow> controlRows() {
    return kRows;
}

// Picks the largest first tag that is at most the given tag. For example, kFirstToggleKey + 5
// finds the toggles row when no other row starts between them, and a tag below every first tag
// gives null.
const ControlRow* rowOfTag(std::int32_t tag) {
    const ControlRow* found = nullptr;
    for (const ControlRow& row : kRows)
        if (row.firstTag <= tag && (found == nullptr || row.firstTag > found->firstTag))
            found = &row;
    return found;
}

} // namespace quorvel::controlstest
