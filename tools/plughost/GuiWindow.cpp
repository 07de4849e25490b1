#include "tools/plughost/GuiWindow.h"

#include "platform/Process.h"
#include "tools/testhost/PluginLibrary.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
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
    ::Window window = 0;
    bool ownWindow = false;
    bool editorOpen = false;

    IntPtr dispatch(std::int32_t opcode, IntPtr value = 0, void* pointer = nullptr) {
        return record->dispatchEntry(record, opcode, 0, value, pointer, 0.0f);
    }
    void* parent() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)); }
};

class GuiSession {
public:
    // Without a display only editors in a given window are opened (where they fail to open).
    explicit GuiSession(Display* display) : display(display) {
        if (display != nullptr) deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    }
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;
    ~GuiSession() {
        for (auto& shown : plugins)
            end(*shown);
        if (display != nullptr) XCloseDisplay(display);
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
            added.window = static_cast<::Window>(options.parentWindow);
        } else if (display != nullptr) {
            makeWindow(added, *size, number);
        } else {
            return "cannot open the X display";
        }
        return {};
    }

    bool cycle(Shown& shown, int cycles) {
        for (int done = 1; done <= cycles; ++done) {
            if (shown.dispatch(14, 0, shown.parent()) != 1) return false;
            shown.dispatch(19);
            shown.dispatch(15);
            if (done == kSettledCycles || done == cycles)
                report(shown.record, "rss-after-cycles", done,
                       (" " + std::to_string(platform::residentKilobytes())).c_str());
        }
        return true;
    }

    bool openEditor(Shown& shown) {
        const IntPtr answer = shown.dispatch(14, 0, shown.parent());
        report(shown.record, "open", static_cast<std::int32_t>(answer), "");
        shown.editorOpen = answer == 1;
        return shown.editorOpen;
    }

    void run() {
        auto next = std::chrono::steady_clock::now();
        while (!platform::stopRequested() && anyOpen()) {
            while (display != nullptr && XPending(display) > 0) {
                XEvent event{};
                XNextEvent(display, &event);
                handle(event);
            }
            for (auto& shown : plugins)
                if (shown->editorOpen) shown->dispatch(19);
            next += kIdleInterval;
            const auto now = std::chrono::steady_clock::now();
            if (next < now) next = now;
            pollfd connection{display != nullptr ? ConnectionNumber(display) : -1, POLLIN, 0};
            poll(&connection, 1,
                 static_cast<int>(
                     std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()));
        }
    }

    std::vector<std::unique_ptr<Shown>> plugins;

private:
    void makeWindow(Shown& shown, const EditorSize& size, std::size_t number) {
        const int screen = DefaultScreen(display);
        // The background of a host's window as plughost snapshot draws it around the editor.
        XColor background{};
        background.red = background.green = background.blue = 245 * 257;
        if (!XAllocColor(display, DefaultColormap(display, screen), &background))
            background.pixel = WhitePixel(display, screen);
        // Side by side, so that no editor hides another.
        shown.window = XCreateSimpleWindow(display, RootWindow(display, screen), nextLeft, 0,
                                           static_cast<unsigned>(std::max<int>(size.right, 1)),
                                           static_cast<unsigned>(std::max<int>(size.bottom, 1)), 0,
                                           BlackPixel(display, screen), background.pixel);
        shown.ownWindow = true;
        nextLeft += std::max<int>(size.right, 1) + kWindowGap;
        const std::string title =
            "plughost: " + shown.name + (number > 0 ? " #" + std::to_string(number + 1) : "");
        XStoreName(display, shown.window, title.c_str());
        XSetWMProtocols(display, shown.window, &deleteWindow, 1);
        XSelectInput(display, shown.window, StructureNotifyMask);
        XMapWindow(display, shown.window);
        XSync(display, False);
    }

    bool anyOpen() const {
        for (const auto& shown : plugins)
            if (shown->editorOpen) return true;
        return false;
    }

    void handle(const XEvent& event) {
        for (auto& shown : plugins) {
            if (!shown->ownWindow || event.xany.window != shown->window) continue;
            const bool closing = event.type == ClientMessage &&
                                 static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow;
            if (closing || event.type == DestroyNotify) {
                if (event.type == DestroyNotify) shown->ownWindow = false;
                closeEditor(*shown);
            }
        }
    }

    void closeEditor(Shown& shown) {
        if (shown.editorOpen) shown.dispatch(15);
        shown.editorOpen = false;
        if (shown.ownWindow) {
            XDestroyWindow(display, shown.window);
            XFlush(display);
        }
        shown.ownWindow = false;
    }

    void end(Shown& shown) {
        if (shown.record == nullptr) return;
        closeEditor(shown);
        shown.dispatch(1);
        shown.record = nullptr;
    }

    static constexpr int kWindowGap = 10;
    Display* display;
    Atom deleteWindow = 0;
    int nextLeft = 0;
};

} // namespace

int runGui(const Options& options) {
    reportWanted = options.report;
    GuiSession session(XOpenDisplay(nullptr));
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
