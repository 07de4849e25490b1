// plughost snapshot: a plug-in's editor drawn by the software backend into a PNG file.
#pragma once

#include "tools/plughost/Options.h"

#include <string>

namespace quorvel::plughost {

// The plug-in's name as the editors built into plughost know it: the file name of PLUGIN
// without its folder and extension, so "tavrune" and "build/bin/tavrune.so" are the same.
std::string editorName(const std::string& plugin);

// Builds the plug-in and its editor inside this process, applies the programs and parameters
// through the record's entries, opens the editor, gives it one paint and one idle and writes
// its pixels (the whole editor area, scaled by options.scale) to options.snapshotOut. 0 on
// success; 1 with a message on stderr for a plug-in without an editor here or a file that
// cannot be written, 2 for settings out of the plug-in's range.
int runSnapshot(const Options& options);

} // namespace quorvel::plughost
