// Each plug-in editor of the comparison scenes opened in the host window at its settings, given
// its first paint and one idle, and its window captured: gui-editor-compare draws the same with
// the software backend and compares the two, outside text exactly.
#include "tests/guiscene/EditorScenes.h"
#include "tests/wine/LoadedEditor.h"
#include "tests/wine/WineSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel::wine {
namespace {

TEST(EditorPicturesWine, EachSceneOpensPaintsAndIsCapturedWhole) {
    const std::string directory = outputDirectory();
    for (const scene::EditorScene& scene : scene::editorScenes()) {
        SCOPED_TRACE(scene.picture);
        LoadedEditor plugin((std::string(scene.plugin) + ".dll").c_str());
        ASSERT_TRUE(plugin.loaded());
        for (const scene::SceneParameter& parameter : scene.parameters)
            plugin.setParameter(parameter.index, parameter.value);
        EditorSize* size = nullptr;
        ASSERT_EQ(plugin.dispatch(13, 0, 0, &size), 1);
        ASSERT_NE(size, nullptr);
        HWND window = plugin.open(sharedHost().handle());
        ASSERT_NE(window, nullptr);
        UpdateWindow(window);
        plugin.dispatch(19);
        // The window, which may be smaller than the area the editor reports: beside it lies the
        // host's window.
        RECT client{};
        GetClientRect(window, &client);
        EXPECT_LE(client.right, size->right - size->left);
        EXPECT_LE(client.bottom, size->bottom - size->top);
        const scene::Pixels pixels = capture(window, client.right, client.bottom);
        ASSERT_EQ(pixels.width, client.right);
        ASSERT_GT(pixels.height, 0);
        if (!directory.empty()) {
            EXPECT_TRUE(scene::writePpm(directory + "\\" + scene.picture + "-win32.ppm", pixels));
        }
        plugin.close();
    }
}

} // namespace
} // namespace quorvel::wine
