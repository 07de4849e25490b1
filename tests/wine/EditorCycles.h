// Opening and closing a test editor over and over under Wine, counting what the process holds.
#pragma once

#include "tests/wine/LoadedEditor.h"

#include <windows.h>

#include <functional>

namespace quorvel::wine {

// Sessions 0 and 3 first, then count more, each: open the editor in the shared host window (or,
// every fourth, in a container the host destroys before it closes the editor), paint, act
// (window, index), idle, close. Expects the GDI objects, windows and kernel handles of the
// process as they were after the first two, and prints the figures under name.
void expectSessionsLeakNothing(LoadedEditor& plugin, int count, const char* name,
                               const std::function<void(HWND, int)>& act);

} // namespace quorvel::wine
