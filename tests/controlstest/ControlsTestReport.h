// What the controls test editor's listener and its effect saw, read by a host through opcode 50
// (index kReportAction, pointer to a ControlsTestReport, value its size; answers 1), so a host
// in another process or under Wine needs nothing but the plug-in's entry point. Opcode 50 with
// kResetAction clears it.
#pragma once

#include "host/Abi.h"

#include <cstdint>

namespace quorvel::controlstest {

inline constexpr std::int32_t kReportAction = fourCharacters("QcRp");
inline constexpr std::int32_t kResetAction = fourCharacters("QcRs");

// One tag (and parameter) per value a control reports; a control that reports several values
// has several tags. New controls add their tags before kTagCount.
enum Tag : std::int32_t {
    kHorizontalFader,
    kVerticalFader,
    kBar,
    kVerticalBar,
    kCentredBar,
    kVerticalCentredBar,
    kRemainderBar,
    kSingleNote,
    kRangeLow,
    kRangeHigh,
    kFirstToggleKey,
    kLastToggleKey = kFirstToggleKey + 11,
    kEntry,
    kDisplay,       // shows the entry's value; reports nothing
    kLabel,         // reports nothing
    kDropDown,      // the selector's own entries
    kDropDownModes, // its sub-menu's
    kTagCount
};

struct ControlEvent {
    enum Kind : std::int32_t { begin = 1, change = 2, end = 3 };
    std::int32_t kind;
    std::int32_t tag;
    float value;              // change: what the listener read for the tag
    std::int32_t withContext; // change: whether the control passed a drawing context
};

inline constexpr std::int32_t kEventCapacity = 512;

struct ControlsTestReport {
    std::int32_t opens;      // frames built by open
    std::int32_t controls;   // controls in the last frame built
    std::int32_t eventCount; // every event seen; the first kEventCapacity are kept
    ControlEvent events[kEventCapacity];
    char entryText[256]; // what getText gave at the entry field's last change
};

} // namespace quorvel::controlstest
