#pragma once
// How many residual rows a solver relation contributes, from its kind and its own data alone
// (never the poses), so row indices can be handed out before anything is evaluated. Always the
// number `evaluate_mate_residual` appends for the same relation.

#include <cstdint>

#include "assembly/solver_model.h"

namespace cad::solver {

std::uint64_t solver_mate_row_count(const SolverMate& mate);

}  // namespace cad::solver
