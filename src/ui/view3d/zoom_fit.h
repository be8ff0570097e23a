#pragma once
// Zoom to Fit of the part, sketch and 3D-sketch modes, and the level-of-detail decision that
// turns the view's zoom into tessellation tolerances.
//
// The fit gathers what the view shows (visible rebuilt bodies, the sketches that count, the
// feature preview) into one box and hands it to the camera; nothing to fit leaves the camera
// alone. Both run on the user-interface thread over the active session.

#include <optional>
#include <span>
#include <vector>

#include "cad_core/vec.h"
#include "geometry/kernel_values.h"
#include "sketch/sketch.h"

namespace cad::ui {

struct AppState;

// An axis-aligned box that starts empty (minimum +infinity, maximum -infinity); a NaN never
// replaces a bound.
struct FitBox {
    Vec3 min{INFINITY, INFINITY, INFINITY};
    Vec3 max{-INFINITY, -INFINITY, -INFINITY};
    void add(const Vec3& p);
    // Widens over the mesh's positions whose three coordinates are finite.
    void add_positions(std::span<const Vec3f> positions);
    // Minimum not above maximum on all three axes (a flat box counts).
    [[nodiscard]] bool valid() const;
};

// The box of what the view shows now, as the fit frames it.
FitBox visible_model_box(const AppState& app);
// Frames the visible model with the view's aspect ratio; the camera stays when there is nothing.
void fit_view_to_model(AppState& app);

// Frames one sketch's own geometry with the view's aspect ratio, the camera's direction kept: how
// a sketch opens, wherever the view was. The camera stays for a sketch without geometry (a new
// one holds only its origin).
void fit_view_to_sketch(DocumentSession& session, const SketchId& sketch, double aspect);
// Frames the sketch again when part of it lies outside the view (a dimension grew it past the
// edge, or moved it off); a sketch in view leaves the camera alone.
void keep_sketch_in_view(DocumentSession& session, const SketchId& sketch, double aspect);

// The level of detail for a view `viewport_height` points high: stores the pixels per unit and
// both deflections, and asks the worker for a new tessellation of the final body when the mesh
// shown was made at less than half or at least twice the wanted face deflection, provided no
// background job of the tab is in flight or pending. True when a request was sent.
bool request_lod_retessellation(DocumentSession& session, double viewport_height);

}  // namespace cad::ui
