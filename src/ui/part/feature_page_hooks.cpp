#include "ui/part/feature_page_hooks.h"

#include "ui/part/create_page.h"
#include "ui/part/feature_edit.h"
#include "ui/part/feature_page.h"
#include "ui/part/hole_wizard.h"
#include "ui/part/plane_pages.h"
#include "ui/part/pm_command.h"
#include "ui/part/pm_reference.h"
#include "ui/part/revolve_pages.h"
#include "ui/state/app_state.h"
#include "ui/state/edit_target.h"

namespace cad::ui {

namespace {

void page_body(UiContext& ctx, AppState& app, const EditTarget& target) {
    using K = EditTargetKind;
    switch (target.kind) {
        case K::FeaturePage: feature_pm_page_b(ctx, app); return;
        case K::FeatureEdit: feature_pm_page(ctx, app, FeatureId(target.id)); return;
        case K::ExtrudePlanePick: sketch_plane_section(ctx, app, target.byte != 0); return;
        case K::BaseFlangePlanePick: sketch_plane_page(ctx, app); return;
        case K::SketchPlanePick: sketch_plane_section_b(ctx, app); return;
        case K::CommandPage:
            // Between two syncs, so that the preview and the re-check follow the page every frame.
            show_pm_command_page(ctx, PartContext{app});
            return;
        case K::HoleFacePick: hole_face_selection_page(ctx, PartContext{app}); return;
        case K::HolePositionSketch: hole_positions_page(ctx, app, SketchId(target.id)); return;
        case K::ProjectGeometry:
        case K::EdgeFlangePick:
        case K::SheetMetalPick: return;
        case K::RevolvePlanePick: new_sketch_plane_page(ctx, app); return;
    }
}

}  // namespace

void install_feature_page_hooks(AppState& app) {
    EditTargetHooks& hooks = app.edit_hooks;
    hooks.page_body = page_body;
    hooks.edit_feature = [](AppState& s, const FeatureId& feature) {
        return edit_feature_from_tree(PartContext{s}, feature);
    };
    // A selected feature keeps the tree in place until the tree holds on to a row whose menu,
    // rename or drag is under way; its page opens by Edit Feature or a double click.
    hooks.feature_pages = false;
    app.hooks.overlays.reference_geometry_preview = [](ConstPartContext s) { return reference_geometry_preview(s); };
}

}  // namespace cad::ui
