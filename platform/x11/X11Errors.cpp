// X errors on our own connections. Xlib has one error handler per process, and its default ends
// the process: a request naming a window the host has just destroyed must not end the host. Ours
// is installed while a connection of ours is open; it keeps what failed on our connections and
// hands the errors of every other display (the host's) to the handler it replaced. Other plug-ins
// and toolkits install theirs the same way, on top of each other, so ours goes again only when it
// is the one on top; otherwise one installed after it still calls it, and this library stays
// loaded for that call.
#include "platform/x11/X11Connection.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <mutex>

namespace quorvel::gui::x11 {

namespace {

// More editors than this open at once in one library is not a case worth an allocation here.
constexpr std::size_t kConnectionLimit = 64;

struct OwnConnection {
    Display* display = nullptr;
    bool failed = false;
};

// The handler may run on a thread of the host's that uses its own display.
std::mutex guard;
std::array<OwnConnection, kConnectionLimit> connections;
XErrorHandler replaced = nullptr;
bool installed = false;

OwnConnection* find(Display* display) {
    for (OwnConnection& connection : connections)
        if (connection.display == display) return &connection;
    return nullptr;
}

int collectError(Display* display, XErrorEvent* error) {
    XErrorHandler next = nullptr;
    {
        const std::lock_guard lock(guard);
        if (OwnConnection* own = display != nullptr ? find(display) : nullptr) {
            own->failed = true;
            return 0;
        }
        next = replaced;
    }
    return next != nullptr ? next(display, error) : 0;
}

void keepLibraryLoaded() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&collectError), &info) != 0 && info.dli_fname != nullptr)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// What failed on the connection since this was last asked.
bool takeFailure(Display* display) {
    const std::lock_guard lock(guard);
    OwnConnection* own = find(display);
    if (own == nullptr) return false;
    const bool failed = own->failed;
    own->failed = false;
    return failed;
}

} // namespace

Display* openConnection() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    bool kept = false;
    {
        const std::lock_guard lock(guard);
        if (OwnConnection* free = find(nullptr)) {
            *free = {display, false};
            kept = true;
        }
    }
    if (!kept) {
        XCloseDisplay(display);
        return nullptr;
    }
    if (!installed) {
        const XErrorHandler previous = XSetErrorHandler(collectError);
        const std::lock_guard lock(guard);
        replaced = previous;
        installed = true;
    }
    return display;
}

void closeConnection(Display* display) {
    if (display == nullptr) return;
    // Errors of the requests still queued arrive while the connection still counts as ours.
    XCloseDisplay(display);
    bool anyOpen = false;
    {
        const std::lock_guard lock(guard);
        if (OwnConnection* own = find(display)) *own = {};
        anyOpen = std::any_of(
            connections.begin(), connections.end(),
            [](const OwnConnection& connection) { return connection.display != nullptr; });
    }
    if (anyOpen || !installed) return;
    const XErrorHandler current = XSetErrorHandler(replaced);
    if (current == collectError) {
        installed = false;
        return;
    }
    // Installed after ours, and calling it for other displays: ours stays under it.
    XSetErrorHandler(current);
    keepLibraryLoaded();
}

ErrorTrap::ErrorTrap(Display* display) : display(display) {
    XSync(display, False);
    takeFailure(display);
}

bool ErrorTrap::succeeded() {
    XSync(display, False);
    return !takeFailure(display);
}

} // namespace quorvel::gui::x11
