#include "ui/cad_app.h"

#include <utility>

#include "cad_core/fatal.h"
#include "cad_core/log.h"
#include "ui/command_manager.h"
#include "ui/document_tabs.h"
#include "ui/font_setup.h"
#include "ui/frame_update.h"
#include "ui/normal_to.h"
#include "ui/requests.h"
#include "ui/symbol_assets.h"
#include "ui/zoom_fit.h"
#include "viewport/renderer.h"

namespace cad::ui {

CadApp cad_app_new(AppState state, CreationContext& context) {
    if (!context.gpu) {
        fatal("the application requires the window shell to run with the GPU renderer backend");
    }
    UiContext& ui = context.ui;

    // The theme's style and the fonts of the whole interface.
    ui.set_dark_mode(state.theme == ThemeMode::dark);
    install_fonts(ui);

    // Rebuild results ask the window to repaint; later tabs get the same target when they become
    // active.
    attach_repaint_context(state, std::make_shared<GuiRepaintTarget>(ui));

    install_atlas_loader(ui);

    if (auto installed = install_viewport_renderer(*context.gpu); !installed) {
        // The window still works; the 3D view shows its background only.
        log_target("ui")->error("viewport renderer unavailable error={}", installed.error());
    }

    // Autosave backups left by an earlier run are offered for recovery.
    queue_recovery_candidates(state, {});

    // Zoom to Fit (F, the toolbar, the first rebuild of an opened part) and Normal To (Space).
    state.hooks.fit_view_to_model = fit_view_to_model;

    CadApp app;
    app.state = std::move(state);
    app.services.command_manager_bar = command_manager_bar;
    app.services.normal_to_selection = [](AppState& s) { normal_to_selection(s); };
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
    auto opened = WindowShell::open(options);
    if (!opened) return std::unexpected(opened.error());
    std::unique_ptr<WindowShell> shell = std::move(*opened);
    {
        CreationContext context{shell->ui(), &shell->gpu(), shell->native(), nullptr};
        CadApp app = cad_app_new(std::move(state), context);
        ShellWindowControl control(*shell);
        shell->run([&](UiContext& ui) { cad_app_update(app, ui, control); });
        // The application, its workers and their repaint targets go before the window does.
    }
    return {};
}

}  // namespace cad::ui
