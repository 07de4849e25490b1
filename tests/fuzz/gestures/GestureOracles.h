// What the gesture fuzzer compares an editor with: the picture of a freshly opened editor, and
// what the plug-ins behind two editors do with what their keyboards show.
#pragma once

#include "platform/soft/SoftImage.h"
#include "tools/editors/BuiltInEditors.h"

#include <string>
#include <vector>

namespace quorvel::fuzz {

// The editor area of a freshly opened editor with these parameter values, kept for the next
// call with the same editor and values (until a later call clears the cache: copy a picture to
// hold it across calls); null, with the reason in error, when it cannot be drawn. The fresh editor
// draws on the same windows in memory as the one under test.
const gui::soft::Image* freshEditorPicture(const tools::BuiltInEditor& editor,
                                           const std::vector<float>& values, std::string& error);

// Valdrin's keyboard: whether the key under the point is drawn unmarked, the 3 x 3 pixels
// around it all in the keyboard's white or all in its black (its lines and marks have other
// colours).
bool keyUnmarkedAt(const gui::soft::Image& drawn, gui::Pos at);

// Scalomir: the first pitch class whose value is neither 0 nor 1 and that a fresh editor draws
// other than fully on when the plug-in keeps its notes, or fully off when it moves them away;
// empty when there is none.
std::string scalomirPitchClassDrawnWrong(const tools::BuiltInEditor& editor,
                                         const std::vector<float>& values, std::string& error);

} // namespace quorvel::fuzz
