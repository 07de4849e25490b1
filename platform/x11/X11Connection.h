// The X11 side of an editor window: its own display connection (opened with the window, closed
// with it, so a closed editor holds no client of the X server), the child window of the host's
// window, and its input context. Internal to platform/x11.
#pragma once

#include "platform/soft/SoftObjects.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

namespace quorvel::gui {

struct NativeWindow {
    Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC context = nullptr;
    XIM inputMethod = nullptr;
    XIC inputContext = nullptr;
    long inputMethodEvents = 0; // what the input method reads of the keys
    bool gone = false;          // the host destroyed it with its parent
    bool hasFocus = false;      // the server sends its keys here
    bool keysSelected = false;  // an edit field is open: keys come here, not to the host
    ::Window focusBefore = 0;   // where the focus was before a field took it
    int revertBefore = RevertToParent;
    Pos origin{}; // on the screen, as last asked
};

namespace x11 {

// What the window hears at all times; the keys only while one of its fields is open, so that
// the host gets them otherwise (its shortcuts work with the pointer over the editor).
constexpr long kWindowEvents =
    ExposureMask | ButtonPressMask | FocusChangeMask | StructureNotifyMask;

// A display connection of ours, and closing it. X errors on our connections never reach the
// host's error handler, which goes on handling its own displays' errors.
Display* openConnection();
void closeConnection(Display* display);

// Asks whether the calls made on one of our connections since it was made failed.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    // Waits for the server to answer everything sent so far; true when none of it failed.
    bool succeeded();

private:
    Display* display;
};

// The window's connection when it is shown by X11; null for windows without one.
NativeWindow* nativeOf(Window window);
// The connection input state is read from: the window pressed last, else any open one.
NativeWindow* inputConnection();
void pressedIn(NativeWindow* native);
// While a press read from the queue is handled, its button counts as down until the cursor
// position is read (a tracking loop's first pass ends so) or after a few reads: by the time the
// editor's idle reads the event, a quick click may have been released, and the widgets that take
// the press still have to see it. Later reads see the pointer as it is.
void holdPressedButton(unsigned button);
void releasePressedButton();

// Shows image's box in the X window (a visual of any depth and channel masks).
void putPixels(Display* display, ::Window window, Visual* visual, int depth, GC context,
               const soft::Image& image, const Box& box);
// The window's pixels drawn since they were last shown go to the screen.
void present(WindowObject& window);

// When the host destroyed the window (its destruction queued on our connection), the window
// learns it before any other event queued with it is handled; true once the window is gone.
bool noticeDestruction(WindowObject* window);
// Reads and handles every event queued on the window's connection; false when the window went
// while handling them.
bool handleQueued(WindowObject* window);
// A key pressed in our window, for the edit field that has the keyboard.
void keyPressed(WindowObject& window, XKeyEvent& event);
// Our window lost the keyboard focus: its field commits.
void focusLost(WindowObject& window);
// Takes the keyboard for a field just opened in the window.
void takeKeyboard(WindowObject& window);
// Once the window has no field open, gives the keys back to the host (the focus to where it
// was before the field took it).
void releaseKeyboardWhenDone(WindowObject& window);

} // namespace x11
} // namespace quorvel::gui
