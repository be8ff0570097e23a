#pragma once
// The window application: the application state together with what the frame keeps from one
// frame to the next (the window title last sent, the CPU time of the first frames), and its
// construction when the window has opened.
//
// The frame itself is cad_app_update (frame_update.h). The panels, prompts, dialogs and key
// handlers of later parts of the user interface reach the frame through FrameServices: each is
// an optional callable, and a step whose service is not there draws nothing and does nothing.
// The test mode sits above the shell and reaches the frame only through FrameTestMode, which its
// start-up puts into the application.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/kit/context.h"
#include "ui/kit/panels.h"
#include "ui/shell/window_shell.h"
#include "ui/state/app_state.h"
#include "ui/state/drawing_context.h"
#include "ui/state/edit_target.h"
#include "ui/state/sketch_context.h"
#include "ui/state/view_context.h"
#include "ui/worker/rebuild_worker.h"

namespace cad {
struct CallbackResources;
}

namespace cad::ui {

struct ViewportResponse;

// What the window shell hands the application when the window exists.
struct CreationContext {
    UiContext& ui;
    // The GPU renderer's resources: where the viewport renderer is installed. The application
    // requires it.
    CallbackResources* gpu = nullptr;
    void* native_window = nullptr;
    void* native_display = nullptr;
};

// The window commands of the frame.
class WindowControl {
public:
    virtual ~WindowControl() = default;
    virtual void close() = 0;
    // Keeps the window open after this frame's close request.
    virtual void cancel_close() = 0;
    virtual void set_title(const std::string& title) = 0;
};

// The operations of other parts of the user interface that the frame calls, in frame order.
// cad_app_new fills every one (require_frame_services); the frame of an application made without it
// (a test of the frame's order) skips the empty ones.
struct FrameServices {
    using StateAndContext = std::function<void(AppState&, UiContext&)>;
    using PanelBody = std::function<void(UiContext&, AppState&, const Rect&)>;

    // Close gating. Without a service of its own the frame asks can_close_window (close_prompts.h).
    std::function<bool(AppState&)> can_close_window;
    // True when the user finished the close prompt in a way that lets the window close.
    std::function<bool(AppState&, UiContext&)> save_changes_before_closing_dialog;

    // Prompts.
    StateAndContext crash_recovery_dialog;
    StateAndContext unsaved_changes_dialog;
    StateAndContext save_part_changes_dialog;
    StateAndContext file_changed_dialog;

    // Panels. Each body draws inside its panel's rectangle; the tab strip and the status bar are
    // panels of their own and take their strip from the layout.
    // The top menu panel (menu bar and quick buttons), above the command manager's band.
    std::function<void(UiContext&, AppState&, PanelLayout&)> top_menu_panel;
    PanelBody command_manager_bar;
    std::function<void(UiContext&, AppState&, PanelLayout&)> document_tab_strip;
    std::function<void(UiContext&, AppState&, PanelLayout&)> status_bar;
    PanelBody feature_manager_panel;
    PanelBody property_editor;
    std::function<void(UiContext&, DrawingContext, const Rect&)> drawing_properties_pane;
    // Whether the left panel edits something now (an open page, a sketch, a pending command).
    std::function<bool(ConstSketchContext)> has_edit_target;
    // The drawing canvas: the central panel in drawing mode.
    PanelBody drawing_canvas;
    std::function<void(UiContext&, AppState&, const ViewportResponse&)> explorer_panel;
    StateAndContext whats_wrong_window;

    // Keys.
    std::function<void(UiContext&, AppState&, bool popup_at_start)> handle_undo_redo_keys;
    std::function<bool(const AppState&)> new_document_window_open;
    std::function<void(AppState&)> open_new_document_window;
    std::function<void(AppState&)> cancel_active_command;
    std::function<void(ViewContext)> normal_to_selection;
    // Enter outside assembly mode: the left panel's action for its edit target, which decides by
    // its target which of the gates apply.
    std::function<void(AppState&, const EnterKeyGate&)> enter_pressed;

    // Windows and dialogs, in their order.
    StateAndContext windows_and_dialogs;

    // Background work besides the rebuild request and the worker results.
    std::function<void(AppState&)> refresh_assembly;
    std::function<void(AppState&)> autosave_tick;
};

// The test mode as the frame meets it, at four fixed points of the frame's order. The frame holds
// one only in a test-mode run (CadApp::test_mode) and skips all four points without one.
class FrameTestMode {
public:
    virtual ~FrameTestMode() = default;
    // First in the frame, before anything reads this frame's input: the F12 screenshots, then the
    // screenshots of commands, delivered with this frame's input.
    virtual void frame_started(UiContext& ctx) = 0;
    // The window keeps the title it opened with instead of following the document.
    virtual bool keeps_window_title() const = 0;
    // F12 without Ctrl, Alt or Shift, once the frame's own keys are read: a numbered screenshot
    // with the camera recorded beside it.
    virtual void f12_pressed(UiContext& ctx, const AppState& app) = 0;
    // After the background work: the test mode's commands see the application as this frame left
    // it; `close_confirmed` is the window's close confirmed in this frame.
    virtual void frame_finished(UiContext& ctx, AppState& app, bool close_confirmed) = 0;
};

// The CPU time of the measured frames: whole seconds and the nanoseconds beyond them.
struct FrameCpuTime {
    std::uint64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    friend bool operator==(const FrameCpuTime&, const FrameCpuTime&) = default;
};

// Each service of the frame left empty is a missing service (missing_service.h) named by its member;
// cad_app_new asks once it has filled them.
void require_frame_services(const FrameServices& services);

struct CadApp {
    AppState state;
    std::string last_window_title;  // empty at start: the first frame sends the title
    FrameCpuTime frame_cpu_time;
    std::uint32_t frames_measured = 0;  // 0 to 100
    FrameServices services;
    // The test mode of a test-mode run, installed by its start-up; none otherwise.
    std::unique_ptr<FrameTestMode> test_mode;
};

// Fills the left panel's services of the frame: the feature tree or the page of what is edited,
// whether something is edited, and Enter-to-accept (feature_tree_panel.h).
void install_feature_tree_services(FrameServices& services);

// Builds the application once the window exists: the theme's style and the fonts, the worker's
// repaint target, the symbol atlas loader, the viewport renderer and the crash-recovery offers.
// Stops the program when the context carries no GPU renderer resources.
CadApp cad_app_new(AppState state, CreationContext& context);

// The main window's options: "Korvex CAD", 1440 x 900 points, 4 samples, a 32-bit depth buffer,
// the application id "cad".
WindowOptions main_window_options();

// Opens the main window, runs the application in it until the window closes and drops the
// application before the window. The error is the window layer's text.
std::expected<void, std::string> run_main_window(AppState state, const WindowOptions& options);

// Opens a window, builds the application in it with `build` (nothing: the run ends at once),
// lets `attach` connect the two, runs the frames, and drops the application before the window.
std::expected<void, std::string> run_window_with(const WindowOptions& options,
                                                 const std::function<std::optional<CadApp>(CreationContext&)>& build,
                                                 const std::function<void(WindowShell&, CadApp&)>& attach);

// The window's own implementation of the frame's window commands.
class ShellWindowControl final : public WindowControl {
public:
    explicit ShellWindowControl(WindowShell& shell) : shell_(shell) {}
    void close() override { shell_.request_close(); }
    void cancel_close() override { shell_.cancel_close(); }
    void set_title(const std::string& title) override { shell_.set_title(title); }

private:
    WindowShell& shell_;
};

}  // namespace cad::ui
