#pragma once
// The per-frame row cache of the relations panel, which spares a long list from being rebuilt
// while nothing it shows has changed, and the title of a Fully Define proposal. What the rows
// say is the document module's (document/sketch_relation_rows.h). UI thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "document/rebuild_outcome.h"
#include "document/sketch_relation_rows.h"
#include "sketch/labels.h"
#include "sketch/sketch.h"
#include "ui/sketch/core/sketch_relations_panel_state.h"

namespace cad::ui {

// The rows of this frame, from the cache while their inputs are unchanged (a change of the part's
// unit is an edit of the part, which moves the revision).
const std::vector<RelationRow>& relation_rows(RelationRowsCache& cache, const sketch::Sketch& sketch,
                                              const SketchId& id, std::uint64_t revision,
                                              const std::vector<SketchEntityId>& selection,
                                              const DanglingEntities& dangling, UnitSystem units);

std::string fully_define_proposal_title(const FullyDefinePreview& preview);

}  // namespace cad::ui
