/*
 * Drives an editor through many open–act–idle–close sessions and checks that the process's GDI
 * objects, windows and kernel handles end where they began. A private session helper runs one
 * cycle and picks the parent window from the session index. The public check first runs two
 * warm-up sessions, one of each parent kind, and then takes its baseline. It then runs the counted
 * sessions, pumps messages, prints the figures and compares them.
 */
#include "tests/wine/EditorCycles.h"

#include "tests/wine/WineSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace quorvel::wine {

namespace {

bool session(LoadedEditor& plugin, int index, const std::function<void(HWND, int)>& act) {
    // Indices 3, 7, 11 and so on give each fourth session a container of its own; the rest use the
    // shared host window, which outlives them all.
    const bool hostGoesFirst = index % 4 == 3;
    std::unique_ptr<HostWindow> container;
    if (hostGoesFirst) container = std::make_unique<HostWindow>();
    HWND window = plugin.open(hostGoesFirst ? container->handle() : sharedHost().handle());
    if (window == nullptr) return false;
    UpdateWindow(window);
    act(window, index);
    plugin.dispatch(19);
    // In container sessions this destroys the parent before close; in the others the pointer is
    // empty and nothing happens.
    container.reset();
    plugin.close();
    return true;
}

} // namespace

void expectSessionsLeakNothing(LoadedEditor& plugin, int count, const char* name,
                               const std::function<void(HWND, int)>& act) {
    // Both parent kinds run once before counting, so whatever either path creates on first use is
    // already in the baseline.
    ASSERT_TRUE(session(plugin, 0, act));
    ASSERT_TRUE(session(plugin, 3, act));
    // The condition is never true, so the pump runs the full 50 ms and queued messages are handled
    // before the counts are taken.
    pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    const std::size_t gdi = liveGdiObjects();
    const std::size_t windows = processWindows();
    const std::size_t handles = processHandles();
    const DWORD started = GetTickCount();
    for (int index = 0; index < count; ++index) {
        ASSERT_TRUE(session(plugin, index, act)) << "open " << index << " made no window";
        // A 1 ms pump every 50 sessions, at indices 0, 50, 100 and so on, keeps messages from
        // piling up over a long run.
        if (index % 50 == 0) pumpUntil([] { return false; }, std::chrono::milliseconds(1));
    }
    pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    std::printf("%d %s opens and closes in %lu ms: GDI objects %zu -> %zu, windows %zu -> %zu, "
                "kernel handles %zu -> %zu\n",
                count, name, GetTickCount() - started, gdi, liveGdiObjects(), windows,
                processWindows(), handles, processHandles());
    EXPECT_EQ(liveGdiObjects(), gdi);
    EXPECT_EQ(processWindows(), windows);
    EXPECT_EQ(processHandles(), handles);
}

} // namespace quorvel::wine
