#include "tools/plughost/GuiWindow.h"

#include "platform/Gui.h"
#include "platform/Process.h"
#include "tools/testhost/PluginLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quorvel::plughost {

namespace {

constexpr auto kIdleInterval = std::chrono::microseconds(1000000 / 30);
// Resident memory is printed after this many cycles and after the last, to show it stays put.
constexpr int kSettledCycles = 20;

int fail(const std::string& message) {
    std::fprintf(stderr, "plughost: %s\n", message.c_str());
    return 1;
}

// The records the host callback reports for, numbered from 1 in the order of the command line.
std::vector<EffectRecord*> reported;
bool reportWanted = false;

void report(EffectRecord* effect, const char* what, std::int32_t index, const char* value) {
    if (!reportWanted) return;
    std::size_t number = 0;
    while (number < reported.size() && reported[number] != effect)
        ++number;
    if (number == reported.size()) return;
    std::printf("%zu %s %d%s\n", number + 1, what, index, value);
    std::fflush(stdout);
}

IntPtr QUORVEL_CALL guiHost(EffectRecord* effect, std::int32_t opcode, std::int32_t index, IntPtr,
                            void*, float opt) {
    switch (opcode) {
    case 0: {
        char value[32];
        std::snprintf(value, sizeof value, " %.6f", static_cast<double>(opt));
        report(effect, "automate", index, value);
        return 0;
    }
    case 1:
        return 2400;
    case 43:
        report(effect, "begin", index, "");
        return 1;
    case 44:
        report(effect, "end", index, "");
        return 1;
    default:
        return 0;
    }
}

struct Shown {
    std::string name;
    testhost::PluginLibrary library;
    EffectRecord* record = nullptr;
    // Our own frame, or none when the editor opens in a window given on the command line.
    gui::Frame frame = nullptr;
    void* window = nullptr;
    bool editorOpen = false;

    IntPtr dispatch(std::int32_t opcode, IntPtr value = 0, void* pointer = nullptr) {
        return record->dispatchEntry(record, opcode, 0, value, pointer, 0.0f);
    }
};

class GuiSession {
public:
    GuiSession() = default;
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;
    ~GuiSession() {
        for (auto& shown : plugins)
            end(*shown);
    }

    std::string load(const std::string& path, std::size_t number, const Options& options) {
        auto shown = std::make_unique<Shown>();
        shown->name = std::filesystem::path(path).stem().string();
        std::string error;
        if (!shown->library.open(path, error)) return error;
        shown->record = shown->library.mainEntry()(guiHost);
        if (shown->record == nullptr) return path + " made no effect";
        reported.push_back(shown->record);
        Shown& added = *shown;
        plugins.push_back(std::move(shown));
        added.dispatch(0);
        for (const ParameterSetting& setting : options.parameters) {
            if (static_cast<std::size_t>(setting.stage) != number) continue;
            if (setting.index >= added.record->parameterCount)
                return "parameter " + std::to_string(setting.index) + " is out of range";
            added.record->setParameterEntry(added.record, setting.index, setting.value);
        }
        EditorSize* size = nullptr;
        if (added.dispatch(13, 0, &size) != 1 || size == nullptr)
            return added.name + " reports no editor size";
        if (options.parentWindow != 0) {
            added.window =
                reinterpret_cast<void*>(static_cast<std::uintptr_t>(options.parentWindow));
            return {};
        }
        const std::string title =
            "plughost: " + added.name + (number > 0 ? " #" + std::to_string(number + 1) : "");
        added.frame = gui::createFrame(title.c_str(), std::max<int>(size->right, 1),
                                       std::max<int>(size->bottom, 1));
        if (added.frame == nullptr) return "cannot open a window on the X display";
        added.window = gui::frameParent(added.frame);
        return {};
    }

    bool cycle(Shown& shown, int cycles) {
        for (int done = 1; done <= cycles; ++done) {
            if (shown.dispatch(14, 0, shown.window) != 1) return false;
            shown.dispatch(19);
            shown.dispatch(15);
            if (done == kSettledCycles || done == cycles)
                report(shown.record, "rss-after-cycles", done,
                       (" " + std::to_string(platform::residentKilobytes())).c_str());
        }
        return true;
    }

    bool openEditor(Shown& shown) {
        const IntPtr answer = shown.dispatch(14, 0, shown.window);
        report(shown.record, "open", static_cast<std::int32_t>(answer), "");
        shown.editorOpen = answer == 1;
        return shown.editorOpen;
    }

    void run() {
        auto next = std::chrono::steady_clock::now();
        while (!platform::stopRequested() && anyOpen()) {
            // The editor goes before the window it lives in.
            for (auto& shown : plugins)
                if (gui::frameCloseRequested(shown->frame)) closeEditor(*shown);
            for (auto& shown : plugins)
                if (shown->editorOpen) shown->dispatch(19);
            next += kIdleInterval;
            const auto now = std::chrono::steady_clock::now();
            if (next < now) next = now;
            std::this_thread::sleep_until(next);
        }
    }

    std::vector<std::unique_ptr<Shown>> plugins;

private:
    bool anyOpen() const {
        for (const auto& shown : plugins)
            if (shown->editorOpen) return true;
        return false;
    }

    static void closeEditor(Shown& shown) {
        if (shown.editorOpen) shown.dispatch(15);
        shown.editorOpen = false;
        gui::destroyFrame(shown.frame);
        shown.frame = nullptr;
    }

    static void end(Shown& shown) {
        if (shown.record == nullptr) return;
        closeEditor(shown);
        shown.dispatch(1);
        shown.record = nullptr;
    }
};

} // namespace

int runGui(const Options& options) {
    reportWanted = options.report;
    GuiSession session;
    for (std::size_t i = 0; i < options.plugins.size(); ++i)
        if (const std::string error = session.load(options.plugins[i], i, options); !error.empty())
            return fail(error);
    for (auto& shown : session.plugins)
        if (!session.cycle(*shown, options.cycles))
            return fail(shown->name + "'s editor did not open during the cycles");
    for (auto& shown : session.plugins)
        if (!session.openEditor(*shown)) return fail(shown->name + "'s editor did not open");
    platform::stopOnTermination();
    session.run();
    return 0;
}

} // namespace quorvel::plughost
