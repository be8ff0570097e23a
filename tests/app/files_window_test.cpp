// Documents on disk in the real window, driven by key presses sent through the X server:
// - after an edit, Ctrl+Shift+S with a prepared answer writes the part file, the window title
//   follows the file and recent-files.json lists it;
// - Ctrl+O with a prepared answer opens a part file written to disk into a new tab;
// - New Assembly titles the window "Assembly1 - Korvex CAD"; Ctrl+Shift+S writes the .cadasm and
//   the title follows it; after the tab is closed, Ctrl+O opens the file into an assembly tab
//   holding the same assembly;
// - GTK's real file chooser opens on the display and Escape cancels it: no path, no error; given
//   an owner window it names it (WM_TRANSIENT_FOR), and an owner that is gone ends nothing.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "document/undo.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "platform/file_dialog.h"
#include "ui/commands/command_executor.h"
#include "ui/state/document_tabs.h"
#include "ui/state/recent_files.h"
#include "ui/state/session_summaries.h"

// The X11 headers come last: they define macros such as None.
#include "main_window_fixture.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace cad {
namespace {

namespace fs = std::filesystem;

class FilesWindow : public MainWindow {
protected:
    // Presses the modifiers in order, then the key, holds them for two frames (the frame reads
    // keys that are down), and releases them in reverse.
    void chord(const X11Client& x, Window w, std::initializer_list<std::pair<KeySym, unsigned>> held, KeySym key) {
        unsigned state = 0;
        for (const auto& [sym, mask] : held) {
            x.key(w, sym, true, state);
            state |= mask;
        }
        x.key(w, key, true, state);
        frames(2);
        x.key(w, key, false, state);
        for (auto it = std::rbegin(held); it != std::rend(held); ++it) {
            x.key(w, it->first, false, state);
            state &= ~it->second;
        }
        frames(2);
    }
};

TEST_F(FilesWindow, CtrlShiftSSavesAsAndCtrlOOpens) {
    OPEN_WINDOW_FOR_KEYS(x, found);
    ui::AppState& state = app->state;
    fs::create_directories(dir / "docs");

    ui::change_document_units(state.active_session(), UnitSystem::Inches);
    frames(2);
    ASSERT_TRUE(x.wait_for_window("Part1 * - Korvex CAD", getpid(), std::chrono::seconds(10)));

    const fs::path target = dir / "docs/bracket.cadpart";
    ui::arm_file_dialog(ui::FileDialogContext{state}, platform::DialogKind::Save, target);
    chord(x, *found, {{XK_Control_L, ControlMask}, {XK_Shift_L, ShiftMask}}, XK_s);
    frames(3);
    auto saved = load_part_file(target);
    ASSERT_TRUE(saved) << state.status_text;
    EXPECT_EQ(saved->units, UnitSystem::Inches);
    EXPECT_EQ(state.status_text, "Saved " + target.string());
    EXPECT_TRUE(x.wait_for_window("bracket.cadpart - Korvex CAD", getpid(), std::chrono::seconds(10)))
        << "the title follows the file and drops the unsaved mark";
    EXPECT_EQ(ui::load_recent_files(state.recent_files_path).paths, std::vector<fs::path>{target});

    Document shaft = new_part_document("Shaft");
    shaft.units = UnitSystem::Centimeters;
    const fs::path other = dir / "docs/shaft.cadpart";
    ASSERT_TRUE(save_part_file(shaft, other));
    ui::arm_file_dialog(ui::FileDialogContext{state}, platform::DialogKind::Open, other);
    chord(x, *found, {{XK_Control_L, ControlMask}}, XK_o);
    frames(3);
    EXPECT_EQ(state.active_session().file_path, other) << state.status_text;
    EXPECT_EQ(state.active_session().part.units, UnitSystem::Centimeters);
    EXPECT_EQ(ui::tab_count(state), 2u) << "the saved part keeps its tab";
    EXPECT_TRUE(x.wait_for_window("shaft.cadpart - Korvex CAD", getpid(), std::chrono::seconds(10)));
    EXPECT_EQ(ui::load_recent_files(state.recent_files_path).paths, (std::vector<fs::path>{other, target}));
}

TEST_F(FilesWindow, NewAssemblySavedAsCadasmAndReopened) {
    OPEN_WINDOW_FOR_KEYS(x, found);
    ui::AppState& state = app->state;
    fs::create_directories(dir / "docs");

    ui::execute_app_command(state, ui::AppCommand(ui::CommandKind::NewAssembly));
    frames(2);
    ASSERT_TRUE(x.wait_for_window("Assembly1 - Korvex CAD", getpid(), std::chrono::seconds(10)));
    ASSERT_EQ(state.active_session().editor_mode, ui::EditorMode::Assembly);

    record_undo_and_apply(
        state.active_session().assembly_history(), "add component", state.active_session().assembly(),
        [](AssemblyDoc& a) { new_component_instance(a, "Housing", RelativePath{"housing.cadpart"}); });
    frames(2);
    ASSERT_TRUE(x.wait_for_window("Assembly1 * - Korvex CAD", getpid(), std::chrono::seconds(10)));

    const fs::path target = dir / "docs/frame.cadasm";
    ui::arm_file_dialog(ui::FileDialogContext{state}, platform::DialogKind::Save, target);
    chord(x, *found, {{XK_Control_L, ControlMask}, {XK_Shift_L, ShiftMask}}, XK_s);
    frames(3);
    auto saved = load_assembly_file(target);
    ASSERT_TRUE(saved) << state.status_text;
    EXPECT_EQ(*saved, state.active_session().assembly());
    EXPECT_TRUE(x.wait_for_window("frame.cadasm - Korvex CAD", getpid(), std::chrono::seconds(10)));

    ui::execute_app_command(state, ui::AppCommand(ui::CommandKind::CloseDocument));
    frames(2);
    ASSERT_EQ(state.active_session().editor_mode, ui::EditorMode::Part) << "the last tab closed gives a fresh part";
    ASSERT_TRUE(x.wait_for_window("Part1 - Korvex CAD", getpid(), std::chrono::seconds(10)));

    ui::arm_file_dialog(ui::FileDialogContext{state}, platform::DialogKind::Open, target);
    chord(x, *found, {{XK_Control_L, ControlMask}}, XK_o);
    frames(3);
    EXPECT_EQ(state.active_session().file_path, target) << state.status_text;
    EXPECT_EQ(state.active_session().editor_mode, ui::EditorMode::Assembly);
    EXPECT_EQ(state.active_session().assembly(), *saved);
    EXPECT_TRUE(x.wait_for_window("frame.cadasm - Korvex CAD", getpid(), std::chrono::seconds(10)));
}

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
    request.filters = {{"CAD Part", {"cadpart"}}};
    request.parent_window = parent;
    const auto result = platform::native_file_dialogs()->show(platform::DialogKind::Open, request);
    user.join();
    EXPECT_TRUE(result) << result.error();
    if (result) {
        EXPECT_EQ(*result, std::nullopt) << "Escape is a cancel";
    }
    if (!escaped) return std::nullopt;
    return owner;
}

TEST(NativeFileDialog, EscapeCancelsTheRealChooser) {
    SKIP_WITHOUT_DISPLAY();
    // The chooser keeps its settings through GSettings; this run has no session bus to reach it.
    setenv("GSETTINGS_BACKEND", "memory", 0);
    EXPECT_EQ(chooser_owner(std::nullopt), Window{0}) << "the chooser appeared, without an owner";
}

TEST(NativeFileDialog, TheChooserStandsForItsOwnerWindow) {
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
