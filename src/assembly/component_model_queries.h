#pragma once
// Questions put to one loaded component model, answered from the model alone: the mate entities
// one face of a part body offers, a sub-assembly model as the mate solve takes it, where the poses
// a flexible sub-assembly's solve stored move its own components and bodies, and which of its own
// components each exact body copy was placed for. The interface finds the model in the tab's
// cache and hands it here. Pure; nothing is changed.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "assembly/component_models.h"
#include "assembly/mate_entities.h"
#include "assembly/solve_driver.h"
#include "cad_core/ids.h"
#include "cad_core/mat4.h"
#include "document/assembly_doc.h"
#include "geometry/kernel_values.h"

namespace cad {

// A copy of the edge record; none past the end of the list.
std::optional<EdgeInfo> topology_edge(const TopologyDescription& topology, std::uint32_t edge);

// The planes, axes and cylinders one face of a body offers, worked out from that face alone;
// none for a face index past the end or a face naming an edge that does not exist. Its edges'
// lines, circle planes and points are not offered for a face.
std::optional<std::vector<MateEntityGeometry>> single_face_entity_candidates(const TopologyDescription& topology,
                                                                             std::uint32_t face);

// The sub-assembly model as the mate solve of `component` takes it: its own components where its
// document places them, with the entities their models offer, and a copy of its mates. None for
// a part model.
std::optional<FlexibleSubassembly> model_solver_input(const ComponentModel& model, const ComponentInstance& component);

// Where the poses `component` stored for a flexible sub-assembly move its own components, in its
// frame: per inner component with a stored pose, the change from where the model's document
// places it to that pose. Empty for a rigid component and while nothing is stored.
std::map<ComponentId, Matrix4> model_component_corrections(const ComponentModel& model,
                                                           const ComponentInstance& component);
// The same per body mesh key of the model; bodies of components without a stored pose are left out.
std::map<UuidBytes, Matrix4> model_body_corrections(const ComponentModel& model, const ComponentInstance& component);

// The own component of a sub-assembly model that each of its exact body copies
// (`shapes.placed_shapes`, in order) was placed for; none for the copies of a pattern inside it.
// Empty for a part model, and when the copies do not line up with the sub-assembly's document.
std::vector<std::optional<ComponentId>> placed_shape_components(const ComponentModel& model);

}  // namespace cad
