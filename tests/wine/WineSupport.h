// What the Windows GUI tests share: a real top-level host window, message pumping that waits on
// conditions rather than time, capturing a window's pixels, counting the process's GDI objects
// and windows, and asking the driving script for real X input (xdotool).
#pragma once

#include "tests/guiscene/Pixels.h"

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace quorvel::wine {

inline constexpr int kHostLeft = 100;
inline constexpr int kHostTop = 80;
inline constexpr int kHostWidth = 640;
inline constexpr int kHostHeight = 480;

// A window a host gives an editor: the captioned top-level window, or a visible child of it (a
// host's container). Presses on its own client area (outside the editor) go to onPress.
// Without a window manager Wine waits two seconds whenever a top-level window goes, so the
// tests share one top-level window for the whole run and make containers where they need many.
class HostWindow {
public:
    enum class Kind { topLevel, container };
    explicit HostWindow(Kind kind = Kind::container);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND handle() const { return window; }
    std::function<void(POINT)> onPress;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window = nullptr;
};

// Dispatches this thread's messages until done() holds; false when timeout passed first.
// The top-level host window the tests share, made on first use and kept to the end.
HostWindow& sharedHost();

bool pumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Waits (without pumping) until done() holds, checking every few milliseconds.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The window's client pixels, read back from its window device context.
scene::Pixels capture(HWND window, int width, int height);

// Live objects in the process's GDI handle table (PEB + 0xF8 on x86-64, + 0x94 on x86; 24-byte
// entries, type in byte 14). The system call that should count them answers 0 under Wine.
std::size_t liveGdiObjects();
// Top-level and child windows of this process.
std::size_t processWindows();
// Kernel handles of this process (mappings of drop registrations, for one), from the system's
// handle list: GetProcessHandleCount answers 0 under Wine.
std::size_t processHandles();

// Where the test writes files the script reads afterwards (QUORVEL_GUI_OUTPUT), or "".
std::string outputDirectory();

// Real X input through the script that runs this program: each action is one xdotool command
// line ("mousemove 120 80", "mousedown 1"), answered when it has been carried out.
bool inputAvailable();
bool input(const std::string& action);
// Moves the X pointer to a screen point and waits until Windows sees it there.
bool pointerTo(POINT point);

// Gives the X keyboard focus to the shared host window, so that real keys (xdotool type and
// key) reach whichever of its windows has the Windows keyboard focus; false when it did not.
bool keyboardToHost();

// The steps of a gesture played from a second thread: each answers whether it happened, and
// the first that did not is kept as the failure; later steps then do nothing.
class Steps {
public:
    bool operator()(bool done, const char* what) {
        if (!done && failure.empty()) failure = what;
        return failure.empty();
    }
    std::string failure;
};
// Plays gesture on a second thread while this one dispatches messages (window presses, and the
// tracking loops inside them, run here); then releaseAll (xdotool words that let go of every
// button and key the gesture may have left down) when a step failed. Answers the failure, or
// "" when every step happened.
std::string playWhilePumping(const std::function<void(Steps&)>& gesture,
                             const std::string& releaseAll);

// Puts a function of the test in place of one a loaded library imports, so a test sees each
// call the library makes to the system (and can still pass it on) without the library knowing.
class ImportHook {
public:
    // Points every import slot of module that holds library's function at replacement.
    ImportHook(HMODULE module, const char* library, const char* function, FARPROC replacement);
    // Puts the original back.
    ~ImportHook();
    ImportHook(const ImportHook&) = delete;
    ImportHook& operator=(const ImportHook&) = delete;

    // Whether at least one slot was replaced.
    bool installed() const { return slots > 0; }
    // The function the slots held: what the replacement calls to pass the call on.
    FARPROC original() const { return real; }

private:
    int replaceSlots(FARPROC from, FARPROC to);

    HMODULE module;
    FARPROC real = nullptr;
    FARPROC replacement;
    int slots = 0;
};

} // namespace quorvel::wine
