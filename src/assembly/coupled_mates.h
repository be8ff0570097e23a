#pragma once
// Coupled relations: a gear couples two rotations, a rack and pinion a travel to a rotation, a
// screw a component's travel along an axis to its turn about it. The solver cannot measure an
// absolute rotation angle, so each coupled relation carries a reference state (the orientations
// at which its angles are zero, a travel origin, a phase); after a solve the reference is rebased
// to the new poses so that angles stay small. Also the hinge angle that a hinge's limits act on.
// Pure functions; any thread.

#include <vector>

#include "assembly/solver_model.h"
#include "cad_core/vec.h"
#include "document/assembly_doc.h"

namespace cad::solver {

// The signed angle in (-π, π] by which `current` has turned right-handedly about `axis` (in the
// component's frame) since `reference`. Neither quaternion's length matters.
double rotation_angle_about_axis(const Quat& current, const Quat& reference, const Vec3& axis);

// The signed angle in (-π, π] by which B is turned about A's world axis beyond the orientation
// qA ⊗ `relative_rotation`.
double hinge_angle(const ComponentMap& components, const SolverEntityRef& axis_a, const SolverEntityRef& axis_b,
                   const Quat& relative_rotation);

// The hinge angle as its limits compare it. Limits may span up to a whole turn (say 20° to 340°)
// while the angle itself lies in (-π, π], so the angle is taken in the turn centred on the limits'
// middle (on the one bound when only one is set): 300° then reads as 300°, not -60°.
double hinge_limit_angle(const ComponentMap& components, const mates::Hinge& hinge);

// conj(Â) ⊗ B̂ of the normalised inputs: B's orientation in A's frame.
Quat relative_orientation(const Quat& a, const Quat& b);

// x wrapped into [-π, π).
double wrap_angle(double x);

// One row each. The screw's four coaxial rows come before it and are not appended here.
double gear_residual(const ComponentMap& components, const mates::Gear& gear);
double rack_pinion_residual(const ComponentMap& components, const mates::RackPinion& rack);
double screw_residual(const ComponentMap& components, const mates::Screw& screw);

// New references taken at the current poses; the row at these poses is unchanged (a gear's up to
// the wrap).
GearReference gear_mate_phase(const GearReference& reference, const Quat& qa, const Quat& qb, const Vec3& axis_a,
                              const Vec3& axis_b, double ratio, bool reverse);
RackPinionReference rack_pinion_mate_phase(const RackPinionReference& reference, const Quat& q_pinion,
                                           const Vec3& rack_origin, const Vec3& pinion_axis, const Vec3& rack_direction,
                                           double pitch_radius, bool reverse);
ScrewReference screw_mate_phase(const ScrewReference& reference, const Quat& qb, const Vec3& axis_origin_b,
                                const Vec3& axis_b, const Vec3& direction_a, double pitch, bool left_hand);

}  // namespace cad::solver
