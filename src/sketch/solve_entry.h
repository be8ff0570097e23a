#pragma once
// How the rest of the program has a sketch solved: choose the driving relations, solve, write the
// geometry back unless the relations cannot all hold, record the outcome in the sketch and
// refresh the values of driven dimensions.

#include <vector>

#include "sketch/sketch.h"
#include "sketch/solver.h"

namespace cad::sketch {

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
// Records the verdict for the current geometry without moving anything.
void refresh_solve_state(Sketch& sketch);

SolveScope collect_solve_scope(const Sketch& sketch, const std::vector<ConstraintId>& ids);
void add_relation_to_scope(SolveScope& scope, const Constraint& relation);
// Stores the report's verdict in the sketch and re-measures its driven dimensions.
void write_solution_back(Sketch& sketch, const SolveReport& report);

}  // namespace cad::sketch
