// What the test editor saw, read by a host through opcode 50 (index kReportAction, pointer to an
// EditorTestReport, value its size; answers 1), so that a host in another process or under Wine
// needs nothing but the plug-in's entry point. Opcode 50 with kResetAction clears it.
#pragma once

#include "host/Abi.h"

#include <cstdint>

namespace quorvel::editortest {

inline constexpr std::int32_t kReportAction = fourCharacters("QeRp");
inline constexpr std::int32_t kResetAction = fourCharacters("QeRs");

// The parts of the test scene, in the order the editor adds them (later ones lie on top).
enum class Part : std::int32_t {
    backdrop,
    box,
    lines,
    polygon,
    ellipse,
    text,
    opaquePicture,
    keyedPicture,
    level,
    tracker,
};
inline constexpr std::int32_t kPartCount = 10;

struct EditorTestReport {
    std::int32_t opens;   // frames built by open
    std::int32_t presses; // presses the tracker took
    std::int32_t pressH;  // where the last press was, in editor coordinates
    std::int32_t pressV;
    std::int32_t pressButtons; // getButtons at that press
    std::int32_t polls;        // passes of the tracking loop that saw the left button held
    std::int32_t lastH;        // the cursor in the last such pass
    std::int32_t lastV;
    std::int32_t lastButtons;
    std::int32_t releases;   // tracking loops that ended
    std::int32_t dropOffers; // drops offered to the tracker (none is accepted)
    std::int32_t draws[kPartCount];
};

} // namespace quorvel::editortest
