/*
 * Tests the hooks for being empty, without calling them, and passes the name of an empty one to
 * `missing_service`. Should that call return, the remaining hooks are still tested, so one run can
 * report several.
 */
#include "ui/state/installed_hooks.h"

#include <string_view>

#include "ui/state/app_state.h"
#include "ui/state/missing_service.h"

namespace cad::ui {

namespace {

// A template because the hooks have different signatures; all it needs is the test for empty.
template <class Hook>
void require_hook(const Hook& hook, std::string_view name) {
    if (!hook) missing_service(name);
}

}  // namespace

void require_installed_hooks(const AppHooks& hooks, const EditTargetHooks& edit_hooks) {
    require_hook(hooks.fit_view_to_model, "the hook AppHooks::fit_view_to_model");
    require_hook(hooks.selection_summary, "the hook AppHooks::selection_summary");
    require_hook(hooks.command_waiting_for_input, "the hook AppHooks::command_waiting_for_input");
    const ViewOverlayHooks& overlays = hooks.overlays;
    require_hook(overlays.reference_geometry_preview, "the hook ViewOverlayHooks::reference_geometry_preview");
    require_hook(overlays.move_triad, "the hook ViewOverlayHooks::move_triad");
    require_hook(overlays.quick_mate_offered, "the hook ViewOverlayHooks::quick_mate_offered");
    require_hook(overlays.quick_mate_bar, "the hook ViewOverlayHooks::quick_mate_bar");
    require_hook(overlays.exit_sketch, "the hook ViewOverlayHooks::exit_sketch");
    require_hook(overlays.command_icon_square, "the hook ViewOverlayHooks::command_icon_square");
    // Accepting, cancelling and the page's own accept check are overrides a page may add; without
    // one the panel's own steps run.
    const EditTargetHooks& edit = edit_hooks;
    // `feature_pages` is not tested, being a plain flag for which false is a valid setting.
    // `edit_feature_source_sketch` is required even though the tree can open the sketch itself
    // while it is unset.
    require_hook(edit.page_body, "the hook EditTargetHooks::page_body");
    require_hook(edit.edit_feature, "the hook EditTargetHooks::edit_feature");
    require_hook(edit.open_sketch, "the hook EditTargetHooks::open_sketch");
    require_hook(edit.edit_feature_source_sketch, "the hook EditTargetHooks::edit_feature_source_sketch");
}

}  // namespace cad::ui
