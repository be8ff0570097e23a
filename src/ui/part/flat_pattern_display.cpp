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

double sanitised_thickness(const DocumentSession& state) {
    const double t = state.part.sheet_params ? state.part.sheet_params->thickness_mm : 0.0;
    return std::isfinite(t) && t > 0 ? t : 0.0;
}

}  // namespace

std::span<const double> bend_line_pattern() {
    // The pen a drawing prints the "BEND" layer with, so the 3D view and the sheet dash alike.
    const std::optional<LayerPen> pen = layer_pen("BEND");
    return pen ? line_type_dash_pattern(pen->line_type) : std::span<const double>{};
}

bool flattening_precondition(ConstPartContext state) {
    return state.session.editor_mode == EditorMode::Part && !state.session.part.sheet_bodies.empty() &&
           !state.session.rebuild_result().bodies.empty() && !state.session.rebuild_pending &&
           !state.session.rebuild_generations.outstanding() && state.session.rebuild_errors.empty() &&
           state.session.rebuild_messages.empty() && !part_live_tab(state.session.wings).command() &&
           !part_live_tab(state.session.wings).draft() && !part_live_tab(state.session.wings).open_edit();
}

std::expected<FlatPattern, CadError> unfold_last_rebuild(const DocumentSession& state) {
    return flatten_single_body(state.part, state.rebuild_result().feature_results, rebuild_plane_resolution(state));
}

std::expected<FlatPattern, CadError> build_flat_pattern(ConstPartContext state) {
    if (!flattening_precondition(state)) return std::unexpected(CadError::other(std::string(kFlatteningRefusal)));
    return unfold_last_rebuild(state.session);
}

void build_flat_pattern_display(PartContext state) {
    FlatPatternDisplay& display = state.session.flat_pattern;
    display.generation = state.session.rebuild_generations.applied;
    if (flattening_precondition(state)) ++display.unfolds;
    const auto pattern = build_flat_pattern(state);
    auto mesh = pattern ? flat_pattern_display_mesh(*pattern, sanitised_thickness(state.session), bend_line_pattern())
                        : std::expected<BodyMesh, CadError>(std::unexpected(pattern.error()));
    if (!mesh) {
        state.status_text = "Flat pattern: " + mesh.error().to_string();
        display.shown = false;
        display.mesh.reset();
        return;
    }
    display.mesh = std::make_shared<const BodyMesh>(std::move(*mesh));
}

void toggle_flat_pattern(PartContext state) {
    if (!flattening_precondition(state)) return;
    FlatPatternDisplay& display = state.session.flat_pattern;
    display.shown = !display.shown;
    if (!display.shown) {
        display.mesh.reset();
        return;
    }
    build_flat_pattern_display(state);
    if (display.shown) {
        state.part_mode.panel_edit.edge_flange_waiting = false;
        state.part_mode.panel_edit.pending_sheet_metal.reset();
    }
}

void drop_flat_pattern_display(DocumentSession& state) { state.flat_pattern.mesh.reset(); }

void refresh_flat_pattern_display(PartContext state) {
    FlatPatternDisplay& display = state.session.flat_pattern;
    if (!display.shown || display.generation == state.session.rebuild_generations.applied) return;
    // A rebuild still to come decides; one that left the part unready for an unfold (errors, an
    // open page, another mode) turns the view off instead of showing the folded part under it.
    if (state.session.rebuild_pending || state.session.rebuild_generations.outstanding()) return;
    if (!flattening_precondition(state)) {
        display.shown = false;
        display.mesh.reset();
        return;
    }
    build_flat_pattern_display(state);
}

}  // namespace cad::ui
