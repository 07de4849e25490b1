// lv2uihost: a plug-in's LV2 UI as an LV2 host with X11 embedding shows it, for the UI tests.
// lilv finds the bundle on LV2_PATH and its X11 UI; the UI library is opened with dlopen and its
// widget embedded in a top-level window of ours, titled "lv2uihost: NAME", sized as the UI asks.
//
//   lv2uihost show NAME [--port SYMBOL=VALUE]... [--cycles N] [--frame]
//       Sends every control input its default, then each VALUE (in the port's units) to the port
//       SYMBOL (an input, or a control output the plug-in reports on), and calls the UI's idle 30
//       times a second until the window is closed. What the UI asks of the host goes to standard
//       output, a line each: "open 1", "resize W H", "write SYMBOL VALUE", "touch SYMBOL 1|0";
//       so do the keys our window gets, "key NAME". When our window is destroyed before the UI
//       is closed (as some hosts destroy theirs first), the UI still gets idle for a while, then
//       its cleanup; then "cleaned FILES" (the open files) is printed and the host waits to be
//       ended (SIGTERM). Before and after that cleanup the host makes a request of its own that
//       fails, and prints "host error" when its own error handler hears of it.
//       With --cycles the UI is first made, idled once and cleaned up N times, and after 20 cycles
//       and after the last the process's resident kilobytes, open files and the children of
//       our window are printed: "after-cycles N RSS FILES CHILDREN". With --frame the UI gets
//       no window of ours (no ui:parent) and shows itself through ui:showInterface; the host
//       ends when the UI says the user closed it.
//   lv2uihost effect-value NAME SYMBOL=VALUE
//       Prints the parameter number and the VST 2 value the port's VALUE converts to.
//   lv2uihost unit-value NAME INDEX VALUE
//       Prints the port symbol and the unit value the VST 2 parameter value converts to.
#include "lv2/AllDescriptions.h"
#include "platform/Process.h"
#include "tests/lv2/LilvHost.h"

#include <lv2/ui/ui.h>

#include <X11/Xlib.h>

#include <dlfcn.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::lv2test {

namespace {

constexpr auto kIdleInterval = std::chrono::microseconds(1000000 / 30);
constexpr int kSettledCycles = 20;
// Idle calls a UI gets after the host destroyed its window, before its cleanup.
constexpr int kIdleAfterDestruction = 15;

// The host's own X error handler, for the errors of its own display.
int hostError(Display*, XErrorEvent*) {
    std::printf("host error\n");
    std::fflush(stdout);
    return 0;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "lv2uihost: %s\n", message.c_str());
    return 1;
}

void say(const char* format, auto... values) {
    std::printf(format, values...);
    std::fflush(stdout);
}

long openFiles() {
    long count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

struct PortSetting {
    std::uint32_t index;
    float value;
};

class UiSession {
public:
    UiSession(Display* display, const LilvPlugin* plugin) : display(display), plugin(plugin) {}
    UiSession(const UiSession&) = delete;
    UiSession& operator=(const UiSession&) = delete;
    ~UiSession() {
        close();
        if (library != nullptr) dlclose(library);
        if (window != 0) XDestroyWindow(display, window);
    }

    std::string load(const std::string& name) {
        LilvUIs* uis = lilv_plugin_get_uis(plugin);
        const LilvUI* x11Ui = nullptr;
        LILV_FOREACH(uis, i, uis) {
            const LilvUI* ui = lilv_uis_get(uis, i);
            if (lilv_ui_is_a(ui, LilvHost::shared().node(LV2_UI__X11UI))) x11Ui = ui;
        }
        std::string error;
        if (x11Ui == nullptr) error = name + " has no X11 UI";
        if (error.empty()) {
            uiUri = lilv_node_as_uri(lilv_ui_get_uri(x11Ui));
            char* path =
                lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(x11Ui)), nullptr);
            bundlePath = std::filesystem::path(path).parent_path().string() + "/";
            library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
            if (library == nullptr) error = dlerror();
            lilv_free(path);
        }
        lilv_uis_free(uis);
        if (!error.empty()) return error;
        using Entry = const LV2UI_Descriptor* (*)(std::uint32_t);
        auto entry = reinterpret_cast<Entry>(dlsym(library, "lv2ui_descriptor"));
        for (std::uint32_t i = 0; entry != nullptr && descriptor == nullptr; ++i) {
            const LV2UI_Descriptor* found = entry(i);
            if (found == nullptr) break;
            if (uiUri == found->URI) descriptor = found;
        }
        if (descriptor == nullptr) return "the UI library does not describe " + uiUri;
        makeWindow(name);
        return {};
    }

    // Makes the UI and sends it the port values; false when it made nothing or its widget is
    // not a child of our window. With inFrame the UI gets no window of ours and is asked to
    // show itself.
    bool open(const std::vector<PortSetting>& settings, bool inFrame = false) {
        const LV2_Feature parentFeature{
            LV2_UI__parent, reinterpret_cast<void*>(static_cast<std::uintptr_t>(window))};
        const LV2_Feature resizeFeature{LV2_UI__resize, &resize};
        const LV2_Feature touchFeature{LV2_UI__touch, &touch};
        const LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
        const LV2_Feature* features[] = {
            LilvHost::shared().features()[0],   &resizeFeature, &touchFeature, &idleFeature,
            inFrame ? nullptr : &parentFeature, nullptr};
        LV2UI_Widget widget = nullptr;
        handle = descriptor->instantiate(descriptor, lilv_node_as_uri(lilv_plugin_get_uri(plugin)),
                                         bundlePath.c_str(), writePort, this, &widget, features);
        if (handle == nullptr) return false;
        idleInterface = static_cast<const LV2UI_Idle_Interface*>(
            descriptor->extension_data != nullptr
                ? descriptor->extension_data(LV2_UI__idleInterface)
                : nullptr);
        for (std::uint32_t i = 0; i < lilv_plugin_get_num_ports(plugin); ++i) {
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
            if (!lilv_port_is_a(plugin, port, LilvHost::shared().node(LV2_CORE__ControlPort)) ||
                !lilv_port_is_a(plugin, port, LilvHost::shared().node(LV2_CORE__InputPort)))
                continue;
            LilvNode* defaultValue = nullptr;
            lilv_port_get_range(plugin, port, &defaultValue, nullptr, nullptr);
            sendPort(i, lilv_node_as_float(defaultValue));
            lilv_node_free(defaultValue);
        }
        for (const PortSetting& setting : settings)
            sendPort(setting.index, setting.value);
        if (idleInterface == nullptr) return false;
        if (!inFrame) return childCount(reinterpret_cast<std::uintptr_t>(widget)) == 1;
        const auto* shown = static_cast<const LV2UI_Show_Interface*>(
            descriptor->extension_data(LV2_UI__showInterface));
        return widget == nullptr && shown != nullptr && shown->show(handle) == 0;
    }

    int idle() { return handle != nullptr ? idleInterface->idle(handle) : 1; }

    void close() {
        if (handle != nullptr) descriptor->cleanup(handle);
        handle = nullptr;
    }

    // How many of our window's children are the given one (any, for 0).
    int childCount(std::uintptr_t only = 0) const {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return -1;
        int matching = 0;
        for (unsigned i = 0; i < count; ++i)
            if (only == 0 || children[i] == only) ++matching;
        if (children != nullptr) XFree(children);
        return matching;
    }

    bool cycle(int cycles) {
        for (int done = 1; done <= cycles; ++done) {
            if (!open({})) return false;
            idle();
            close();
            if (done == kSettledCycles || done == cycles)
                say("after-cycles %d %ld %ld %d\n", done, platform::residentKilobytes(),
                    openFiles(), childCount());
        }
        return true;
    }

    void run() {
        auto next = std::chrono::steady_clock::now();
        int idleLeft = -1; // counting down once our window is gone
        while (!platform::stopRequested() && handle != nullptr) {
            while (XPending(display) > 0) {
                XEvent event{};
                XNextEvent(display, &event);
                if (event.type == KeyPress && event.xkey.window == window) {
                    const char* key = XKeysymToString(XLookupKeysym(&event.xkey, 0));
                    say("key %s\n", key != nullptr ? key : "?");
                } else if (event.type == DestroyNotify && event.xdestroywindow.window == window) {
                    window = 0;
                    idleLeft = kIdleAfterDestruction;
                } else if (event.type == ClientMessage &&
                           static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
                    close();
                }
            }
            if (idleLeft == 0) {
                failRequest();
                close();
                say("cleaned %ld\n", openFiles());
                failRequest();
                while (!platform::stopRequested())
                    poll(nullptr, 0, 50);
                break;
            }
            if (idleLeft > 0) --idleLeft;
            if (handle != nullptr && idle() != 0) close();
            next += kIdleInterval;
            const auto now = std::chrono::steady_clock::now();
            if (next < now) next = now;
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1,
                 static_cast<int>(
                     std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()));
        }
    }

private:
    // Maps a window that does not exist.
    void failRequest() {
        XMapWindow(display, ~::Window{0} >> 3);
        XSync(display, False);
    }

    void makeWindow(const std::string& name) {
        const int screen = DefaultScreen(display);
        // The background plughost snapshot draws around an editor.
        XColor background{};
        background.red = background.green = background.blue = 245 * 257;
        if (!XAllocColor(display, DefaultColormap(display, screen), &background))
            background.pixel = WhitePixel(display, screen);
        window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 100, 100, 0,
                                     BlackPixel(display, screen), background.pixel);
        const std::string title = "lv2uihost: " + name;
        XStoreName(display, window, title.c_str());
        deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, window, &deleteWindow, 1);
        XSelectInput(display, window, KeyPressMask | StructureNotifyMask);
        XMapWindow(display, window);
        XSync(display, False);
    }

    std::string symbolOf(std::uint32_t index) const {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
        return port != nullptr ? lilv_node_as_string(lilv_port_get_symbol(plugin, port)) : "?";
    }

    void sendPort(std::uint32_t index, float value) {
        descriptor->port_event(handle, index, sizeof value, 0, &value);
    }

    static void writePort(LV2UI_Controller controller, std::uint32_t index, std::uint32_t size,
                          std::uint32_t format, const void* buffer) {
        auto* session = static_cast<UiSession*>(controller);
        if (format != 0 || size != sizeof(float)) {
            say("write %s of format %u\n", session->symbolOf(index).c_str(), format);
            return;
        }
        float value = 0.0f;
        std::memcpy(&value, buffer, sizeof value);
        say("write %s %.6f\n", session->symbolOf(index).c_str(), static_cast<double>(value));
    }

    static int resizeWidget(LV2UI_Feature_Handle data, int width, int height) {
        auto* session = static_cast<UiSession*>(data);
        if (width < 1 || height < 1) return 1;
        XResizeWindow(session->display, session->window, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
        XSync(session->display, False);
        say("resize %d %d\n", width, height);
        return 0;
    }

    static void touchPort(LV2UI_Feature_Handle data, std::uint32_t index, bool grabbed) {
        auto* session = static_cast<UiSession*>(data);
        say("touch %s %d\n", session->symbolOf(index).c_str(), grabbed ? 1 : 0);
    }

    Display* display;
    const LilvPlugin* plugin;
    void* library = nullptr;
    std::string uiUri;
    std::string bundlePath;
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    LV2UI_Handle handle = nullptr;
    ::Window window = 0;
    Atom deleteWindow = 0;
    LV2UI_Resize resize{this, resizeWidget};
    LV2UI_Touch touch{this, touchPort};
};

const LilvPlugin* pluginNamed(const std::string& name) {
    return LilvHost::shared().plugin(std::string(lv2::kUriPrefix) + name);
}

// SYMBOL=VALUE of the plug-in's port; false when it names no control port.
bool parseSetting(const LilvPlugin* plugin, const std::string& text, PortSetting& setting) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) return false;
    LilvNode* symbol = lilv_new_string(LilvHost::shared().world(), text.substr(0, equals).c_str());
    const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, symbol);
    lilv_node_free(symbol);
    if (port == nullptr ||
        !lilv_port_is_a(plugin, port, LilvHost::shared().node(LV2_CORE__ControlPort)))
        return false;
    char* end = nullptr;
    setting = {lilv_port_get_index(plugin, port), std::strtof(text.c_str() + equals + 1, &end)};
    return end != nullptr && *end == '\0' && end != text.c_str() + equals + 1;
}

int show(const std::string& name, int argc, char** argv) {
    const LilvPlugin* plugin = pluginNamed(name);
    if (plugin == nullptr) return fail("no plug-in named " + name + " on LV2_PATH");
    std::vector<PortSetting> settings;
    int cycles = 0;
    bool inFrame = false;
    for (int i = 0; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--frame") {
            inFrame = true;
            continue;
        }
        if (i + 1 == argc) return fail(option + " needs a value");
        const std::string value = argv[++i];
        PortSetting setting{};
        if (option == "--port" && parseSetting(plugin, value, setting))
            settings.push_back(setting);
        else if (option == "--cycles")
            cycles = std::atoi(value.c_str());
        else
            return fail("cannot use " + option + " " + value);
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return fail("cannot open the X display");
    XSetErrorHandler(hostError);
    int status = 0;
    {
        UiSession session(display, plugin);
        if (const std::string error = session.load(name); !error.empty()) {
            status = fail(error);
        } else if (!session.cycle(cycles)) {
            status = fail(name + "'s UI did not open during the cycles");
        } else {
            const bool opened = session.open(settings, inFrame);
            say("open %d\n", opened ? 1 : 0);
            if (!opened) {
                status = fail(name + "'s UI did not open in our window");
            } else {
                platform::stopOnTermination();
                session.run();
            }
        }
    }
    XCloseDisplay(display);
    return status;
}

int convert(const std::string& command, const std::string& name, int argc, char** argv) {
    const lv2::PluginDescription* description = lv2::descriptionNamed(name);
    const LilvPlugin* plugin = pluginNamed(name);
    if (description == nullptr || plugin == nullptr) return fail("no plug-in named " + name);
    const lv2::PortLayout layout = lv2::portLayout(*description);
    const auto controls = static_cast<std::uint32_t>(description->controls.size());
    if (command == "effect-value" && argc == 1) {
        PortSetting setting{};
        if (!parseSetting(plugin, argv[0], setting) || setting.index < layout.firstControlInput ||
            setting.index >= layout.firstControlInput + controls)
            return fail(std::string("no control input setting ") + argv[0]);
        const std::uint32_t index = setting.index - layout.firstControlInput;
        const lv2::ControlPort& port = description->controls[index];
        say("%u %.9g\n", index,
            static_cast<double>(port.toEffect(lv2::limitControl(port, setting.value))));
        return 0;
    }
    if (command == "unit-value" && argc == 2) {
        const auto index = static_cast<std::uint32_t>(std::atoi(argv[0]));
        if (index >= controls) return fail(std::string("no parameter ") + argv[0]);
        const lv2::ControlPort& port = description->controls[index];
        say("%s %.6f\n", port.symbol,
            static_cast<double>(
                lv2::limitControl(port, port.toUnit(std::strtof(argv[1], nullptr)))));
        return 0;
    }
    return fail("usage: lv2uihost show|effect-value|unit-value NAME ...");
}

} // namespace

} // namespace quorvel::lv2test

int main(int argc, char** argv) {
    if (argc < 3)
        return quorvel::lv2test::fail("usage: lv2uihost show|effect-value|unit-value NAME ...");
    const std::string command = argv[1];
    if (command == "show") return quorvel::lv2test::show(argv[2], argc - 3, argv + 3);
    return quorvel::lv2test::convert(command, argv[2], argc - 3, argv + 3);
}
