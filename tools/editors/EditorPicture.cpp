/*
 * Draws a built-in editor on the software backend and answers its pixels. drawEditor creates the
 * plug-in through runMain with a stub host and wraps it in OpenPlugin, which opens it at once and
 * closes it on every return path. It then applies the requested programs and parameters, opens the
 * editor into a dummy parent, flushes pending paint and scales the drawn pixels to the reported
 * editor size. A failure comes back as a picture carrying an error, with badSettings set when the
 * caller's settings or scale caused it.
 */
#include "tools/editors/EditorPicture.h"

#include "platform/soft/SoftTesting.h"

#include <utility>

namespace quorvel::tools {

namespace {

namespace soft = gui::soft;

IntPtr QUORVEL_CALL pictureHost(EffectRecord*, std::int32_t opcode, std::int32_t, IntPtr, void*,
                                float) {
    // Answers 2400 to opcode 1 and 0 to every other request; the record and remaining arguments
    // are ignored.
    return opcode == 1 ? 2400 : 0;
}

// Any pointer serves as the host's window on the software backend.
int parentWindow = 0;

// The plug-in, open while it lives; closed and destroyed by the host's opcode 1 at the end.
class OpenPlugin {
public:
    explicit OpenPlugin(EffectRecord* record) : record(record) {
        // A null record stays inert here and in the destructor, so a failed creation is never
        // dispatched to.
        if (record != nullptr) dispatch(0);
    }
    ~OpenPlugin() {
        if (record == nullptr) return;
        // Opcode 15 has to come before opcode 1, since the record must not be used once opcode 1
        // has run.
        dispatch(15);
        dispatch(1);
    }
    OpenPlugin(const OpenPlugin&) = delete;
    OpenPlugin& operator=(const OpenPlugin&) = delete;

    IntPtr dispatch(std::int32_t opcode, std::int32_t index = 0, IntPtr value = 0,
                    void* pointer = nullptr) {
        // Assumes a non-null record; callers check plugin.record before dispatching.
        return record->dispatchEntry(record, opcode, index, value, pointer, 0.0f);
    }

    EffectRecord* record;
};

// Answers "" when every setting applied, otherwise the first out-of-range message; settings before
// it stay applied.
std::string applySettings(OpenPlugin& plugin, const EditorSettings& settings) {
    EffectRecord& record = *plugin.record;
    for (const std::int32_t program : settings.programs) {
        if (program < 0 || program >= record.programCount)
            return "program " + std::to_string(program) +
                   " is out of range: " + std::to_string(record.programCount) + " program(s)";
        plugin.dispatch(2, 0, program);
    }
    for (const ParameterValue& setting : settings.parameters) {
        if (setting.index < 0 || setting.index >= record.parameterCount)
            return "parameter " + std::to_string(setting.index) +
                   " is out of range: " + std::to_string(record.parameterCount) + " parameter(s)";
        record.setParameterEntry(&record, setting.index, setting.value);
    }
    return {};
}

soft::Image editorArea(gui::Window window, const EditorSize& size, std::int32_t scale) {
    const soft::Image* drawn = soft::windowPixels(window);
    // Nearest-neighbour upscale: with scale 2, target pixel (5, 3) reads source (2, 1). Target
    // pixels whose source lies outside the drawn window keep the background colour.
    soft::Image picture(size.right * scale, size.bottom * scale,
                        soft::toPixel(soft::kWindowBackground));
    // With no drawn pixels the picture stays plain background; an empty picture goes back as is
    // and drawEditor reports it as too large.
    if (drawn == nullptr || picture.empty()) return picture;
    for (std::int32_t y = 0; y < picture.height(); ++y) {
        for (std::int32_t x = 0; x < picture.width(); ++x) {
            const std::int32_t sourceX = x / scale;
            const std::int32_t sourceY = y / scale;
            if (sourceX < drawn->width() && sourceY < drawn->height())
                picture.set(x, y, drawn->at(sourceX, sourceY));
        }
    }
    return picture;
}

EditorPicture failed(std::string error, bool badSettings = false) {
    EditorPicture picture;
    picture.error = std::move(error);
    picture.badSettings = badSettings;
    return picture;
}

} // namespace

EditorPicture drawEditor(const BuiltInEditor& editor, const EditorSettings& settings,
                         std::int32_t scale, const std::function<void(gui::Window)>& whileOpen) {
    const std::string name = editor.name;
    OpenPlugin plugin(runMain(pictureHost, editor.create));
    if (plugin.record == nullptr) return failed(name + " could not be created");
    if (std::string error = applySettings(plugin, settings); !error.empty())
        return failed(std::move(error), true);

    EditorSize* size = nullptr;
    // The plug-in fills size itself; the call must answer 1 and leave a non-null pointer.
    if (plugin.dispatch(13, 0, 0, &size) != 1 || size == nullptr)
        return failed(name + " reports no editor size");
    // The editor's window is taken as the newest live window, so the count must grow across the
    // opening call.
    const std::size_t windowsBefore = soft::liveWindows().size();
    if (plugin.dispatch(14, 0, 0, &parentWindow) != 1 ||
        soft::liveWindows().size() <= windowsBefore)
        return failed(name + "'s editor did not open");
    const gui::Window window = soft::liveWindows().back();
    // Pending paint runs before the pixels are read, so the picture shows the drawn editor.
    gui::dispatchPendingPaint();
    plugin.dispatch(19);

    EditorPicture picture;
    picture.pixels = editorArea(window, *size, scale);
    if (picture.pixels.empty()) return failed("the picture would be too large", true);
    // whileOpen runs after the capture, with the plug-in still open; OpenPlugin closes it when
    // this returns.
    if (whileOpen) whileOpen(window);
    return picture;
}

} // namespace quorvel::tools
