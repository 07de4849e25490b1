// Compares what the Win32 backend drew under Wine with what the software backend draws of the
// same scenes: the primitive scene (drawn through platform/Gui.h alone) and the test editor
// (gui-editor-compare does the plug-in editors).
// Exact regions must match pixel for pixel; diagonal lines, polygons and ellipses are reported
// as a count of differing pixels; text as the box its pixels cover.
//
//   gui-scene-compare DIR
//
// DIR holds scene-win32.ppm and editor-win32.ppm from the Wine test; the software drawings and
// a picture of the differences (magenta) are written beside them.
#include "host/EffectWithEditor.h"
#include "platform/soft/SoftTesting.h"
#include "tests/editortest/TestEditor.h"
#include "tests/editortest/TestScene.h"
#include "tests/guiscene/Comparison.h"

#include <cstdio>
#include <string>
#include <vector>

namespace quorvel::scene {
namespace {

Pixels drawSceneWithSoft() {
    gui::soft::reset();
    gui::Surface surface = gui::createMemorySurface(nullptr);
    gui::Bitmap bitmap = gui::createBitmap(nullptr, kSceneWidth, kSceneHeight);
    gui::Bitmap previous = gui::selectBitmap(surface, bitmap);
    drawPrimitiveScene(surface);
    Pixels pixels = toPixels(*gui::soft::bitmapPixels(bitmap));
    gui::selectBitmap(surface, previous);
    gui::deleteBitmap(bitmap);
    gui::deleteMemorySurface(surface);
    return pixels;
}

IntPtr QUORVEL_CALL hostCallback(EffectRecord*, std::int32_t opcode, std::int32_t, IntPtr, void*,
                                 float) {
    return opcode == 1 ? 2400 : 0;
}

Pixels drawEditorWithSoft() {
    gui::soft::reset();
    using Plugin = EffectWithEditor<EditorTestEffect, TestEditor>;
    auto* plugin = new Plugin(hostCallback);
    EffectRecord& record = plugin->record();
    static int hostWindow = 0;
    record.dispatchEntry(&record, 14, 0, 0, &hostWindow, 0.0f);
    gui::dispatchPendingPaint();
    Pixels pixels;
    const std::vector<gui::Window> windows = gui::soft::liveWindows();
    if (!windows.empty()) pixels = toPixels(*gui::soft::windowPixels(windows.front()));
    record.dispatchEntry(&record, 15, 0, 0, nullptr, 0.0f);
    plugin->destroy();
    return pixels;
}

int compareScene(const std::string& directory) {
    Pixels wine;
    if (!load(directory + "/scene-win32.ppm", wine, kSceneWidth, kSceneHeight)) return 1;
    const Pixels soft = drawSceneWithSoft();
    writePpm(directory + "/scene-soft.ppm", soft);
    std::printf("Primitive scene, Win32 under Wine against the software backend:\n");
    Comparison comparison(wine, soft);
    for (const Region& region : primitiveRegions())
        comparison.region(region.name, region.box, region.check, kSceneBackground);
    writePpm(directory + "/scene-differences.ppm", comparison.marks);
    return comparison.failures;
}

int compareEditor(const std::string& directory) {
    using editortest::Part;
    Pixels wine;
    if (!load(directory + "/editor-win32.ppm", wine, editortest::kEditorWidth,
              editortest::kEditorHeight))
        return 1;
    const Pixels soft = drawEditorWithSoft();
    if (soft.width != wine.width || soft.height != wine.height) {
        std::printf("gui-scene-compare: the software backend drew no editor\n");
        return 1;
    }
    writePpm(directory + "/editor-soft.ppm", soft);
    std::printf("Test editor, Win32 under Wine against the software backend:\n");
    struct PartCheck {
        const char* name;
        Part part;
        Check check;
    };
    constexpr PartCheck kParts[] = {
        {"box", Part::box, Check::exact},
        {"lines (with diagonals)", Part::lines, Check::counted},
        {"polygon", Part::polygon, Check::counted},
        {"ellipse", Part::ellipse, Check::counted},
        {"text", Part::text, Check::textBox},
        {"opaque picture (8-bit BMP)", Part::opaquePicture, Check::exact},
        {"keyed picture (4-bit BMP)", Part::keyedPicture, Check::exact},
        {"level bar", Part::level, Check::exact},
        {"tracker", Part::tracker, Check::exact},
    };
    Comparison comparison(wine, soft);
    Pixels outside = soft;
    for (const PartCheck& check : kParts) {
        const Rect& rect = editortest::partRect(check.part);
        // Size rectangles include their right and bottom edge; text is measured inside the
        // outline, against the part's own fill.
        gui::Box box{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
        if (check.check == Check::textBox)
            box = {rect.left + 1, rect.top + 1, rect.right, rect.bottom};
        comparison.region(check.name, box, check.check, soft.at(box.left, box.top));
        for (std::int32_t y = rect.top; y <= rect.bottom; ++y)
            for (std::int32_t x = rect.left; x <= rect.right; ++x)
                outside.rgb[static_cast<std::size_t>(y * outside.width + x)] = wine.at(x, y);
    }
    // The backdrop: everything no other part covers.
    Comparison backdrop(wine, outside);
    backdrop.region("backdrop", {0, 0, wine.width, wine.height}, Check::exact, {});
    writePpm(directory + "/editor-differences.ppm", comparison.marks);
    return comparison.failures + backdrop.failures;
}

} // namespace
} // namespace quorvel::scene

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gui-scene-compare DIR\n");
        return 2;
    }
    const std::string directory = argv[1];
    const int failures =
        quorvel::scene::compareScene(directory) + quorvel::scene::compareEditor(directory);
    std::printf("gui-scene-compare: %s\n",
                failures == 0 ? "the backends agree" : "the backends differ (see above)");
    return failures == 0 ? 0 : 1;
}
