// The editor object the dispatcher talks to, with the neutral answer of every editor request.
// The effect owns it; GuiEditor builds a real editor on it.
#pragma once

#include "host/EditorLink.h"
#include "host/EffectBaseV2.h"

#include <atomic>

namespace quorvel {

class EditorBase : public EditorLink {
public:
    explicit EditorBase(EffectBaseV2* effect) : owner(effect) {}

    // User-interface thread: requests forwarded by the dispatcher.
    IntPtr getSize(EditorSize** place) override;
    IntPtr open(void* parentWindow) override;
    void close() override {}
    void idle() override;
    IntPtr keyDown(KeyRecord& key) override;
    IntPtr keyUp(KeyRecord& key) override;
    IntPtr setDragMode(IntPtr mode) override;
    // User-interface thread: brings the editor up to date after requestRefresh.
    virtual void refresh() {}
    // Any thread: a single store, consumed by the next idle.
    void requestRefresh() override;
    void parameterChanged(std::int32_t, float) override {}

    EffectBaseV2* effect() const { return owner; }
    void* systemWindow() const { return hostWindow; }

protected:
    // Answers whether a refresh was requested since the last call, and clears the request.
    bool takeRefreshRequest();

    void* hostWindow = nullptr;

private:
    EffectBaseV2* owner;
    std::atomic<bool> refreshRequested{false};
};

} // namespace quorvel
