#include "widgets/FrameWindowClass.h"

#include "platform/Gui.h"
#include "platform/Module.h"

#include <cstdio>

namespace quorvel {

namespace {

// Every frame of the library runs on the host's user-interface thread, so these need no lock.
std::int32_t useCount = 0;
bool swappedButtons = false;
char className[32] = {};

} // namespace

const char* frameWindowClassName() {
    if (className[0] == '\0') {
        // The whole handle: on 64-bit systems two libraries may share the low 32 bits.
        const auto handle = reinterpret_cast<std::uintptr_t>(platform::moduleHandle());
        std::snprintf(className, sizeof className, "Plugin%08llx",
                      static_cast<unsigned long long>(handle));
    }
    return className;
}

bool acquireFrameWindowClass() {
    if (useCount == 0) {
        if (!gui::registerWindowClass(frameWindowClassName())) return false;
        swappedButtons = gui::buttonsSwapped();
    }
    ++useCount;
    return true;
}

void releaseFrameWindowClass() {
    if (useCount <= 0) return;
    if (--useCount == 0) gui::unregisterWindowClass(frameWindowClassName());
}

std::int32_t frameWindowClassUseCount() {
    return useCount;
}

bool windowClassSwapsButtons() {
    return swappedButtons;
}

} // namespace quorvel
