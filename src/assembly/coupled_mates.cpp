/*
 * Measures how far gear, rack and screw mates are from their coupled position, and reads hinge
 * angles. Turns are measured against a stored reference orientation by comparing a marker vector
 * perpendicular to the axis, which yields an angle within one turn. The residual functions gather
 * orientations, axes and origins from the component map and pass them to the value helpers. The
 * phase functions use the same helpers to move a reference to the current pose while keeping the
 * residual found there. Angles are in radians.
 */
#include "assembly/coupled_mates.h"

#include <cmath>

#include "assembly/placement.h"

namespace cad::solver {
namespace {

// Removes the part of x along d; d must have unit length for the result to be perpendicular to it.
Vec3 project_off(const Vec3& x, const Vec3& d) { return x - dot(x, d) * d; }

// atan2 gives -π for a half turn measured from the negative side; the angle range is (-π, π].
double half_open_angle(double y, double x) {
    const double theta = std::atan2(y, x);
    return theta == -kPi ? kPi : theta;
}

const Vec3& local_axis_direction(const ComponentMap& components, const SolverEntityRef& axis) {
    return local_axis(components, axis).direction;
}

Quat owner_quaternion(const ComponentMap& components, const SolverEntityRef& ref) {
    return component_quaternion(solver_component(components, ref.component));
}

// Zero when b has turned k times as far as a, less the phase: with ratio 2 and phase 0, 30° on a
// calls for 60° on b. The axes are in each component's own frame. The sum is wrapped because whole
// turns of b make no difference.
double gear_value(const GearReference& reference, const Quat& qa, const Quat& qb, const Vec3& axis_a,
                  const Vec3& axis_b, double ratio, bool reverse) {
    const double theta_a = rotation_angle_about_axis(qa, reference.rotation_a, axis_a);
    const double theta_b = rotation_angle_about_axis(qb, reference.rotation_b, axis_b);
    const double k = reverse ? -ratio : ratio;
    return wrap_angle(theta_b + reference.phase - k * theta_a);
}

// A length, not an angle: travel along the rack since the reference, plus phase, minus the arc
// rolled. With radius 10 and zero phase, a quarter turn calls for about 15.7 of travel. It is not
// wrapped, since a full turn of the pinion means real travel.
double rack_value(const RackPinionReference& reference, const Quat& q_pinion, const Vec3& rack_origin,
                  const Vec3& pinion_axis, const Vec3& rack_direction, double pitch_radius, bool reverse) {
    const double theta = rotation_angle_about_axis(q_pinion, reference.rotation_pinion, pinion_axis);
    const double k = reverse ? -pitch_radius : pitch_radius;
    return dot(rack_origin - reference.rack_origin, rack_direction) + reference.phase - k * theta;
}

double screw_value(const ScrewReference& reference, const Quat& qb, const Vec3& axis_origin_b, const Vec3& axis_b,
                   const Vec3& direction_a, double pitch, bool left_hand) {
    const double theta = rotation_angle_about_axis(qb, reference.rotation_b, axis_b);
    const double k = left_hand ? -pitch : pitch;
    // One full turn advances by one pitch, hence the division by 2π: pitch 2 and a quarter turn
    // give 0.5.
    return dot(axis_origin_b - reference.axis_origin_b, direction_a) + reference.phase - k * theta / (2 * kPi);
}

}  // namespace

// The axis is in the component's own frame. Both markers are projected onto the plane normal to
// the axis's current direction h, so a tilt of the axis since the reference does not count as a
// turn. The projections need no normalising, because atan2 depends only on the ratio of its
// arguments, which both scale with the same lengths.
double rotation_angle_about_axis(const Quat& current, const Quat& reference, const Vec3& axis) {
    const Vec3 a = normalized(axis);
    const Vec3 marker = perpendicular_pair(a).first;
    const Quat q = normalized_quaternion(current);
    const Vec3 h = normalized(rotate_vector(q, a));
    const Vec3 c = project_off(rotate_vector(q, marker), h);
    const Vec3 r = project_off(rotate_vector(normalized_quaternion(reference), marker), h);
    return half_open_angle(dot(h, cross(r, c)), dot(r, c));
}

double hinge_angle(const ComponentMap& components, const SolverEntityRef& axis_a, const SolverEntityRef& axis_b,
                   const Quat& relative_rotation) {
    const Vec3 d = world_axis(components, axis_a).direction;
    const Vec3 marker = perpendicular_pair(local_axis_direction(components, axis_b)).first;
    // Orientation b would have at angle zero, carried along with a; the result is b's turn from
    // there about a's world axis.
    const Quat expected_q = quaternion_multiply(owner_quaternion(components, axis_a), relative_rotation);
    const Vec3 expected = project_off(rotate_vector(normalized_quaternion(expected_q), marker), d);
    const Vec3 actual = project_off(rotate_vector(owner_quaternion(components, axis_b), marker), d);
    return half_open_angle(dot(d, cross(expected, actual)), dot(expected, actual));
}

// b's orientation seen from a. Stored as a hinge's relative rotation, it makes the present pose
// read as zero, since a times this product gives b again.
Quat relative_orientation(const Quat& a, const Quat& b) {
    return quaternion_multiply(quaternion_conjugate(normalized_quaternion(a)), normalized_quaternion(b));
}

// Maps into [-π, π), so π itself comes back as -π, the opposite end from half_open_angle. fmod
// keeps the sign of its argument, hence the added turn: -3π/2 becomes -π/2, then 3π/2, and returns
// π/2.
double wrap_angle(double x) {
    double y = std::fmod(x + kPi, 2 * kPi);
    if (y < 0) y += 2 * kPi;
    return y - kPi;
}

double hinge_limit_angle(const ComponentMap& components, const mates::Hinge& hinge) {
    const double angle = hinge_angle(components, hinge.axis_a, hinge.axis_b, hinge.reference.relative_rotation);
    if (!hinge.min && !hinge.max) return angle;
    // Picks the turn of the angle nearest the middle of the limits, so a range across the half
    // turn stays continuous. With limits 170° and 190° the centre is 180°, and a raw -175° is
    // returned as 185°. With one limit, that limit is the centre.
    const double centre = hinge.min && hinge.max ? 0.5 * (*hinge.min + *hinge.max)
                          : hinge.min            ? *hinge.min
                                                 : *hinge.max;
    // An infinite limit gives no usable centre, so the raw angle stands.
    if (!std::isfinite(centre)) return angle;
    return centre + wrap_angle(angle - centre);
}

double gear_residual(const ComponentMap& components, const mates::Gear& gear) {
    return gear_value(gear.reference, owner_quaternion(components, gear.a), owner_quaternion(components, gear.b),
                      local_axis_direction(components, gear.a), local_axis_direction(components, gear.b), gear.ratio,
                      gear.reverse);
}

double rack_pinion_residual(const ComponentMap& components, const mates::RackPinion& rack) {
    // A rack side may be a plane or an axis; either supplies the origin whose travel is measured.
    const Vec3 origin = rack.rack.kind == MateSideKind::Plane ? world_plane(components, rack.rack.entity).origin
                                                              : world_axis(components, rack.rack.entity).origin;
    return rack_value(rack.reference, owner_quaternion(components, rack.pinion), origin,
                      local_axis_direction(components, rack.pinion), side_direction(components, rack.rack),
                      rack.pitch_radius, rack.reverse);
}

double screw_residual(const ComponentMap& components, const mates::Screw& screw) {
    return screw_value(screw.reference, owner_quaternion(components, screw.b), world_axis(components, screw.b).origin,
                       local_axis_direction(components, screw.b), world_axis(components, screw.a).direction,
                       screw.pitch, screw.left_hand);
}

// Moves the reference to the current orientations and folds the present residual into the phase.
// Both angles then restart at zero, so the residual at this pose is unchanged. Angles from a
// reference are known only within half a turn either way, so longer motion has to be carried over
// in smaller steps, using each returned reference for the next.
GearReference gear_mate_phase(const GearReference& reference, const Quat& qa, const Quat& qb, const Vec3& axis_a,
                              const Vec3& axis_b, double ratio, bool reverse) {
    return {normalized_quaternion(qa), normalized_quaternion(qb),
            gear_value(reference, qa, qb, axis_a, axis_b, ratio, reverse)};
}

RackPinionReference rack_pinion_mate_phase(const RackPinionReference& reference, const Quat& q_pinion,
                                           const Vec3& rack_origin, const Vec3& pinion_axis, const Vec3& rack_direction,
                                           double pitch_radius, bool reverse) {
    return {normalized_quaternion(q_pinion), rack_origin,
            rack_value(reference, q_pinion, rack_origin, pinion_axis, rack_direction, pitch_radius, reverse)};
}

// The turn and travel so far collapse into the phase, so further rotation counts from this pose
// and the advance of earlier turns is kept.
ScrewReference screw_mate_phase(const ScrewReference& reference, const Quat& qb, const Vec3& axis_origin_b,
                                const Vec3& axis_b, const Vec3& direction_a, double pitch, bool left_hand) {
    return {normalized_quaternion(qb), axis_origin_b,
            screw_value(reference, qb, axis_origin_b, axis_b, direction_a, pitch, left_hand)};
}

}  // namespace cad::solver
