/*
 * Maps each relation to its number of residual rows through one switch on its kind. Angle, angle
 * limits, hinge and slot also read their own data.
 */
#include "assembly/mate_rows.h"

namespace cad::solver {

std::uint64_t solver_mate_row_count(const SolverMate& mate) {
    switch (solver_mate_kind(mate)) {
        case SolverMateKind::PointCoincident:
        case SolverMateKind::Symmetric: return 3;
        case SolverMateKind::Coaxial: return 4;
        case SolverMateKind::CoaxialOriented:
        case SolverMateKind::Screw: return 5;
        case SolverMateKind::Parallel:
        case SolverMateKind::AxisInPlane: return 2;
        case SolverMateKind::Lock: return 6;
        case SolverMateKind::AxisRotationLock:
        case SolverMateKind::Distance:
        case SolverMateKind::DistanceLimits:
        case SolverMateKind::AxisDistance:
        case SolverMateKind::Width:
        case SolverMateKind::Tangent:
        case SolverMateKind::TangentSided:
        case SolverMateKind::Gear:
        case SolverMateKind::RackPinion: return 1;
        // The same predicate decides the row form here, so an angle's count depends on its data
        // and not only on its kind.
        case SolverMateKind::Angle: return uses_three_direction_rows(mate) ? 3 : 1;
        case SolverMateKind::AngleLimits: {
            // The form follows from the two limits alone. It can be NoRows, so a registered
            // relation may take up zero rows.
            const auto& m = std::get<mates::AngleLimits>(mate);
            switch (angle_limits_form(m.min, m.max)) {
                case AngleLimitsForm::SameSense:
                case AngleLimitsForm::OppositeSense: return 3;
                case AngleLimitsForm::NoRows: return 0;
                case AngleLimitsForm::Cosine: return 1;
            }
            return 1;
        }
        case SolverMateKind::Hinge: {
            const auto& m = std::get<mates::Hinge>(mate);
            // One limit is enough for the sixth row, and a second limit adds no further row.
            return (m.min || m.max) ? 6 : 5;
        }
        case SolverMateKind::Slot:
            // Each mode other than Free costs one more row.
            return std::holds_alternative<slot_mode::Free>(std::get<mates::Slot>(mate).mode) ? 5 : 6;
    }
    return 0;
}

}  // namespace cad::solver
