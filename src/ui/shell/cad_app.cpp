#include "ui/shell/cad_app.h"

#include <string_view>
#include <utility>

#include "cad_core/fatal.h"
#include "cad_core/log.h"
#include "document/rebuild_texts.h"
#include "platform/dialog_request.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_gizmo_input.h"
#include "ui/assembly/edit_in_context.h"
#include "ui/assembly/quick_mate_popup.h"
#include "ui/commands/cancel_command.h"
#include "ui/commands/command_manager.h"
#include "ui/commands/command_manager_buttons.h"
#include "ui/commands/shortcut_bars.h"
#include "ui/drawing/drawing_canvas_frame.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/theme.h"
#include "ui/part/feature_page_hooks.h"
#include "ui/part/feature_tree_panel.h"
#include "ui/part/profile_commands.h"
#include "ui/part/sheet_check_services.h"
#include "ui/shell/autosave.h"
#include "ui/shell/close_prompts.h"
#include "ui/shell/crash_recovery.h"
#include "ui/shell/document_tab_strip.h"
#include "ui/shell/explorer_panel.h"
#include "ui/shell/frame_update.h"
#include "ui/shell/native_window.h"
#include "ui/shell/properties_panel.h"
#include "ui/shell/status_bar.h"
#include "ui/shell/top_menu_panel.h"
#include "ui/shell/whats_wrong.h"
#include "ui/shell/windows_and_dialogs.h"
#include "ui/shell/wing_services.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/document_tabs.h"
#include "ui/state/installed_hooks.h"
#include "ui/state/missing_service.h"
#include "ui/state/new_document_choice.h"
#include "ui/state/recent_files.h"
#include "ui/state/requests.h"
#include "ui/view3d/normal_to.h"
#include "ui/view3d/viewport_panel.h"
#include "ui/view3d/zoom_fit.h"
#include "viewport/renderer.h"

namespace cad::ui {

void install_feature_tree_services(FrameServices& services) {
    services.feature_manager_panel = feature_manager_panel;
    services.has_edit_target = [](ConstSketchContext context) { return edit_target_open(context); };
    services.enter_pressed = feature_tree_enter_pressed;
}

namespace {

// Repaint requests of the rebuild workers go to the window's GUI context.
class GuiRepaintTarget final : public RepaintTarget {
public:
    explicit GuiRepaintTarget(UiContext& ui) : ui_(&ui) {}
    void request_repaint() override { ui_->request_repaint(); }

private:
    UiContext* ui_;
};

template <class Service>
void require_service(const Service& service, std::string_view name) {
    if (!service) missing_service(name);
}

}  // namespace

void require_frame_services(const FrameServices& services) {
    const FrameServices& s = services;
    require_service(s.can_close_window, "the frame service FrameServices::can_close_window");
    require_service(s.save_changes_before_closing_dialog,
                    "the frame service FrameServices::save_changes_before_closing_dialog");
    require_service(s.crash_recovery_dialog, "the frame service FrameServices::crash_recovery_dialog");
    require_service(s.unsaved_changes_dialog, "the frame service FrameServices::unsaved_changes_dialog");
    require_service(s.save_part_changes_dialog, "the frame service FrameServices::save_part_changes_dialog");
    require_service(s.file_changed_dialog, "the frame service FrameServices::file_changed_dialog");
    require_service(s.top_menu_panel, "the frame service FrameServices::top_menu_panel");
    require_service(s.command_manager_bar, "the frame service FrameServices::command_manager_bar");
    require_service(s.document_tab_strip, "the frame service FrameServices::document_tab_strip");
    require_service(s.status_bar, "the frame service FrameServices::status_bar");
    require_service(s.feature_manager_panel, "the frame service FrameServices::feature_manager_panel");
    require_service(s.property_editor, "the frame service FrameServices::property_editor");
    require_service(s.drawing_properties_pane, "the frame service FrameServices::drawing_properties_pane");
    require_service(s.has_edit_target, "the frame service FrameServices::has_edit_target");
    require_service(s.drawing_canvas, "the frame service FrameServices::drawing_canvas");
    require_service(s.explorer_panel, "the frame service FrameServices::explorer_panel");
    require_service(s.whats_wrong_window, "the frame service FrameServices::whats_wrong_window");
    require_service(s.handle_undo_redo_keys, "the frame service FrameServices::handle_undo_redo_keys");
    require_service(s.new_document_window_open, "the frame service FrameServices::new_document_window_open");
    require_service(s.open_new_document_window, "the frame service FrameServices::open_new_document_window");
    require_service(s.cancel_active_command, "the frame service FrameServices::cancel_active_command");
    require_service(s.normal_to_selection, "the frame service FrameServices::normal_to_selection");
    require_service(s.enter_pressed, "the frame service FrameServices::enter_pressed");
    require_service(s.windows_and_dialogs, "the frame service FrameServices::windows_and_dialogs");
    require_service(s.refresh_assembly, "the frame service FrameServices::refresh_assembly");
    require_service(s.autosave_tick, "the frame service FrameServices::autosave_tick");
}

CadApp cad_app_new(AppState state, CreationContext& context) {
    install_wing_services();
    if (!context.gpu) {
        fatal("the application requires the window shell to run with the GPU renderer backend");
    }
    UiContext& ui = context.ui;

    // The theme's style and the fonts of the whole interface.
    apply_fonts_and_style(state.theme == ThemeMode::dark, ui);

    // Rebuild results ask the window to repaint; later tabs get the same target when they become
    // active.
    attach_repaint_context(state.repaint_context, state.active_session(), std::make_shared<GuiRepaintTarget>(ui));

    install_atlas_loader(ui);

    // File dialogs are owned by the main window from here on.
    platform::set_dialog_parent_window(native_window_id(static_cast<GLFWwindow*>(context.native_window)));

    if (auto installed = install_viewport_renderer(*context.gpu); !installed) {
        // The window still works; the 3D view shows its background only.
        log_target("ui")->error("viewport renderer unavailable error={}", installed.error());
    }

    // Autosave backups left by an earlier run are offered for recovery; what its killed writes
    // left half-written is cleared away first.
    (void)sweep_autosave_temporaries(state.autosave_dir);
    queue_recovery_candidates(state.recovery_candidate(), state.recovery_queue(), state.autosave_dir,
                              state.recent_files().paths);
    publish_protected_backups(state);

    // Error and warning texts name features, sketches and dimensions by their current names.
    state.hooks.selection_summary = [](const Document& part, std::string_view text) {
        return replace_id_tokens(part, text);
    };

    // Zoom to Fit (F, the toolbar, the first rebuild of an opened part) and Normal To (Space).
    state.hooks.fit_view_to_model = fit_view_to_model;

    CadApp app;
    app.state = std::move(state);
    app.services.top_menu_panel = [](UiContext& ctx, AppState& st, PanelLayout& layout) {
        top_menu_panel(ctx, st, layout);
    };
    app.services.command_manager_bar = command_manager_bar;
    // One tab per open document, shown from the second one on.
    app.services.document_tab_strip = [](UiContext& ctx, AppState& st, PanelLayout& layout) {
        document_tab_strip(ctx, st, layout);
    };
    app.services.handle_undo_redo_keys = handle_undo_redo_keys;
    // The chrome's windows and the New Document window's key (Ctrl+N).
    app.services.windows_and_dialogs = windows_and_dialogs;
    app.services.new_document_window_open = new_document_window_open;
    app.services.open_new_document_window = open_new_document_window;
    // The status bar and its What's Wrong window.
    app.services.status_bar = status_bar_panel;
    app.services.whats_wrong_window = whats_wrong_window;
    // The prompts that guard unsaved work, crash recovery and autosave.
    app.services.can_close_window = can_close_window;
    app.services.save_changes_before_closing_dialog = save_changes_before_closing_dialog;
    app.services.crash_recovery_dialog = crash_recovery_dialog;
    app.services.unsaved_changes_dialog = unsaved_changes_dialog;
    app.services.save_part_changes_dialog = [](AppState& s, UiContext& ctx) {
        save_part_changes_dialog(s, ctx);
        apply_save_part_changes_answer(s);
    };
    app.services.file_changed_dialog = file_changed_dialog;
    app.state.hooks.overlays.command_icon_square = command_icon_square;
    app.services.autosave_tick = autosave_tick;
    // The models behind the active assembly, refreshed when it changed.
    app.services.refresh_assembly = refresh_assembly;
    app.services.cancel_active_command = cancel_active_command;
    app.services.normal_to_selection = [](ViewContext s) { normal_to_selection(s); };
    // The left panel: the feature tree, or the page of what is edited, and Enter-to-accept.
    install_feature_tree_services(app.services);
    // The right panel: the Properties panel of the selection, or of the drawing in drawing mode.
    app.services.property_editor = properties_side_panel;
    app.services.drawing_properties_pane = drawing_properties_area;
    // The central panel in drawing mode.
    app.services.drawing_canvas = drawing_mode_frame;
    install_sketch_entry_hooks(app.state);
    install_feature_page_hooks(app.state);
    install_component_gizmo_hooks(app.state);
    install_quick_mate_hooks(app.state);
    install_profile_command_hooks(app.state);
    // The explorer over the right edge of the central area.
    app.services.explorer_panel = [](UiContext& ctx, AppState& st, const ViewportResponse& response) {
        explorer_panel(ctx, st, response.rect);
    };
    // A service or hook this start-up forgot stops a debug build and the tests here.
    require_frame_services(app.services);
    require_installed_hooks(app.state.hooks, app.state.edit_hooks);
    return app;
}

WindowOptions main_window_options() {
    WindowOptions options;
    options.title = "Korvex CAD";
    options.width = 1440;
    options.height = 900;
    options.app_id = "cad";
    options.samples = 4;
    options.depth_bits = 32;
    return options;
}

std::expected<void, std::string> run_main_window(AppState state, const WindowOptions& options) {
    return run_window_with(
        options,
        [&](CreationContext& context) { return std::optional<CadApp>(cad_app_new(std::move(state), context)); },
        [](WindowShell&, CadApp&) {});
}

std::expected<void, std::string> run_window_with(const WindowOptions& options,
                                                 const std::function<std::optional<CadApp>(CreationContext&)>& build,
                                                 const std::function<void(WindowShell&, CadApp&)>& attach) {
    auto opened = WindowShell::open(options);
    if (!opened) return std::unexpected(opened.error());
    std::unique_ptr<WindowShell> shell = std::move(*opened);
    {
        CreationContext context{shell->ui(), &shell->gpu(), shell->native(), nullptr};
        std::optional<CadApp> app = build(context);
        if (!app) return {};
        // The sheet-metal checks read the active part's rebuild results; the state keeps its
        // address from here until the window closes.
        const SheetCheckServicesScope sheet_checks(app->state.active_session());
        attach(*shell, *app);
        ShellWindowControl control(*shell);
        shell->run([&](UiContext& ui) { cad_app_update(*app, ui, control); });
        shell->set_raw_input_hook({});
        // The application, its workers and their repaint targets go before the window does.
    }
    platform::set_dialog_parent_window(std::nullopt);
    return {};
}

}  // namespace cad::ui
