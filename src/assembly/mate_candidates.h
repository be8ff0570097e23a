#pragma once
// What mates can attach to in one assembly: per unsuppressed component what its loaded model
// offers (a part's last body, a sub-assembly's published references) with the entities the
// assembly's mates name on it beyond that list, its origin planes and axes, the assembly origin,
// the own components of each flexible sub-assembly, and each pattern instance with the seed's
// entities carried to where it stands. The one builder of the list, for the refresh, the mate
// commands and the drags alike; pure over the loaded models, any thread.

#include <span>
#include <unordered_map>
#include <vector>

#include "assembly/component_models.h"
#include "assembly/loaded_components.h"
#include "assembly/mate_entities.h"
#include "cad_core/ids.h"
#include "document/assembly_doc.h"

namespace cad {

// What mates can attach to, per component, per pattern instance and for the assembly origin.
using MateCandidates = std::unordered_map<ComponentId, std::vector<MateEntityGeometry>>;

// What a loaded model offers one component's mates: `listed` (its model_mate_candidates) with the
// entities that the mates of `assembly` and `also_named` (the sides a mate being edited has
// picked) name on the component and the list lacks: an edge or vertex beyond the listed ones, and
// an entity whose key the edited part no longer gives but whose element still stands where the
// key says (mate_refind.h).
std::vector<MateEntityGeometry> component_model_entities(const AssemblyDoc& assembly,
                                                         std::span<const MateSide> also_named,
                                                         const ComponentId& component, const ComponentModel& model,
                                                         std::vector<MateEntityGeometry> listed);

// The mate entity list of the loaded assembly: the unsuppressed components (each distinct model
// scanned once, then component_model_entities, then the component origin unless the model
// supplies one), the assembly origin under its reserved id, the own components of each flexible,
// unsuppressed sub-assembly (what their models list, then their origin, as the solve registers
// them), and each pattern instance (the seed's entities carried to the instance) under the
// instance's packed id.
MateCandidates build_mate_candidates(const LoadedComponents& loaded, std::span<const MateSide> also_named);

}  // namespace cad
