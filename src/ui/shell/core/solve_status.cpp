/*
 * Maps the outcome of an assembly's mate solve onto the status values sketches also use, so
 * model_status_text words both alike.
 */
#include "ui/shell/core/solve_status.h"

#include <type_traits>
#include <variant>

namespace cad {

DocumentStatusValue assembly_solve_status(const AssemblySolveOutcome& outcome) {
    using S = DocumentStatus;
    return std::visit(
        [](const auto& solved) -> DocumentStatusValue {
            using O = std::decay_t<decltype(solved)>;
            if constexpr (std::is_same_v<O, solve_outcome::NothingSolvable>) {
                return {S::SolverIdle};
            } else if constexpr (std::is_same_v<O, solve_outcome::UnderConstrained>) {
                // The remaining freedom becomes the number shown: 3 gives "Under-constrained (3
                // DOF)".
                return {S::UnderConstrained, solved.remaining_dof};
            } else if constexpr (std::is_same_v<O, solve_outcome::FullyConstrained>) {
                return {S::FullyConstrained};
            } else {
                // An outcome type added to the variant fails to compile here until it is given a
                // status.
                static_assert(std::is_same_v<O, solve_outcome::Inconsistent>);
                return {S::Inconsistent};
            }
        },
        outcome);
}

}  // namespace cad
