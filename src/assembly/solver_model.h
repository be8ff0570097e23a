#pragma once
// The mate solver's own model of an assembly: one `SolverComponent` per placed component, with its
// pose and the points, axes, planes, cylinders and slots its relations refer to, and one
// `SolverMate` per geometric relation. Each relation evaluates to a list of rows that are all zero
// exactly when it holds; the solve loop drives the poses until they are.
//
// Residuals are plain functions of the poses in the component maps, so a Jacobian can evaluate the
// relations touching one component alone. Evaluation allocates nothing beyond the growth of the
// caller's row list. Lengths in millimetres, angles in radians. Pure functions; any thread that
// owns the values. A relation that breaks its invariants (a side on an unregistered component, an
// index past its list, a distance without a plane) is an impossible state and stops the process.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "assembly/ids.h"
#include "cad_core/rotation.h"
#include "cad_core/vec.h"
#include "document/assembly_doc.h"

namespace cad::solver {

struct SolverAxis {
    Vec3 origin{};
    Vec3 direction{};  // unit
    friend bool operator==(const SolverAxis&, const SolverAxis&) = default;
};

struct SolverPlane {
    Vec3 origin{};
    Vec3 normal{};  // unit
    friend bool operator==(const SolverPlane&, const SolverPlane&) = default;
};

struct SolverCylinder {
    Vec3 origin{};  // a point on the axis
    Vec3 axis{};    // unit
    double radius = 0;
    friend bool operator==(const SolverCylinder&, const SolverCylinder&) = default;
};

struct SolverSlot {
    Vec3 origin{};     // start of the centre line
    Vec3 direction{};  // unit, along the centre line
    double length = 0;
    Vec3 normal{};  // unit normal of the slot's plane
    friend bool operator==(const SolverSlot&, const SolverSlot&) = default;
};

struct SolverComponent {
    ids::ComponentId id;
    Vec3 translation{};
    Vec3 rotation{};  // modified Rodrigues parameters; zero is the identity
    bool fixed = false;
    std::vector<Vec3> points;  // all lists in the component's own frame
    std::vector<SolverAxis> axes;
    std::vector<SolverPlane> planes;
    std::vector<SolverCylinder> cylinders;
    std::vector<SolverSlot> slots;
    friend bool operator==(const SolverComponent&, const SolverComponent&) = default;
};

using ComponentMap = std::map<ids::ComponentId, SolverComponent>;

struct SolverEntityRef {
    ids::ComponentId component;
    std::uint64_t index = 0;  // into the list the relation (or the side's kind) names
    friend auto operator<=>(const SolverEntityRef&, const SolverEntityRef&) = default;
};

enum class MateSideKind : std::uint8_t { Point, Axis, Plane, Cylinder };

// A side of one of two kinds: point or plane, axis or plane, cylinder or plane, by relation.
struct MateSide {
    MateSideKind kind = MateSideKind::Plane;
    SolverEntityRef entity;
    friend bool operator==(const MateSide&, const MateSide&) = default;
};

enum class LimitBranch : std::uint8_t { Automatic, Inactive, Minimum, Maximum };

namespace mates {
struct PointCoincident {
    SolverEntityRef a, b;  // points
    friend bool operator==(const PointCoincident&, const PointCoincident&) = default;
};
struct Coaxial {
    SolverEntityRef a, b;  // axes
    friend bool operator==(const Coaxial&, const Coaxial&) = default;
};
struct CoaxialOriented {
    SolverEntityRef a, b;  // axes
    bool anti_aligned = false;
    friend bool operator==(const CoaxialOriented&, const CoaxialOriented&) = default;
};
struct AxisRotationLock {
    SolverEntityRef a, b;  // axes
    Quat relative_rotation = kIdentityRotation;
    friend bool operator==(const AxisRotationLock&, const AxisRotationLock&) = default;
};
struct Distance {
    MateSide a, b;  // point or plane
    double distance = 0;
    friend bool operator==(const Distance&, const Distance&) = default;
};
struct DistanceLimits {
    MateSide a, b;  // point or plane
    std::optional<double> min, max;
    friend bool operator==(const DistanceLimits&, const DistanceLimits&) = default;
};
struct Angle {
    MateSide a, b;  // axis or plane
    double angle = 0;
    friend bool operator==(const Angle&, const Angle&) = default;
};
struct AngleLimits {
    MateSide a, b;  // axis or plane
    std::optional<double> min, max;
    friend bool operator==(const AngleLimits&, const AngleLimits&) = default;
};
struct Parallel {
    MateSide a, b;  // axis or plane
    friend bool operator==(const Parallel&, const Parallel&) = default;
};
struct AxisInPlane {
    SolverEntityRef axis, plane;
    friend bool operator==(const AxisInPlane&, const AxisInPlane&) = default;
};
struct AxisDistance {
    SolverEntityRef a, b;  // axes
    double distance = 0;
    friend bool operator==(const AxisDistance&, const AxisDistance&) = default;
};
struct Width {
    SolverEntityRef a1, a2, b1, b2;  // planes
    friend bool operator==(const Width&, const Width&) = default;
};
struct Symmetric {
    SolverEntityRef plane, a, b;  // planes: A mirrored in the plane lies on B
    friend bool operator==(const Symmetric&, const Symmetric&) = default;
};
struct Tangent {
    MateSide a, b;  // cylinder or plane
    friend bool operator==(const Tangent&, const Tangent&) = default;
};
struct TangentSided {
    MateSide a, b;  // cylinder or plane
    bool reverse_side = false;
    friend bool operator==(const TangentSided&, const TangentSided&) = default;
};
struct Lock {
    ids::ComponentId a, b;
    Quat relative_rotation = kIdentityRotation;
    Vec3 relative_translation{};
    friend bool operator==(const Lock&, const Lock&) = default;
};
struct Gear {
    SolverEntityRef a, b;  // axes
    double ratio = 1;
    bool reverse = false;
    GearReference reference;
    friend bool operator==(const Gear&, const Gear&) = default;
};
struct RackPinion {
    MateSide rack;           // axis or plane: travels along the axis direction or the plane normal
    SolverEntityRef pinion;  // axis
    double pitch_radius = 1;
    bool reverse = false;
    RackPinionReference reference;
    friend bool operator==(const RackPinion&, const RackPinion&) = default;
};
struct Screw {
    SolverEntityRef a, b;  // axes; A's direction measures the travel, B turns and travels
    double pitch = 1;      // mm per turn
    bool left_hand = false;
    ScrewReference reference;
    friend bool operator==(const Screw&, const Screw&) = default;
};
struct Hinge {
    SolverEntityRef axis_a, axis_b, plane_a, plane_b;
    std::optional<double> min, max;
    HingeReference reference;
    friend bool operator==(const Hinge&, const Hinge&) = default;
};
struct Slot {
    SolverEntityRef axis, slot;
    SlotMode mode;
    friend bool operator==(const Slot&, const Slot&) = default;
};
}  // namespace mates

// The variant index is the kind's number (`SolverMateKind`).
using SolverMate = std::variant<mates::PointCoincident, mates::Coaxial, mates::CoaxialOriented, mates::AxisRotationLock,
                                mates::Distance, mates::DistanceLimits, mates::Angle, mates::AngleLimits,
                                mates::Parallel, mates::AxisInPlane, mates::AxisDistance, mates::Width,
                                mates::Symmetric, mates::Tangent, mates::TangentSided, mates::Lock, mates::Gear,
                                mates::RackPinion, mates::Screw, mates::Hinge, mates::Slot>;

enum class SolverMateKind : std::uint8_t {
    PointCoincident,
    Coaxial,
    CoaxialOriented,
    AxisRotationLock,
    Distance,
    DistanceLimits,
    Angle,
    AngleLimits,
    Parallel,
    AxisInPlane,
    AxisDistance,
    Width,
    Symmetric,
    Tangent,
    TangentSided,
    Lock,
    Gear,
    RackPinion,
    Screw,
    Hinge,
    Slot,
};
static_assert(std::variant_size_v<SolverMate> == static_cast<std::size_t>(SolverMateKind::Slot) + 1);

// Out of line (solver_model.cpp): asking the variant for its index needs its whole type, which
// the interface units that only name mates would otherwise instantiate.
SolverMateKind solver_mate_kind(const SolverMate& mate);

inline constexpr double kPi = 3.141592653589793;

// ---- components and their entities --------------------------------------------------------------

// A fresh id, the identity pose, not fixed, no entities.
SolverComponent new_solver_component();
// Each adds one entry with its directions made unit (length and radius stored as given) and
// names it.
SolverEntityRef add_point(SolverComponent& component, const Vec3& point);
SolverEntityRef add_axis(SolverComponent& component, const Vec3& origin, const Vec3& direction);
SolverEntityRef add_plane(SolverComponent& component, const Vec3& origin, const Vec3& normal);
SolverEntityRef add_cylinder(SolverComponent& component, const Vec3& origin, const Vec3& axis, double radius);
SolverEntityRef add_slot(SolverComponent& component, const Vec3& origin, const Vec3& direction, double length,
                         const Vec3& normal);

// ---- quaternions (x, y, z, w; products and conjugates are cad_core/rotation.h) ---------------------

// The unit quaternion of modified Rodrigues parameters.
Quat rodrigues_to_quaternion(const Vec3& p);
// The shorter parameter set (|p| ≤ 1) of a quaternion of any length: taken with w ≥ 0.
Vec3 quaternion_to_rodrigues(const Quat& q);
// The unit quaternion of a component's rotation parameters.
Quat component_quaternion(const SolverComponent& component);
// R(q) v for a unit q, as v + w t + u × t with t = 2 u × v: the form every relation row is
// evaluated in, which rounds differently from cad_core's rotate_by_quaternion.
Vec3 rotate_vector(const Quat& q, const Vec3& v);

// ---- world geometry --------------------------------------------------------------------------------

const SolverComponent& solver_component(const ComponentMap& components, const ids::ComponentId& id);

// While one lives, solver_component on this thread finds the components of the map it was made
// for in a flat table instead of the map's tree: the finite differences look each relation's two
// components up thousands of times a frame, and the tree's walk was a tenth of the drag step.
// The map must outlive it and keep its entries meanwhile (their values may change). Indexes nest.
class ComponentLookup {
public:
    explicit ComponentLookup(const ComponentMap& components);
    ~ComponentLookup();
    ComponentLookup(const ComponentLookup&) = delete;
    ComponentLookup& operator=(const ComponentLookup&) = delete;

    // The innermost index of `components` on this thread, if any.
    static const ComponentLookup* of(const ComponentMap& components);
    // The entry with that id; nothing when the map holds none.
    const SolverComponent* find(const ids::ComponentId& id) const;

private:
    const ComponentMap* map_;
    const ComponentLookup* outer_;
    // Open addressing over a power-of-two table at most half full; an empty slot has no entry.
    std::vector<std::pair<ids::ComponentId, const SolverComponent*>> slots_;
    std::size_t mask_ = 0;
};
// The axis entry itself, in its component's own frame.
const SolverAxis& local_axis(const ComponentMap& components, const SolverEntityRef& axis);
Vec3 component_point_to_world(const SolverComponent& component, const Vec3& local);
Vec3 world_point(const ComponentMap& components, const SolverEntityRef& point);

struct WorldFrame {
    Vec3 origin{};
    Vec3 direction{};  // unit
};
WorldFrame world_axis(const ComponentMap& components, const SolverEntityRef& axis);
WorldFrame world_plane(const ComponentMap& components, const SolverEntityRef& plane);
SolverCylinder world_cylinder(const ComponentMap& components, const SolverEntityRef& cylinder);
SolverSlot world_slot(const SolverComponent& component, const SolverSlot& slot);

// Two unit vectors perpendicular to the unit `d`: u1 = d × e, u2 = d × u1, with e the coordinate
// axis of d's smallest absolute component (ties go to x, then y).
std::pair<Vec3, Vec3> perpendicular_pair(const Vec3& d);
// The same cross products, with the auxiliary axis chosen from `axis_source` instead of `d`: a
// relation takes it from the reference poses so it stays put while a direction passes a tie.
std::pair<Vec3, Vec3> perpendicular_pair_from(const Vec3& d, const Vec3& axis_source);

// An axis-or-plane side: the axis direction or the plane normal.
Vec3 side_direction(const ComponentMap& components, const MateSide& side);

// Four rows: B's origin on A's line (two), the directions parallel in either sense (two). When
// only B's component is fixed the sides are exchanged, so the rows measure along the fixed axis.
void coaxial_rows(const ComponentMap& components, const SolverEntityRef& axis_a, const SolverEntityRef& axis_b,
                  const ComponentMap& reference, std::vector<double>& rows);

// ---- residuals -------------------------------------------------------------------------------------

// Appends the relation's rows. `reference` supplies the poses from which the relations needing a
// stable perpendicular take it; `branch` only matters to the limited relations.
void evaluate_mate_residual(const ComponentMap& components, const SolverMate& mate, std::vector<double>& rows,
                            const ComponentMap& reference, LimitBranch branch);

// The limit row of a value with optional bounds (given the wrong way round they swap).
double limit_row(double x, std::optional<double> min, std::optional<double> max, LimitBranch branch);

// The form an angle-limit relation takes, its bounds compared exactly with 0 and π: three rows
// asking for the same sense (only 0 allowed), three for the opposite sense (only π), no rows
// (every angle allowed) or one cosine row.
enum class AngleLimitsForm : std::uint8_t { SameSense, OppositeSense, NoRows, Cosine };
AngleLimitsForm angle_limits_form(std::optional<double> min, std::optional<double> max);
// Whether an angle lies within 1e-9 of 0 (same sense) or π (opposite sense).
bool angle_is_zero(double angle);
bool angle_is_pi(double angle);

// Whether the direction condition takes three rows (dA ∓ dB) instead of one.
bool uses_three_direction_rows(const SolverMate& mate);

// The bound to enforce for a limited relation; none for the others. With `snap` a value within
// 1e-6 of a bound holds on to it.
std::optional<LimitBranch> mate_limit_branch(const ComponentMap& components, const SolverMate& mate, bool snap);

struct LimitContacts {
    bool at_minimum = false;
    bool at_maximum = false;
    friend bool operator==(const LimitContacts&, const LimitContacts&) = default;
};
std::optional<LimitContacts> mate_limit_contacts(const ComponentMap& components, const SolverMate& mate);

// ---- entity operations ------------------------------------------------------------------------------

// An entity named by a relation: kind 0 point, 1 axis, 2 plane, 3 cylinder, 4 slot.
struct TypedEntityRef {
    std::uint32_t kind = 0;
    SolverEntityRef entity;
    friend auto operator<=>(const TypedEntityRef&, const TypedEntityRef&) = default;
};

// The axis-or-plane side's component and its entry's origin in that component's frame.
std::pair<ids::ComponentId, Vec3> mate_side_anchor(const ComponentMap& components, const MateSide& side);
// Inserts every entity the relation names (a lock names none: its sides are whole components).
void mate_entity_refs(const SolverMate& mate, std::set<TypedEntityRef>& set);
// Whether any component the relation names is in `ids`.
bool mate_touches_components(std::span<const ids::ComponentId> ids, const SolverMate& mate);

}  // namespace cad::solver
