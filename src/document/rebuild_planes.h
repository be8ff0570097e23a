#pragma once
// Services of the rebuild that need a sketch's plane or links to the model.

#include <map>
#include <span>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"

namespace cad {

// For each of `ids` in order whose sketch exists: the ids its plane rests on, then the owners
// of its projected sources and of its vertex links (ascending entity id). Repeats stay.
void sketch_dependency_ids(const std::map<SketchId, SketchNode>& sketches, std::span<const SketchId> ids,
                           std::vector<FeatureId>& out);

}  // namespace cad
