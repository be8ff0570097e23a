#pragma once
// An assembly's last mate solve as the status bar names the model's state.

#include "assembly/solve_driver.h"
#include "ui/shell/core/model_status.h"

namespace cad {

// Nothing solvable reads as idle, as a solve never run does.
DocumentStatusValue assembly_solve_status(const AssemblySolveOutcome& outcome);

}  // namespace cad
