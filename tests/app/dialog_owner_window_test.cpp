// The real file chooser is owned by the window it is given: GTK's dialog names that X11 window
// as the one it stands for (WM_TRANSIENT_FOR), and an id whose window is gone ends nothing: the
// chooser still opens and Escape cancels it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "main_window_fixture.h"
#include "platform/file_dialog.h"
#include "x11_client.h"

#include <X11/extensions/XTest.h>

namespace cad {
namespace {

using test::X11Client;

// Opens the real chooser with that owner, presses Escape in it from a second client and answers
// the owner the chooser named (0: none), or none when it never appeared.
std::optional<Window> chooser_owner(std::optional<std::uintptr_t> parent) {
    std::atomic<bool> escaped{false};
    Window owner = 0;
    std::thread user([&] {
        X11Client x;
        if (!x) return;
        const auto dialog = x.wait_for_window("Open File", getpid(), std::chrono::seconds(20));
        if (!dialog) {
            // The chooser would wait for a user forever: end the run instead of hanging it.
            std::fputs("the file chooser did not appear\n", stderr);
            std::_Exit(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!XGetTransientForHint(x.display(), *dialog, &owner)) owner = 0;
        x.raise_and_focus(*dialog);
        const KeyCode escape = XKeysymToKeycode(x.display(), XK_Escape);
        XTestFakeKeyEvent(x.display(), escape, True, CurrentTime);
        XTestFakeKeyEvent(x.display(), escape, False, CurrentTime);
        XSync(x.display(), False);
        escaped = true;
    });
    platform::FileDialogRequest request;
    request.parent_window = parent;
    const auto result = platform::native_file_dialogs()->show(platform::DialogKind::Open, request);
    user.join();
    EXPECT_TRUE(result) << result.error();
    if (result) EXPECT_EQ(*result, std::nullopt) << "Escape is a cancel";
    if (!escaped) return std::nullopt;
    return owner;
}

TEST(DialogOwner, TheChooserStandsForItsOwnerWindow) {
    SKIP_WITHOUT_DISPLAY();
    setenv("GSETTINGS_BACKEND", "memory", 0);
    X11Client x;
    ASSERT_TRUE(x);
    const Window main_window =
        XCreateSimpleWindow(x.display(), DefaultRootWindow(x.display()), 0, 0, 200, 100, 0, 0, 0);
    XMapWindow(x.display(), main_window);
    XSync(x.display(), False);
    EXPECT_EQ(chooser_owner(static_cast<std::uintptr_t>(main_window)), main_window);

    XDestroyWindow(x.display(), main_window);
    // A window that is gone before the chooser ever saw it: the lookup's X error is trapped, and
    // the chooser opens and cancels as without an owner.
    const Window gone = XCreateSimpleWindow(x.display(), DefaultRootWindow(x.display()), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(x.display(), gone);
    XSync(x.display(), False);
    EXPECT_EQ(chooser_owner(static_cast<std::uintptr_t>(gone)), Window{0}) << "a window that is gone";
}

}  // namespace
}  // namespace cad
