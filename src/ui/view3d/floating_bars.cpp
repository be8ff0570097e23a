/*
 * Chooses at most one bar from the application state each frame, draws it, and carries out its
 * button. The choice is made by a function that only reads the state, so drawing and side effects
 * stay in the show function. Blocking dialogs are tested before the editor mode and therefore
 * override every bar. Sketch and part-editing clicks are noted while the overlay draws and acted
 * on after it returns.
 */
#include "ui/view3d/floating_bars.h"

#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"
#include "ui/state/delete_targets.h"
#include "ui/state/tab_in_context.h"
#include "ui/view3d/overlays.h"
#include "ui/view3d/selection_toolbar.h"
#include "ui/view3d/view3d_kept_state.h"
#include "ui/view3d/viewport_mode.h"

namespace cad::ui {

bool floating_bars_blocked(const AppState& s) {
    return s.close_prompt_open || s.save_part_changes_prompt.has_value() || s.new_document_open ||
           s.active_session().combine_split_open || s.active_session().equations_dialog_open ||
           s.command_palette_open || s.active_session().pending_delete().has_value() || s.bar_customiser_open ||
           viewport_mode(EditorMode::Part).window_over_view(s.active_session());
}

FloatingBar floating_bar_for(const AppState& app) {
    if (floating_bars_blocked(app)) return FloatingBar::None;
    const ViewOverlayHooks& hooks = app.hooks.overlays;
    switch (app.active_session().editor_mode) {
        case EditorMode::Assembly:
            // Both hooks must be set before the offer is asked for: the drawing code calls the bar
            // hook without testing it again, and calling an empty function there would throw.
            return hooks.quick_mate_offered && hooks.quick_mate_bar && hooks.quick_mate_offered(app.active_session())
                       ? FloatingBar::QuickMate
                       : FloatingBar::None;
        case EditorMode::Sketch:
        case EditorMode::Sketch3d: return FloatingBar::FinishSketch;
        case EditorMode::Part:
            // Editing in context is tested first, so the exit bar takes the place of the selection
            // toolbar even when a face or edge has just been clicked.
            if (editing_in_context(app.active_session())) return FloatingBar::ExitEditPart;
            return selection_toolbar_shown(app) ? FloatingBar::SelectionToolbar : FloatingBar::None;
        case EditorMode::Drawing: return FloatingBar::None;
    }
    return FloatingBar::None;
}

void finish_sketch(AppState& app) {
    // A set hook takes over the whole exit, and nothing below runs after it. Without one, the mode
    // and the active sketch are changed together, so part mode does not keep a sketch marked
    // active.
    if (app.hooks.overlays.exit_sketch) {
        app.hooks.overlays.exit_sketch(app);
        return;
    }
    app.active_session().editor_mode = EditorMode::Part;
    app.active_session().active_sketch.reset();
}

bool show_floating_bars(UiContext& ctx, AppState& app, const Rect& viewport) {
    Response r;
    switch (floating_bar_for(app)) {
        case FloatingBar::None:
            // A bar asked for by a click the state no longer allows (a page opened, the sketch
            // entered) is withdrawn; a dialog over the window only hides it.
            if (!selection_toolbar_allowed(app)) view3d_live_tab(app).selection_toolbar.reset();
            return false;
        // The toolbar reports its own hover state, so it returns directly instead of going through
        // the shared response at the end.
        case FloatingBar::SelectionToolbar: return show_selection_toolbar(ctx, app, viewport);
        case FloatingBar::QuickMate:
            r = show_floating_overlay(
                ctx, {"##quick_mate_bar", quick_mate_bar_anchor(viewport), {0.5f, 0.0f}}, OverlayFrame::Popup,
                [&](UiContext& c) { app.hooks.overlays.quick_mate_bar(c, AssemblyContext{app}); });
            break;
        case FloatingBar::FinishSketch: {
            bool clicked = false;
            r = show_floating_overlay(ctx, {"##finish_sketch_bar", finish_sketch_bar_anchor(viewport), {1.0f, 0.0f}},
                                      OverlayFrame::Popup, [&](UiContext& c) { clicked = finish_sketch_banner(c); });
            // The callback only records the click. Leaving the sketch changes the editor mode that
            // selected this bar, so it waits until the overlay has finished drawing.
            if (clicked) finish_sketch(app);
            break;
        }
        case FloatingBar::ExitEditPart: {
            const std::optional<InContextPart> edited = in_context_part(app.active_session());
            // The label is copied into a local string that outlives the callback; it is empty when
            // no edited part is found, and the banner is still shown.
            const std::string part = edited ? edited->component_label : std::string();
            bool clicked = false;
            r = show_floating_overlay(ctx, {"##exit_edit_part_bar", finish_sketch_bar_anchor(viewport), {1.0f, 0.0f}},
                                      OverlayFrame::Popup,
                                      [&](UiContext& c) { clicked = exit_edit_part_banner(c, part); });
            if (clicked) dispatch_app_command(app, AppCommand(CommandKind::EditPart));
            break;
        }
    }
    return r.hovered;
}

}  // namespace cad::ui
