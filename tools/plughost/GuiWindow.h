// plughost gui: a plug-in's own editor in a top-level window, the way a Linux host shows it.
#pragma once

#include "tools/plughost/Options.h"

namespace quorvel::plughost {

// Loads each library given, opens its effect, applies the parameters and opens its editor in a
// top-level window of its own (or in the window options.parentWindow names), then calls every
// editor's idle 30 times a second and handles nothing else until each window is closed. With
// options.report, what the plug-ins ask of the host (automation, begin and end of an edit) goes
// to standard output, a line each. With options.cycles, each editor is first opened and closed
// that many times. 0 when all went well; 1 with a message when a library, the display or an
// editor cannot be opened.
int runGui(const Options& options);

} // namespace quorvel::plughost
