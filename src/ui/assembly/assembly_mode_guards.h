#pragma once
// Small operations of the application state that behave differently while an assembly is shown,
// kept beside the component commands: the sketch dimension edit refused in an assembly, whether
// a sketch is drawn, setting the section view in one step, and where the selected component
// sits. The viewport, the dimension editor and the section controls call them on the
// user-interface thread.

#include <cstdint>
#include <optional>
#include <string>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "ui/state/app_state.h"

namespace cad::ui {

// In an assembly: "Dimension input is unavailable in an assembly" and false. Elsewhere the
// dimension edit itself and its answer.
bool guard_dimension_input(AppState& state, const SketchId& sketch, const ConstraintId& dimension,
                           const std::string& text);
// The sketch being edited is always drawn; otherwise a sketch is drawn by its own flag while
// sketches are shown. False for a sketch the part does not have.
bool sketch_shown(const AppState& state, const SketchId& sketch);
// Turns the section view on at that plane (0 XY, 1 YZ, 2 XZ) and offset in millimetres, dropping
// the clipped results of the previous one.
void set_section_plane(DocumentSession& state, RefPlane plane, double offset_mm);
// The translation of the selected component's placement; none without a selected component that
// still exists.
std::optional<Vec3> selected_component_origin(const DocumentSession& state);

}  // namespace cad::ui
