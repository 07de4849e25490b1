// Every control the controls test editor shows, as a table: where it lies, how it is made and
// what its listener reads under each of its tags. A new control is one more row.
#pragma once

#include "tests/controlstest/ControlsTestReport.h"
#include "widgets/Colour.h"
#include "widgets/Geometry.h"

#include <cstdint>
#include <span>

namespace quorvel {

class Picture;
class ValueListener;
class ValueWidget;

namespace controlstest {

inline constexpr std::int32_t kEditorWidth = 460;
inline constexpr std::int32_t kEditorHeight = 300;

// The panel colour of the editor's frame.
inline constexpr Colour kPanelColour{214, 218, 200, 0};

// Resource ids of the pictures in tests/resources/ (written by make_bitmaps.py).
inline constexpr std::int32_t kHandlePicture = 128; // fader-handle.bmp, 20 x 10
inline constexpr std::int32_t kTrackPicture = 129;  // fader-track.bmp, 160 x 16

// The bar slider that the Wine tests drag: 104 wide, so the pointer's fraction is
// (x - 182) / 100 in editor coordinates.
inline constexpr Rect kBarRect{180, 10, 284, 30};
// Where the entry field lies, for hosts that type into it.
inline constexpr Rect kEntryRect{170, 220, 230, 240};

// The drop-down selector's colours and entries: a title, two entries, a separator, a greyed
// entry and a sub-menu, whose entries are numbered after the top menu's six.
inline constexpr Rect kDropDownRect{360, 10, 450, 30};
inline constexpr Colour kDropDownBox{230, 225, 200, 0};
inline constexpr Colour kDropDownInk{40, 30, 90, 0};
inline constexpr const char* kDropDownEntries[] = {"-TScales", "Major", "Minor", "-", "-GLocked"};
inline constexpr const char* kDropDownModeEntries[] = {"Dorian", "Lydian", "Mixolydian"};
inline constexpr const char* kDropDownModesCaption = "Modes";

// What a row's factory gets: the listener, and the pictures the editor loaded for this frame
// (each may be null when it could not be loaded; controls retain what they keep).
struct ControlSetup {
    ValueListener* listener;
    Picture* handle;
    Picture* track;
};

struct ControlRow {
    const char* name;
    Tag firstTag;
    Rect rect;
    ValueWidget* (*make)(const ControlSetup& setup, const ControlRow& row);
    // What the listener reads when the control reports tag; null means getValue.
    float (*read)(ValueWidget& control, std::int32_t tag);
};

std::span<const ControlRow> controlRows();
// The row of the control that reports tag; null when none does.
const ControlRow* rowOfTag(std::int32_t tag);

} // namespace controlstest
} // namespace quorvel
