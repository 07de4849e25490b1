#include "tools/plughost/Snapshot.h"

#include "platform/soft/SoftTesting.h"
#include "tools/editors/BuiltInEditors.h"

#include <cstdio>
#include <filesystem>

namespace quorvel::plughost {

namespace {

namespace soft = gui::soft;

IntPtr QUORVEL_CALL snapshotHost(EffectRecord*, std::int32_t opcode, std::int32_t, IntPtr, void*,
                                 float) {
    return opcode == 1 ? 2400 : 0;
}

int fail(const std::string& message, int exitCode) {
    std::fprintf(stderr, "plughost: %s\n", message.c_str());
    return exitCode;
}

// Any pointer serves as the host's window on the software backend.
int parentWindow = 0;

// The plug-in, open while it lives; closed and destroyed by the host's opcode 1 at the end.
class OpenPlugin {
public:
    explicit OpenPlugin(EffectRecord* record) : record(record) {
        if (record != nullptr) dispatch(0);
    }
    ~OpenPlugin() {
        if (record == nullptr) return;
        dispatch(15);
        dispatch(1);
    }
    OpenPlugin(const OpenPlugin&) = delete;
    OpenPlugin& operator=(const OpenPlugin&) = delete;

    IntPtr dispatch(std::int32_t opcode, std::int32_t index = 0, IntPtr value = 0,
                    void* pointer = nullptr) {
        return record->dispatchEntry(record, opcode, index, value, pointer, 0.0f);
    }

    EffectRecord* record;
};

std::string applySettings(OpenPlugin& plugin, const Options& options) {
    EffectRecord& record = *plugin.record;
    for (const ProgramSetting& setting : options.programs) {
        if (setting.stage != 0) return "snapshot draws one plug-in: --program names another";
        if (setting.program >= record.programCount)
            return "program " + std::to_string(setting.program) +
                   " is out of range: " + std::to_string(record.programCount) + " program(s)";
        plugin.dispatch(2, 0, setting.program);
    }
    for (const ParameterSetting& setting : options.parameters) {
        if (setting.stage != 0) return "snapshot draws one plug-in: --param names another";
        if (setting.index >= record.parameterCount)
            return "parameter " + std::to_string(setting.index) +
                   " is out of range: " + std::to_string(record.parameterCount) + " parameter(s)";
        record.setParameterEntry(&record, setting.index, setting.value);
    }
    return {};
}

// The editor area as the host shows it: the host's window background, the editor's window on
// it at its place, every pixel scale times.
soft::Image editorPicture(gui::Window window, const EditorSize& size, std::int32_t scale) {
    const soft::Image* drawn = soft::windowPixels(window);
    soft::Image picture(size.right * scale, size.bottom * scale,
                        soft::toPixel(soft::kWindowBackground));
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

} // namespace

std::string editorName(const std::string& plugin) {
    return std::filesystem::path(plugin).stem().string();
}

int runSnapshot(const Options& options) {
    const std::string name = editorName(options.plugins.front());
    const tools::BuiltInEditor* found = tools::findBuiltInEditor(name);
    if (found == nullptr) {
        std::string known;
        for (const tools::BuiltInEditor& editor : tools::builtInEditors())
            known += std::string(known.empty() ? "" : ", ") + editor.name;
        return fail("no editor of '" + name + "' is built in (" + known + ")", 1);
    }

    OpenPlugin plugin(runMain(snapshotHost, found->create));
    if (plugin.record == nullptr) return fail(name + " could not be created", 1);
    if (const std::string error = applySettings(plugin, options); !error.empty())
        return fail(error, 2);

    EditorSize* size = nullptr;
    if (plugin.dispatch(13, 0, 0, &size) != 1 || size == nullptr)
        return fail(name + " reports no editor size", 1);
    const std::size_t windowsBefore = soft::liveWindows().size();
    if (plugin.dispatch(14, 0, 0, &parentWindow) != 1 ||
        soft::liveWindows().size() <= windowsBefore)
        return fail(name + "'s editor did not open", 1);
    const gui::Window window = soft::liveWindows().back();
    gui::dispatchPendingPaint();
    plugin.dispatch(19);

    const soft::Image picture = editorPicture(window, *size, options.scale);
    if (picture.empty()) return fail("the picture would be too large", 2);
    if (!soft::writePng(picture, options.snapshotOut))
        return fail("cannot write " + options.snapshotOut, 1);
    return 0;
}

} // namespace quorvel::plughost
