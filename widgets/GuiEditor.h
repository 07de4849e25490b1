// The editor shell every plug-in editor derives from: it reports the editor's size, gives the
// frame idle time, forwards keys, and keeps the host and the screen alive while a control
// tracks the mouse. A plug-in editor sets its size in its constructor, builds its frame in
// open, destroys it in close, and moves its controls in parameterChanged.
#pragma once

#include "widgets/EditorBase.h"

#include <cstdint>

namespace quorvel {

class WindowFrame;

// The last mode the host set with opcode 61, shared by every editor of this library; nothing
// reads it but the tests.
std::int32_t dragMode();

class GuiEditor : public EditorBase {
public:
    explicit GuiEditor(EffectBaseV2* effect);
    // Destroys a frame the plug-in's editor did not close.
    ~GuiEditor() override;

    // The size record stays where it is for the life of the editor; 1.
    IntPtr getSize(EditorSize** place) override;
    // Requests a refresh and remembers the host's window; the plug-in's editor then builds its
    // frame and answers 1.
    IntPtr open(void* parentWindow) override;
    void close() override {}
    // Refreshes if asked, then lets the frame draw its dirty widgets; returns at once when the
    // host's idle request arrives from inside runIdle.
    void idle() override;
    // The answer of the widget that handled the key, -1 when none did or there is no frame.
    IntPtr keyDown(KeyRecord& key) override;
    IntPtr keyUp(KeyRecord& key) override;
    IntPtr setDragMode(IntPtr mode) override;
    // Any thread: only requests a refresh. Plug-in editors override it to store control values
    // and dirty flags, never drawing, allocating or locking.
    void parameterChanged(std::int32_t index, float value) override;

    // User-interface thread, from a control's mouse-tracking loop: sleeps 4 ms per call and at
    // most every 50 ms or so idles, paints one pending window and gives the host its idle.
    void runIdle();

    WindowFrame* getFrame() const { return frame; }
    const EditorSize& editorSize() const { return size; }

protected:
    // Width and height of the editor area, with top and left 0.
    void setEditorSize(std::int32_t width, std::int32_t height);
    // Destroys the frame and every widget in it; the editor's pointers to them are then stale.
    void destroyFrame();
    // What open answers once the frame is built: 1, or 0 after closing the editor again when the
    // host gave a window but ours could not be made in it (the host's window is gone or
    // invalid, no display can be reached), so the host keeps its own panel for the plug-in.
    IntPtr openAnswer(void* parentWindow);

    WindowFrame* frame = nullptr;

private:
    EditorSize size{0, 0, 0, 0};
    std::uint32_t nextIdleTime;
    bool inIdle = false;
    bool oleInitialised;
};

} // namespace quorvel
