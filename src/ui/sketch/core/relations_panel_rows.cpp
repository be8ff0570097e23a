/*
 * Serves the relation rows from a cache that the caller owns. A call whose inputs equal the stored
 * key returns the kept rows; any other call rebuilds them and then stores the new key. The
 * proposal title is plain formatting and doesn't touch the cache.
 */
#include "ui/sketch/core/relations_panel_rows.h"

#include <fmt/format.h>

namespace cad::ui {

namespace {

// Whether the cached rows were built from exactly these inputs; compares without copying.
bool key_matches(const RelationRowsKey& key, const sketch::Sketch& sketch, const SketchId& id, std::uint64_t revision,
                 const std::vector<SketchEntityId>& selection, const DanglingEntities& dangling) {
    // The id and the revision are compared first, so a recorded edit usually ends the check before
    // the maps are walked.
    return key.sketch == id && key.revision == revision && key.selection == selection && key.dangling == dangling &&
           key.driven == sketch.driven && key.solve_state == sketch.solve_state &&
           key.constraints == sketch.constraints;
}

}  // namespace

const std::vector<RelationRow>& relation_rows(RelationRowsCache& cache, const sketch::Sketch& sketch,
                                              const SketchId& id, std::uint64_t revision,
                                              const std::vector<SketchEntityId>& selection,
                                              const DanglingEntities& dangling, UnitSystem units) {
    if (cache.key && key_matches(*cache.key, sketch, id, revision, selection, dangling)) return cache.rows;
    cache.rows.clear();
    // A relation for which no row can be built is skipped, so there may be fewer rows than listed
    // ids.
    for (const ConstraintId& c : listed_relation_ids(sketch, selection, dangling))
        if (auto row = build_relation_row(sketch, c, dangling, {}, units)) cache.rows.push_back(std::move(*row));
    cache.key =
        RelationRowsKey{id, revision, sketch.constraints, sketch.driven, sketch.solve_state, selection, dangling};
    // The reference points into the cache, and the next call with changed inputs clears and
    // refills those rows.
    return cache.rows;
}

std::string fully_define_proposal_title(const FullyDefinePreview& preview) {
    return fmt::format("Proposed {} additions ({} -> {} degrees of freedom):", preview.proposals.size(),
                       preview.dof_before, preview.dof_after);
}

}  // namespace cad::ui
