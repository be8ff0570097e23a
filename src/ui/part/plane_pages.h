#pragma once
// The pages the left panel shows while a command waits for a plane: Boss-Extrude and
// Cut-Extrude, Base Flange, and a new sketch. Each offers the standard planes (and, for the
// features, the unused sketches; for the extrudes, the reference planes); a click makes that
// item the whole selection and lets the profile command go on as if it had been picked in the
// graphics area. UI thread only; no state between frames.

#include <string>
#include <vector>

#include "cad_core/ids.h"

namespace cad {
struct Document;
}

namespace cad::ui {

struct AppState;
class UiContext;

// The Boss-Extrude (cut false) or Cut-Extrude (cut true) plane page.
void sketch_plane_section(UiContext& ctx, AppState& app, bool cut);
// The Base Flange plane page.
void sketch_plane_page(UiContext& ctx, AppState& app);
// The new-sketch plane page.
void sketch_plane_section_b(UiContext& ctx, AppState& app);

// The sketches a feature may be made from: no feature uses them, in sketch-id order.
std::vector<SketchId> offerable_profile_sketches(const Document& part);
// The reference planes that are not suppressed, in history order.
std::vector<FeatureId> offerable_reference_planes(const Document& part);

}  // namespace cad::ui
