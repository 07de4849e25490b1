// A child window of the backend, made through the contract inside a real host window.
#pragma once

#include "platform/Gui.h"
#include "tests/guiscene/PrimitiveScene.h"
#include "tests/wine/RecordingClient.h"
#include "tests/wine/WineSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace quorvel::wine {

// The class name an editor of this module uses.
inline std::string pluginClassName() {
    char name[32];
    std::snprintf(
        name, sizeof name, "Plugin%08x",
        static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr))));
    return name;
}

class ChildWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gui::registerWindowClass(className.c_str()));
        host = &sharedHost();
        ASSERT_NE(host->handle(), nullptr);
        window = gui::createChildWindow(className.c_str(), host->handle(), scene::kSceneWidth,
                                        scene::kSceneHeight, &client);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        gui::destroyWindow(window);
        host->onPress = nullptr;
        gui::unregisterWindowClass(className.c_str());
    }

    HWND child() const { return reinterpret_cast<HWND>(window); }
    POINT childOrigin() const {
        RECT rect{};
        GetWindowRect(child(), &rect);
        return POINT{rect.left, rect.top};
    }

    const std::string className = pluginClassName();
    RecordingClient client;
    HostWindow* host = nullptr;
    gui::Window window = nullptr;
};

} // namespace quorvel::wine
