// The Windows GUI tests run under Wine on a virtual X display, driven by
// run-wine-gui-tests.sh, which also carries out the real input they ask for.
#include "platform/Module.h"

#include <gtest/gtest.h>
#include <windows.h>

int main(int argc, char** argv) {
    // Bitmaps and window classes belong to this program, as they belong to a plug-in's DLL.
    quorvel::platform::storeModuleHandle(GetModuleHandleA(nullptr));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
