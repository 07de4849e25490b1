// The suite's editors under Wine, watched through the calls each library makes to ole32: the
// drop registration of an editor's window is revoked once, while the window still exists,
// whether the host closes the editor first or destroys its window first.
#include "tests/wine/LoadedEditor.h"
#include "tests/wine/WineSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorvel::wine {
namespace {

// One revocation as the hook saw it: the window it named, and whether that window still existed at
// the moment of the call, checked before the real function runs.
struct Revoke {
    HWND window;
    bool live;
};
// Calls recorded in the current pass, cleared at the start of each one. They are globals because
// the hook is a plain function with no context of its own.
std::vector<Revoke> revokes;
// The library's own import of RevokeDragDrop, taken from the hook so the replacement can forward
// to it.
FARPROC realRevoke = nullptr;

using RevokeEntry = HRESULT(WINAPI*)(HWND);

// Replaces ole32's RevokeDragDrop in the library's imports only. It records the call, then
// forwards, so the registration is still revoked and the library gets the real result.
HRESULT WINAPI recordRevoke(HWND window) {
    revokes.push_back({window, IsWindow(window) != FALSE});
    return reinterpret_cast<RevokeEntry>(reinterpret_cast<void (*)()>(realRevoke))(window);
}

class DropRegistrationWine : public ::testing::TestWithParam<const char*> {};

TEST_P(DropRegistrationWine, IsRevokedOnceWhileItsWindowLivesWhicheverGoesFirst) {
    LoadedEditor plugin(GetParam());
    ASSERT_TRUE(plugin.loaded()) << GetParam() << " not found beside the test";
    const ImportHook hook(plugin.module(), "ole32.dll", "RevokeDragDrop",
                          reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&recordRevoke)));
    ASSERT_TRUE(hook.installed()) << "the library calls no RevokeDragDrop of ole32";
    realRevoke = hook.original();
    // In the false pass the editor is closed while its container stands. In the true pass the
    // container is destroyed before dispatch and close run.
    for (const bool hostGoesFirst : {false, true}) {
        SCOPED_TRACE(hostGoesFirst ? "the host's window destroyed first" : "the editor closed");
        revokes.clear();
        auto container = std::make_unique<HostWindow>();
        HWND window = plugin.open(container->handle());
        ASSERT_NE(window, nullptr);
        UpdateWindow(window);
        // Resetting here empties the pointer, so the later reset does nothing in this pass; in the
        // other pass that later reset is what destroys the container, after close.
        if (hostGoesFirst) container.reset();
        plugin.dispatch(19);
        plugin.close();
        container.reset();
        EXPECT_FALSE(IsWindow(window));
        // Zero would mean the registration was never revoked, and two would mean it was revoked a
        // second time for the same window.
        EXPECT_EQ(revokes.size(), 1u) << "revocations of one registration";
        for (const Revoke& revoke : revokes) {
            EXPECT_EQ(revoke.window, window);
            EXPECT_TRUE(revoke.live) << "revoked after its window was destroyed";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Editors, DropRegistrationWine,
                         ::testing::Values("tavrune.dll", "lunfeth.dll", "gavorn.dll",
                                           "marquil.dll", "brenlit.dll", "valdrin.dll",
                                           "kelvost.dll", "scalomir.dll", "sorvane.dll"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The test name is the library's file name up to its first dot, so
                             // "tavrune.dll" gives "tavrune"; gtest accepts only letters, digits
                             // and underscores in parameter names.
                             const std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace quorvel::wine
