#pragma once
// Carries the relations of offset sources over to their offset copies: each relation of a snapshot
// is mapped through the (source, copy) pairs and added only when it already holds on the new
// geometry and the sketch has no equal relation yet. Called by the chain offset (sketch/chains.h)
// after the copies and their own relations are in the sketch.

#include <utility>
#include <vector>

#include "sketch/relation_list.h"
#include "sketch/sketch.h"

namespace cad::sketch {

// `relations` is the snapshot taken before the copies were added; `pairs` are (source, copy), a
// later pair for the same source replacing an earlier one. Returns the added relations with their
// labels in order; adds relations and changes nothing else.
RelationLabels copy_relations_to_offset(Sketch& sketch, const std::vector<Constraint>& relations,
                                        const std::vector<std::pair<SketchEntityId, SketchEntityId>>& pairs);

}  // namespace cad::sketch
