// Plays a fuzzer's input on one of the nine editors as a user and a host would, on the windows
// in memory with the virtual clock, and checks what the host sees after every action:
//   byte 0  the editor, mod 9 in the order of kGestureEditors
//   then, until the input ends, an action byte and its arguments (GestureSession.cpp, and
//   make_gestures.py, which writes the same encoding).
// Everything runs on the calling thread, the host's user-interface thread.
#pragma once

#include "host/Abi.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace quorvel::fuzz {

// In the order byte 0 of an input selects them; the names are the libraries' names.
inline constexpr const char* kGestureEditors[] = {"scalomir", "brenlit", "valdrin",
                                                  "sorvane",  "kelvost", "marquil",
                                                  "tavrune",  "lunfeth", "gavorn"};
inline constexpr int kGestureEditorCount = 9;

// The rules a run checks, to set one aside while a fault it finds is being fixed.
enum class GestureRule {
    host,    // values 0 to 1, begin and end edits paired, nothing outlives the editor
    repeats, // no automation repeats the value its parameter holds
    click,   // a click without shift where the last one left the pointer changes nothing
    values,  // after idle the plug-in holds what the host last heard or set
    pixels,  // after idle the editor draws what a freshly opened one draws
    keys,    // a click on Valdrin's keyboard puts the key under the pointer in the range, and
             // Scalomir draws a pitch class as on exactly when the plug-in keeps its notes
};
constexpr std::uint32_t ruleBit(GestureRule rule) {
    return 1u << static_cast<unsigned>(rule);
}
// The rules named in a list such as "repeats,pixels"; unknown names are left out.
std::uint32_t rulesNamed(const char* names);

struct GestureOptions {
    // The editor to drive whatever byte 0 says; -1 lets the input choose.
    int editor = -1;
    // Whether the plug-in's values and the editor's pixels are compared with what the host
    // knows. Off when another thread automates the plug-in meanwhile.
    bool compareState = true;
    std::uint32_t ignoredRules = 0;
    // Where the two pictures go when they differ (shown.png, fresh.png); empty for nowhere.
    std::string pictureFolder;
    // Writes what the host does and hears to standard error, to read a finding's input.
    bool trace = false;
    // Called once the plug-in runs and before it closes, for a test that drives it from
    // another thread as well.
    std::function<void(EffectRecord*)> started;
    std::function<void()> stopping;
};

// Plays the input; answers the first broken rule, or an empty text when every check held.
std::string playGestures(const std::uint8_t* data, std::size_t size,
                         const GestureOptions& options = {});

} // namespace quorvel::fuzz
