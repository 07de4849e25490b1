// The window class the frames of this plug-in library share. It is registered on first use and
// unregistered when the last frame gives it back; its name holds this library's module handle,
// so two plug-in libraries in one host never share a class. User-interface thread only, like
// every window operation.
#pragma once

#include <cstdint>

namespace quorvel {

// "Plugin" and the module handle in at least eight hex digits.
const char* frameWindowClassName();
// Registers the class on first use and counts every use; false when registration failed, in
// which case nothing is counted.
bool acquireFrameWindowClass();
// Counts one use down; the last one unregisters the class.
void releaseFrameWindowClass();
std::int32_t frameWindowClassUseCount();
// Whether the system swapped the mouse buttons when the class was last registered.
bool windowClassSwapsButtons();

} // namespace quorvel
