#pragma once
// How the rest of the program has a sketch solved: choose the driving relations, solve, write the
// geometry back unless the relations cannot all hold, record the outcome in the sketch and
// refresh the values of driven dimensions.

#include <expected>
#include <vector>

#include "cad_core/error.h"

#include "sketch/sketch.h"
#include "sketch/solver.h"

namespace cad::sketch {

// The relations that take part in a solve: all but the driven (reference) dimensions, which
// report what the geometry measures and never hold it. Borrows the sketch's map when nothing
// is driven.
class DrivingRelations {
public:
    explicit DrivingRelations(const Sketch& sketch) {
        if (sketch.driven.empty()) {
            map_ = &sketch.constraints;
            return;
        }
        for (const auto& [id, c] : sketch.constraints)
            if (!sketch.driven.contains(id)) filtered_.emplace(id, c);
        map_ = &filtered_;
    }
    DrivingRelations(const DrivingRelations&) = delete;  // map_ may point into this object
    DrivingRelations& operator=(const DrivingRelations&) = delete;
    const ConstraintMap& map() const { return *map_; }

private:
    ConstraintMap filtered_;
    const ConstraintMap* map_ = nullptr;
};

// The preference of a full solve: which entities should move first and how.
struct SolveScope {
    std::vector<SketchEntityId> primary;
    std::vector<SketchEntityId> companions;
    std::vector<SketchEntityId> reshapable;
    std::vector<SketchEntityId> reorientable;
    friend bool operator==(const SolveScope&, const SolveScope&) = default;
};

// The plain solve after an edit, from the current geometry.
SolveReport solve_sketch_after_edit(Sketch& sketch);
// The same with a weak pull of one point towards a target, while the user drags.
SolveReport solve_sketch_preview(Sketch& sketch, const DragTarget& drag);
// The full solve that changes as little as possible, where the scope points.
SolveReport run_sketch_solve(Sketch& sketch, const SolveScope& scope);
// The full solve after relations or dimensions were added or edited.
SolveReport solve_sketch_for_ids(Sketch& sketch, const std::vector<ConstraintId>& ids);
// Gives a driving dimension a typed value and solves for it. The value stays set even when the
// solve ends Inconsistent (the geometry then stays as it was); errors change nothing.
std::expected<SolveReport, CadError> set_dimension_value(Sketch& sketch, const ConstraintId& id, double value);
// Records the verdict for the current geometry without moving anything.
void refresh_solve_state(Sketch& sketch);

SolveScope collect_solve_scope(const Sketch& sketch, const std::vector<ConstraintId>& ids);
void add_relation_to_scope(SolveScope& scope, const Constraint& relation);
// Stores the report's verdict in the sketch and re-measures its driven dimensions.
void write_solution_back(Sketch& sketch, const SolveReport& report);

}  // namespace cad::sketch

namespace cad::sketch {

// The number of independent equations the driving relations give at the current geometry. A
// relation added to a sketch adds freedom-taking information exactly when it raises this count,
// whatever redundancy the sketch already carried.
std::size_t driving_relation_rank(const Sketch& sketch);

}  // namespace cad::sketch
