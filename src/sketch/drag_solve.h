#pragma once
// The solve of one frame of a live drag: only the entities coupled to what moves take part, the
// iteration starts from the geometry the last frame left, and the freedom analysis that a plain
// solve runs is left to the release (refresh_solve_state). Pure functions over the sketch.

#include <optional>
#include <vector>

#include "sketch/sketch.h"
#include "sketch/solver.h"

namespace cad::sketch {

struct DragSolveOutcome {
    bool solved = false;     // the relations hold; false leaves the geometry as it was
    bool reached = false;    // the dragged point sits on its target
    std::size_t passes = 0;  // iteration passes of the whole frame
};

// Re-solves the entities coupled to `moving` (and to the dragged point's entity) from their
// current geometry. With a target the dragged point is held on it; when the relations cannot
// let it get there, the geometry is brought back onto the relations from where the pull left
// it, so the point still moves as far as it can. The sketch's solve state is left alone.
DragSolveOutcome solve_sketch_drag(Sketch& sketch, const std::optional<DragTarget>& drag,
                                   const std::vector<SketchEntityId>& moving);

// The entities coupled to `seeds` with the driving relations among them, as a sketch of its own
// (same origin id, nothing driven, no solve state). Its solve and freedom are those of the whole
// sketch restricted to that cluster, since nothing outside it shares a relation with it.
Sketch coupled_sketch(const Sketch& sketch, const std::vector<SketchEntityId>& seeds);

}  // namespace cad::sketch
