#pragma once
// The two sides of a mate, looked up on the loaded assembly: whether a side's entity is still
// offered, where its component stands, where its entity lies and how it is labelled, the entity
// and the placement it stands at, the sense the two sides have now, the references gear, hinge,
// rack-and-pinion and screw mates measure their motion from, and a Distance that cannot hold
// between faces that are not parallel. A side names a component of the assembly, an own
// component of a flexible sub-assembly, or the assembly origin. Pure over the loaded models; any
// thread.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assembly/loaded_components.h"
#include "assembly/mate_candidates.h"
#include "assembly/mate_entities.h"
#include "assembly/mate_rules.h"
#include "document/assembly_doc.h"
#include "geometry/kernel_values.h"

namespace cad {

// The loaded assembly a side is looked up in, with the sides a mate being edited has picked:
// what those name may lie beyond what a model lists (component_model_entities).
struct MateSideModels {
    LoadedComponents loaded;
    std::vector<MateSide> also_named;
};

// The mate entities the component's model offers its mates (component_model_entities), in its
// frame; empty while its model is not loaded.
std::vector<MateEntityGeometry> component_mate_entities(const MateSideModels& models,
                                                        const ComponentInstance& component);

// Whether the component (an own component of a flexible sub-assembly, or the assembly origin)
// still offers the entity: its origin planes and axes, or what its model lists.
bool mate_side_resolves(const MateSideModels& models, const std::optional<ComponentId>& component,
                        const EntityRef& entity);

// Where a mate side's component stands: its placement, or for an own component of a flexible
// sub-assembly where the last solve left it inside; none for a component that is not there.
std::optional<Transform> mate_side_pose(const LoadedComponents& loaded, const ComponentId& id);

// B's pose relative to A's: rotation conj(qA) qB, translation tB - tA turned back by A.
Transform relative_pose(const Transform& a, const Transform& b);

// Where a mate side's entity lies on its component, in the component's frame: the point of a
// plane or an axis; none when the component does not offer it.
std::optional<Vec3> mate_side_entity_origin(const MateSideModels& models, const MateSide& side);

// The motion references a mate being edited already holds; a new mate holds none.
struct CapturedMotion {
    std::optional<GearReference> gear;
    std::optional<HingeReference> hinge;
    std::optional<RackPinionReference> rack_pinion;
    std::optional<ScrewReference> screw;
};
// The states gear, hinge, screw and rack-and-pinion mates measure their motion from: the
// components' poses now (and for a screw or a rack the place of B's reference in the world),
// unless `captured` already holds the state of the mate being edited.
void capture_motion_reference(const MateSideModels& models, MateDef& mate, const CapturedMotion& captured);

// "{component} · {entity}": the origin's own names, else the label the component's entity list
// gives it, else its key; an own component of a flexible sub-assembly is named
// "{sub-assembly} / {inner}", the assembly origin "Assembly Origin".
std::string mate_entity_label(const MateSideModels& models, const ComponentId& component, const EntityRef& entity);

// A mate side's entity and the placement it stands at: from `listed` (the refresh's candidates,
// pattern instances included), the origins, or an own component of a flexible sub-assembly;
// none when it does not resolve.
std::optional<std::pair<MateEntityGeometry, Transform>> posed_mate_side(const MateSideModels& models,
                                                                        const MateCandidates& listed,
                                                                        const MateSide& side);

// The sense the two sides have at the components' current placements; a tangent pair the side
// of the contact they are in.
MateSense mate_sides_sense(const MateSideModels& models, const MateCandidates& listed, const MateKind& kind,
                           const MateSide& a, const MateSide& b);

// A side that the solve never moves: the assembly origin, or a grounded component.
bool mate_side_holds_still(const AssemblyDoc& assembly, const ComponentId& id);

// Why a Distance named `name`, left to the closest sense, cannot hold between planes `a` and `b`
// that are not parallel: no distance between them is measured ("Distance1 (plate · Plane 2 ↔
// pin · Plane 5) cannot hold: its faces stand at 90° to each other, ..."). None when they are
// parallel, are no planes, or a side does not resolve.
std::optional<std::string> unparallel_distance_refusal(const MateSideModels& models, const MateCandidates& listed,
                                                       const std::string& name, const MateSide& a, const MateSide& b);

}  // namespace cad
