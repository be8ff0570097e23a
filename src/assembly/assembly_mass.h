#pragma once
// The mass of a whole assembly: every body of every placed, unsuppressed component, at each of
// its placements (its own and those of the component patterns it seeds), weighed with its
// material and combined. A model's bodies are measured once however many components use it.
// Reads the loaded models; the kernel is asked for each body's measurement. Changes nothing.

#include <optional>
#include <string>

#include "assembly/loaded_components.h"
#include "document/mass_report.h"

namespace cad {

class GeometryKernel;

// The combined figures, when there are any, and the line that goes with them: "Whole assembly:
// {n component(s)}[; {m component(s)} not counted (not rebuilt)][; sub-assembly parts at the
// default material]"; with no figures: "Nothing to measure yet: the components are still
// rebuilding or failed to load.", "Nothing to measure yet. Insert a component with a solid
// body." or "Mass properties unavailable: {}".
struct AssemblyMass {
    std::optional<MassReport> mass;
    std::string message;
};
AssemblyMass assembly_mass(const LoadedComponents& loaded, GeometryKernel& kernel);

}  // namespace cad
