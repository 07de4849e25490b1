// The test plug-in of the editor core through its exported entry, as a host sees it: the
// editor the generated entry attached answers the editor opcodes.
#include "tests/editortest/EditorTestReport.h"
#include "tests/integration/LoadedPlugin.h"

namespace quorvel::integration {
namespace {

class EditorTestLibraryTest : public PluginTest {
protected:
    EditorTestLibraryTest() : PluginTest("editortest") {}

    editortest::EditorTestReport report() {
        editortest::EditorTestReport read{};
        EXPECT_EQ(plugin().dispatch(50, editortest::kReportAction, sizeof read, &read), 1);
        return read;
    }
};

TEST_F(EditorTestLibraryTest, TheEntryAttachesAnEditorThatOpensAndCloses) {
    EXPECT_EQ(plugin().record()->effectFlags & flags::kHasEditor, flags::kHasEditor);
    EditorSize* size = nullptr;
    EXPECT_EQ(plugin().dispatch(13, 0, 0, &size), 1);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->bottom, 200);
    EXPECT_EQ(size->right, 320);

    int parentWindow = 0;
#if defined(_WIN32)
    // The address of an int is no window: the editor's own window cannot be made in it, so the
    // editor closes again and answers 0, and the host keeps its own panel.
    EXPECT_EQ(plugin().dispatch(14, 0, 0, &parentWindow), 0);
#else
    // The test plug-in draws in memory, where any window the host names will do.
    EXPECT_EQ(plugin().dispatch(14, 0, 0, &parentWindow), 1);
#endif
    EXPECT_EQ(plugin().dispatch(19), 0);
    EXPECT_EQ(plugin().dispatch(59, 'a', 0), -1) << "no widget takes keys";
    EXPECT_EQ(plugin().dispatch(15), 0);
    EXPECT_EQ(report().opens, 1);
    EXPECT_EQ(plugin().dispatch(50, editortest::kResetAction), 1);
    EXPECT_EQ(report().opens, 0);
    EXPECT_EQ(plugin().dispatch(50, editortest::kReportAction, 4, &parentWindow), 0)
        << "a buffer too small is left alone";
}

} // namespace
} // namespace quorvel::integration
