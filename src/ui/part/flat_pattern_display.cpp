/*
 * Keeps an unfolded mesh of the sheet body in step with the applied rebuilds. The shared state is
 * the session's flat_pattern: whether it is shown, the mesh, and the generation it was built for.
 * The toggle and the per-frame refresh both go through build_flat_pattern_display, which unfolds,
 * meshes and stores the result, or switches the display off on failure. Dropping the mesh leaves
 * the other fields alone, so the refresh builds again once a different generation is applied and
 * nothing is outstanding.
 */
#include "ui/part/flat_pattern_display.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "drawing/drawing_pens.h"
#include "sheet_metal/flat_pattern_entry.h"
#include "sheet_metal/flat_pattern_outputs.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/state/part_context.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"
#include "ui/view3d/plane_drag.h"

namespace cad::ui {

namespace {

// Missing sheet parameters and a NaN, infinite or negative thickness all become 0, so the mesh
// builder receives a finite value that is not negative.
double sanitised_thickness(const DocumentSession& session) {
    const double t = session.part.sheet_params ? session.part.sheet_params->thickness_mm : 0.0;
    return std::isfinite(t) && t > 0 ? t : 0.0;
}

}  // namespace

std::span<const double> bend_line_pattern() {
    // The pen a drawing prints the "BEND" layer with, so the 3D view and the sheet dash alike.
    const std::optional<LayerPen> pen = layer_pen("BEND");
    return pen ? line_type_dash_pattern(pen->line_type) : std::span<const double>{};
}

bool flattening_precondition(ConstPartContext context) {
    return context.session.editor_mode == EditorMode::Part && !context.session.part.sheet_bodies.empty() &&
           !context.session.rebuild_result().bodies.empty() && !context.session.rebuild_pending &&
           !context.session.rebuild_generations.outstanding() && context.session.rebuild_errors.empty() &&
           context.session.rebuild_messages.empty() && !part_live_tab(context.session.wings).command() &&
           !part_live_tab(context.session.wings).draft() && !part_live_tab(context.session.wings).open_edit();
}

std::expected<FlatPattern, CadError> unfold_last_rebuild(const DocumentSession& session) {
    return flatten_single_body(session.part, session.rebuild_result().feature_results,
                               rebuild_plane_resolution(session));
}

std::expected<FlatPattern, CadError> build_flat_pattern(ConstPartContext context) {
    if (!flattening_precondition(context)) return std::unexpected(CadError::other(std::string(kFlatteningRefusal)));
    return unfold_last_rebuild(context.session);
}

void build_flat_pattern_display(PartContext context) {
    FlatPatternDisplay& display = context.session.flat_pattern;
    // Stamped before the outcome is known: the refresh compares against it, so one applied rebuild
    // does not trigger a build on each frame.
    display.generation = context.session.rebuild_generations.applied;
    // Counts the attempts that get as far as unfolding, including those that then fail.
    if (flattening_precondition(context)) ++display.unfolds;
    const auto pattern = build_flat_pattern(context);
    // The unfold's error is rewrapped in the mesh's result type, so the single branch below
    // handles a failure of either step.
    auto mesh = pattern ? flat_pattern_display_mesh(*pattern, sanitised_thickness(context.session), bend_line_pattern())
                        : std::expected<BodyMesh, CadError>(std::unexpected(pattern.error()));
    if (!mesh) {
        context.status_text = "Flat pattern: " + mesh.error().to_string();
        display.shown = false;
        display.mesh.reset();
        return;
    }
    // Each build makes a new immutable mesh, so a holder of the previous pointer keeps its data
    // intact.
    display.mesh = std::make_shared<const BodyMesh>(std::move(*mesh));
}

void toggle_flat_pattern(PartContext context) {
    if (!flattening_precondition(context)) return;
    FlatPatternDisplay& display = context.session.flat_pattern;
    // Flipped before the build because a failing build sets it back to false; the second test of
    // shown below relies on that, and leaves pending picks alone after a failure.
    display.shown = !display.shown;
    if (!display.shown) {
        display.mesh.reset();
        return;
    }
    build_flat_pattern_display(context);
    if (display.shown) {
        context.part_mode.panel_edit.edge_flange_waiting = false;
        context.part_mode.panel_edit.pending_sheet_metal.reset();
    }
}

void drop_flat_pattern_display(DocumentSession& session) { session.flat_pattern.mesh.reset(); }

void refresh_flat_pattern_display(PartContext context) {
    FlatPatternDisplay& display = context.session.flat_pattern;
    // With generation 7 on display, this returns while 7 is the applied one and goes on once 8 is.
    if (!display.shown || display.generation == context.session.rebuild_generations.applied) return;
    // A rebuild still to come decides; one that left the part unready for an unfold (errors, an
    // open page, another mode) turns the view off instead of showing the folded part under it.
    if (context.session.rebuild_pending || context.session.rebuild_generations.outstanding()) return;
    if (!flattening_precondition(context)) {
        display.shown = false;
        display.mesh.reset();
        return;
    }
    build_flat_pattern_display(context);
}

}  // namespace cad::ui
