// Each plug-in editor as Wine drew it against the software backend's drawing at the same
// settings, over the editor's window (an editor may report a larger area than its window, and
// what lies beside the window is the host's). Every pixel outside text must be equal. Text is
// located by the software backend itself, which records where each line of text it draws lies;
// there the two drawings' ink is compared by its box, the ink being what differs from a second
// drawing made with the glyphs hidden (so what lies under the text, opaque backgrounds included, is
// checked too).
//
//   gui-editor-compare DIR
//
// DIR holds <scene>-win32.ppm of every scene of tests/guiscene/EditorScenes.cpp from the Wine
// test; <scene>-soft.ppm and <scene>-differences.ppm (magenta) are written beside them. A program
// of its own, apart from gui-scene-compare: the test editor's pictures and Sorvane's have the
// same resource numbers, and a module has one table of them.
#include "platform/soft/SoftTesting.h"
#include "tests/guiscene/Comparison.h"
#include "tests/guiscene/EditorScenes.h"
#include "tools/editors/EditorPicture.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace quorvel::scene {

namespace {

namespace soft = gui::soft;

struct SoftDrawing {
    Pixels pixels;    // the editor's window
    Pixels underText; // the same drawing without glyphs
    std::vector<soft::DrawnText> texts;
    std::int32_t textsElsewhere = 0; // drawn into bitmaps: not located in the window
    std::string error;
};

Pixels windowPart(const gui::soft::Image& area, std::int32_t width, std::int32_t height) {
    Pixels pixels{width, height, {}};
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            pixels.rgb.push_back(area.rgb(x, y));
    return pixels;
}

SoftDrawing drawWithSoft(const EditorScene& scene) {
    SoftDrawing drawing;
    const tools::BuiltInEditor* editor = tools::findBuiltInEditor(scene.plugin);
    if (editor == nullptr) {
        drawing.error = std::string("no editor of ") + scene.plugin + " is built in";
        return drawing;
    }
    tools::EditorSettings settings;
    for (const SceneParameter& parameter : scene.parameters)
        settings.parameters.push_back({parameter.index, parameter.value});

    soft::reset();
    soft::recordDrawnText(true);
    std::int32_t width = 0;
    std::int32_t height = 0;
    const tools::EditorPicture drawn =
        tools::drawEditor(*editor, settings, 1, [&](gui::Window window) {
            if (const soft::Image* pixels = soft::windowPixels(window)) {
                width = pixels->width();
                height = pixels->height();
            }
            for (const soft::DrawnText& text : soft::drawnText()) {
                if (text.window == window)
                    drawing.texts.push_back(text);
                else
                    ++drawing.textsElsewhere;
            }
        });
    soft::reset();
    soft::hideGlyphs(true);
    const tools::EditorPicture blank = tools::drawEditor(*editor, settings);
    soft::reset();
    if (drawn.pixels.empty() || blank.pixels.empty()) {
        drawing.error = drawn.error.empty() ? blank.error : drawn.error;
        return drawing;
    }
    if (width > drawn.pixels.width() || height > drawn.pixels.height()) {
        drawing.error = "the editor's window is larger than the area it reports";
        return drawing;
    }
    drawing.pixels = windowPart(drawn.pixels, width, height);
    drawing.underText = windowPart(blank.pixels, width, height);
    return drawing;
}

// Where a line of text may leave ink in either drawing: what it covers here, a pixel wider for
// the other rasteriser's placement, inside the box that clips it and the picture.
gui::Box textRegion(const soft::DrawnText& text, const Pixels& pixels) {
    const gui::Box grown{text.covered.left - kTextTolerance, text.covered.top - kTextTolerance,
                         text.covered.right + kTextTolerance, text.covered.bottom + kTextTolerance};
    return {std::max({grown.left, text.clip.left, 0}), std::max({grown.top, text.clip.top, 0}),
            std::min({grown.right, text.clip.right, pixels.width}),
            std::min({grown.bottom, text.clip.bottom, pixels.height})};
}

bool isEmpty(const gui::Box& box) {
    return box.left >= box.right || box.top >= box.bottom;
}

int compareScene(const std::string& directory, const EditorScene& scene) {
    const std::string name = scene.picture;
    const SoftDrawing soft = drawWithSoft(scene);
    if (!soft.error.empty()) {
        std::printf("  %-16s %s\n", name.c_str(), soft.error.c_str());
        return 1;
    }
    writePpm(directory + "/" + name + "-soft.ppm", soft.pixels);
    Pixels wine;
    if (!load(directory + "/" + name + "-win32.ppm", wine, soft.pixels.width, soft.pixels.height))
        return 1;
    Comparison comparison(wine, soft.pixels);

    // Text first: each line's ink box, and the region it masks from the exact comparison.
    std::vector<bool> masked(soft.pixels.rgb.size(), false);
    std::int32_t worst = 0;
    for (const soft::DrawnText& text : soft.texts) {
        const gui::Box region = textRegion(text, soft.pixels);
        if (isEmpty(region)) continue;
        for (std::int32_t y = region.top; y < region.bottom; ++y)
            for (std::int32_t x = region.left; x < region.right; ++x)
                masked[static_cast<std::size_t>(y * soft.pixels.width + x)] = true;
        const Ink ours = inkOver(wine, soft.underText, region);
        const Ink theirs = inkOver(soft.pixels, soft.underText, region);
        const bool bothEmpty = ours.count == 0 && theirs.count == 0;
        const bool oneEmpty = (ours.count == 0) != (theirs.count == 0);
        const std::int32_t off = bothEmpty ? 0 : boxDistance(ours.box, theirs.box);
        worst = std::max(worst, off);
        if (oneEmpty || off > kTextTolerance) {
            std::printf("  %-16s text \"%s\" in %s: Win32 ink %s, soft %s  <-- too far\n",
                        name.c_str(), text.text.c_str(), boxText(text.clip).c_str(),
                        boxText(ours.box).c_str(), boxText(theirs.box).c_str());
            ++comparison.failures;
        }
    }
    // Everything else, pixel for pixel.
    std::int32_t outside = 0;
    for (std::int32_t y = 0; y < soft.pixels.height; ++y)
        for (std::int32_t x = 0; x < soft.pixels.width; ++x) {
            const auto index = static_cast<std::size_t>(y * soft.pixels.width + x);
            if (masked[index] || wine.at(x, y) == soft.pixels.at(x, y)) continue;
            ++outside;
            comparison.marks.rgb[index] = {255, 0, 255};
        }
    std::printf("  %-16s outside text %6d differing pixels%s; %2zu lines of text, ink boxes at "
                "most %d px apart\n",
                name.c_str(), outside, outside == 0 ? "" : " <-- must be 0", soft.texts.size(),
                worst);
    if (outside != 0) ++comparison.failures;
    if (soft.textsElsewhere != 0) {
        std::printf("  %-16s %d lines of text drawn into bitmaps cannot be located  <-- \n",
                    name.c_str(), soft.textsElsewhere);
        ++comparison.failures;
    }
    writePpm(directory + "/" + name + "-differences.ppm", comparison.marks);
    return comparison.failures;
}

} // namespace
} // namespace quorvel::scene

int main(int argc, char** argv) {
    using namespace quorvel::scene;
    if (argc != 2) {
        std::fprintf(stderr, "usage: gui-editor-compare DIR\n");
        return 2;
    }
    std::printf("Plug-in editors, Win32 under Wine against the software backend:\n");
    int failures = 0;
    for (const EditorScene& scene : editorScenes())
        failures += compareScene(argv[1], scene);
    std::printf("gui-editor-compare: %s\n",
                failures == 0 ? "the backends agree" : "the backends differ (see above)");
    return failures == 0 ? 0 : 1;
}
