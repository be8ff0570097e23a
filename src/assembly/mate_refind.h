#pragma once
// Finding a mate's entity again after its part was edited. A mate side holds the key text of its
// entity (mate_entities.h), and the key spells the entity's geometry through a sample point of the
// element: a face's centroid, the first circle centre of a cylindrical face, a circle's centre. An
// edit that leaves the element where it was can still move that point: a plate made thicker moves
// the centroids of its side faces and the upper circle of each hole, though no side face and no
// hole axis moved. So a key the body no longer gives is read back as the geometry it spells, and
// the element of the same family that stands in exactly that place now takes it: the same plane
// facing the same way, the same axis line, the same cylinder with the same radius, the same
// circle centre and plane, the same point. An element that moved (the top face of that thicker
// plate) or went finds nothing, and its mate stays unresolved.
//
// The entity found keeps the key and the geometry the key spells, so a mate that held before the
// edit is solved with the very same numbers (a screw's travel is measured from its axis origin),
// under the label of the element that stands there now. Pure functions; any thread.

#include <optional>
#include <span>
#include <vector>

#include "assembly/mate_entities.h"
#include "document/assembly_doc.h"
#include "geometry/kernel_values.h"

namespace cad {

// The geometry a key spells, with its key and kind and no label; none for a key that names no
// geometry of its own (an origin, a pattern instance's or a sub-assembly's key), one whose family
// disagrees with the reference's kind, or one that does not read back.
std::optional<MateEntityGeometry> mate_entity_of_key(const EntityRef& ref);

// The entity of `ref` as the body described by `topology` holds it now: among the elements of the
// key's family that stand where the key says, the one whose sample point lies nearest to the
// key's, labelled as `listed` labels it (an edge or vertex beyond the listed ones as "Unlisted").
// None when no element stands there.
std::optional<MateEntityGeometry> refound_mate_entity(const TopologyDescription& topology,
                                                      std::span<const MateEntityGeometry> listed, const EntityRef& ref);

// Appends to `listed` the entity found again for each referenced key that it lacks, each key once.
void refound_mate_entities(const TopologyDescription& topology, std::vector<MateEntityGeometry>& listed,
                           std::span<const EntityRef> referenced);

// The element `ref` names in a list that refound_mate_entities completed: for an entry found
// again, the entry of its element as the body keys it now (the earlier entry under the same
// label), which the view's faces and edges and the pick lists know it by; otherwise `ref`.
EntityRef current_entity_ref(std::span<const MateEntityGeometry> listed, const EntityRef& ref);

}  // namespace cad
