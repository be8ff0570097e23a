#pragma once
// The mass properties of a whole assembly for the Measure panel: every body of every placed,
// unsuppressed component, at each of its placements (its own and those of the component
// patterns it seeds), weighed with its material and combined. Reads the tab's component model
// cache; changes nothing. UI thread (the kernel is asked for each body's measurement).

#include <cstdint>

#include "ui/state/assembly_context.h"
#include "ui/view3d/core/measure_state.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// The report of the Measure panel in assembly mode: the five mass rows and the centre of mass
// with the message "Whole assembly: {n component(s)}[; {m component(s)} not counted (not
// rebuilt)][; sub-assembly parts at the default material]"; or only a message: "Nothing to
// measure yet: the components are still rebuilding or failed to load.", "Nothing to measure
// yet. Insert a component with a solid body.", "Mass properties unavailable: {}".
MeasureReport assembly_mass_report(const DocumentSession& session, GeometryKernel& kernel);

// What assembly_mass_report depends on, for the panel's recomputation: the components
// (identifier, path, placement, suppression, configuration), the pattern placements and the
// loaded models with their bodies' shapes.
std::uint64_t assembly_mass_input_hash(const DocumentSession& session);

}  // namespace cad::ui
