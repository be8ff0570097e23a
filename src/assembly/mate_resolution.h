#pragma once
// Turns the document's mates into the mate solver's relations: each active mate finds its
// entities among those registered for its components (by kind and key text), picks the relation
// kind or kinds from its kind, the entities' kinds and its alignment, converts degrees to
// radians, captures the references of coupled mates that carry none, and registers the relations.
// A mate registers all of its relations or none; one that registers none is recorded as
// unresolved. Also the contact sense a new tangent mate starts from.
// Pure apart from the solver and the output lists it fills; any thread.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "assembly/assembly_solver.h"
#include "assembly/mate_entities.h"
#include "document/assembly_doc.h"

namespace cad {

struct MateResolutionOutput {
    std::map<MateId, std::string> relation_names;                   // every registered relation -> its mate's name
    std::vector<std::pair<MateId, std::string>> limited_relations;  // distance and angle limits
    std::vector<std::string> unresolved_names;
    std::vector<MateId> unresolved_ids;
};

// Every relation of one document mate is registered in the solver's group of that mate's id.
void resolve_mates(solver::AssemblySolver& solver, std::span<const MateDef> mates, std::span<const SolverPart> parts,
                   const std::map<ComponentId, ids::ComponentId>& component_ids,
                   const std::map<ids::ComponentId, std::vector<EntityHandle>>& entity_handles,
                   MateResolutionOutput& output);

// Which alignment describes the contact two posed entities are in now: `Aligned` for outside
// contact (or a cylinder on the side a plane's normal points to), `AntiAligned` otherwise; none
// unless at least one side has a cylinder and the other a cylinder or a plane.
std::optional<MateAlignment> tangent_contact_sense(const MateEntityGeometry& a, const Transform& placement_a,
                                                   const MateEntityGeometry& b, const Transform& placement_b);

}  // namespace cad
