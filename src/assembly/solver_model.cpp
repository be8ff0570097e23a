/*
 * Evaluates the residual rows of the assembly's relations, and the state of their limits, from the
 * components' current poses. A relation names its entities by component id and list index;
 * `solver_component` finds the owner, its quaternion and translation carry the entity into
 * assembly coordinates, and the rows compare it with its partner. A second map of reference poses
 * settles choices such as perpendicular directions, so rows do not jump while poses change.
 * Callers can pick a limit branch first and then evaluate the rows with it. The quaternion table
 * and the stack of component lookups are kept per thread.
 */
#include "assembly/solver_model.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>

#include "assembly/coupled_mates.h"
#include "cad_core/fatal.h"

namespace cad::solver {
namespace {

// One tolerance serves both lengths and angles, so it is in assembly length units for distances
// and slots and in radians for angle limits.
constexpr double kLimitTolerance = 1e-6;

template <class T>
const T& entry(const std::vector<T>& list, std::uint64_t index, std::string_view what) {
    // Relations hold plain indices, so a stale one is stopped here with the list's name instead of
    // reading past the end.
    if (index >= list.size())
        fatal("solver " + std::string(what) + " index " + std::to_string(index) + " outside its list of " +
              std::to_string(list.size()));
    return list[index];
}

// Every world frame of every relation row goes through these two, so they are kept where the
// compiler can inline them; the exported names below forward to them.
inline Vec3 rotated(const Quat& q, const Vec3& v) {
    // Rotates without building a matrix; `q` must be a unit quaternion with its scalar last. For a
    // quarter turn about z, q = (0, 0, 0.7071, 0.7071), and v = (1, 0, 0), t is (0, 1.4142, 0) and
    // the sum is (0, 1, 0).
    const Vec3 u{q[0], q[1], q[2]};
    const Vec3 t = 2.0 * cross(u, v);
    return v + q[3] * t + cross(u, t);
}

// Renormalising removes the rounding of the rotation, because the rows use directions as unit
// vectors in dot products.
inline Vec3 rotate_direction(const Quat& q, const Vec3& d) { return normalized(rotated(q, d)); }

// The direction is passed apart from the entity because axes and planes keep it under different
// member names.
template <class Entity>
inline WorldFrame frame_of(const SolverComponent& component, const Entity& entity, const Vec3& direction) {
    const Quat q = component_quaternion(component);
    return {rotated(q, entity.origin) + component.translation, rotate_direction(q, direction)};
}

// `d` must have unit length; otherwise a part along it remains.
Vec3 project_off(const Vec3& x, const Vec3& d) { return x - dot(x, d) * d; }

void append3(std::vector<double>& rows, const Vec3& v) {
    rows.push_back(v[0]);
    rows.push_back(v[1]);
    rows.push_back(v[2]);
}

// A missing bound means that side is open. Values made by `ordered` have lower <= upper when both
// are present.
struct Bounds {
    std::optional<double> lower, upper;
};

// Limits given the wrong way round are accepted: a minimum of 30 with a maximum of 10 becomes 10
// to 30.
Bounds ordered(std::optional<double> min, std::optional<double> max) {
    if (min && max && *min > *max) return {max, min};
    return {min, max};
}

// The comparisons are strict, so a value exactly on a bound is inactive.
LimitBranch automatic_branch(double x, const Bounds& b) {
    if (b.lower && x < *b.lower) return LimitBranch::Minimum;
    if (b.upper && x > *b.upper) return LimitBranch::Maximum;
    return LimitBranch::Inactive;
}

// The bound the branch enforces, or none when nothing is enforced.
std::optional<double> enforced_bound(double x, const Bounds& b, LimitBranch branch) {
    // Only `Automatic` looks at x. An explicit branch enforces its bound wherever x is, which lets
    // a caller hold the choice steady during a solve, but it is fatal if that bound does not
    // exist.
    if (branch == LimitBranch::Automatic) branch = automatic_branch(x, b);
    switch (branch) {
        case LimitBranch::Minimum:
            if (!b.lower) fatal("minimum branch needs a minimum");
            return b.lower;
        case LimitBranch::Maximum:
            if (!b.upper) fatal("maximum branch needs a maximum");
            return b.upper;
        default: return std::nullopt;
    }
}

// With `snap`, a value within the tolerance of a bound counts as held by it even from inside. For
// limits 0 to 10, x = 0.0000005 gives `Minimum` with snapping and `Inactive` without.
LimitBranch snapped_branch(double x, const Bounds& b, bool snap) {
    if (snap) {
        const bool near_lower = b.lower && std::abs(x - *b.lower) <= kLimitTolerance;
        const bool near_upper = b.upper && std::abs(x - *b.upper) <= kLimitTolerance;
        if (near_lower) {
            // Both bounds can be near only when they almost coincide. The closer one wins, and a
            // tie goes to the minimum.
            if (near_upper && std::abs(x - *b.upper) < std::abs(x - *b.lower)) return LimitBranch::Maximum;
            return LimitBranch::Minimum;
        }
        if (near_upper) return LimitBranch::Maximum;
    }
    return automatic_branch(x, b);
}

bool near(double x, std::optional<double> bound) { return bound && std::abs(x - *bound) <= kLimitTolerance; }

// Contact means being near a bound on either side of it. A value far beyond a bound is not in
// contact, and both flags are set when the bounds nearly coincide.
LimitContacts contacts_of(double x, const Bounds& b) { return {near(x, b.lower), near(x, b.upper)}; }

// The value a distance limit measures and the distance mate's measure: along A's normal when A is
// a plane, otherwise along B's.
// Only the measuring side's normal is needed, so the other side is taken as its point alone:
// these rows are evaluated for every perturbed parameter of either side.
Vec3 side_point(const ComponentMap& components, const MateSide& side) {
    // Each kind other than `Plane` is read from the point list, so its index must refer to that
    // list.
    if (side.kind != MateSideKind::Plane) return world_point(components, side.entity);
    const SolverComponent& c = solver_component(components, side.entity.component);
    return rotated(component_quaternion(c), entry(c.planes, side.entity.index, "plane").origin) + c.translation;
}

// The sign follows the measuring normal. With plane A at the origin facing z, a point B at height
// 5 gives 5. With the sides exchanged the result is -5, because the offset still runs from A to B.
double signed_distance(const ComponentMap& components, const MateSide& a, const MateSide& b) {
    if (a.kind == MateSideKind::Plane) {
        const WorldFrame pa = world_plane(components, a.entity);
        return dot(pa.direction, side_point(components, b) - pa.origin);
    }
    if (b.kind != MateSideKind::Plane) fatal("Distance mate needs at least one Plane side");
    const Vec3 pa = world_point(components, a.entity);
    const WorldFrame pb = world_plane(components, b.entity);
    return dot(pb.direction, pb.origin - pa);
}

double angle_between(const ComponentMap& components, const MateSide& a, const MateSide& b) {
    const double c = dot(side_direction(components, a), side_direction(components, b));
    // Rounding can push the dot product of two unit vectors slightly past 1, where `acos` would
    // return NaN. The angle lies between 0 and pi and carries no sense of rotation.
    return std::acos(std::clamp(c, -1.0, 1.0));
}

// Angle-limit bounds as the branch rules see them: a lower bound of 0 and an upper bound of π
// exclude no angle, so they are never enforced.
Bounds angle_branch_bounds(const mates::AngleLimits& m) {
    Bounds b = ordered(m.min, m.max);
    // The bounds are dropped after ordering, so limits given in reverse are treated alike. If they
    // stayed, snapping would pick a branch at parallel directions for a bound that no angle can
    // cross.
    if (b.lower && *b.lower == 0.0) b.lower.reset();
    if (b.upper && *b.upper == kPi) b.upper.reset();
    return b;
}

struct SlotPosition {
    double position = 0;  // along the centre line from its start
    double length = 0;
};

// The position is the projection of the axis origin on the slot's direction and is not clamped.
// For a slot from (0, 0, 0) along x with length 40, an axis at (50, 3, 0) gives 50; the 3 across
// is left to other rows.
SlotPosition slot_position(const ComponentMap& components, const mates::Slot& m) {
    const SolverComponent& owner = solver_component(components, m.slot.component);
    const SolverSlot s = world_slot(owner, entry(owner.slots, m.slot.index, "slot"));
    const WorldFrame axis = world_axis(components, m.axis);
    return {dot(axis.origin - s.origin, s.direction), s.length};
}

// A negative length runs backwards from the origin: -40 gives the range -40 to 0.
Bounds slot_bounds(double length) { return {std::min(0.0, length), std::max(0.0, length)}; }

// Adds exactly one row. Unsided, the row follows whichever contact is nearer in the current pose;
// sided, `reverse_side` settles it, so the pose cannot switch the contact.
void tangent_row(const ComponentMap& components, const MateSide& a, const MateSide& b, bool sided, bool reverse_side,
                 std::vector<double>& rows) {
    const bool cyl_a = a.kind == MateSideKind::Cylinder;
    const bool cyl_b = b.kind == MateSideKind::Cylinder;
    if (!cyl_a && !cyl_b) fatal("Tangent mate needs at least one Cylinder side");
    if (cyl_a && cyl_b) {
        const SolverCylinder ca = world_cylinder(components, a.entity);
        const SolverCylinder cb = world_cylinder(components, b.entity);
        // The distance between the axes is measured across A's axis only; this row does not make
        // the axes parallel. With radii 3 and 2 and d = 1.2, inside is 0.2 and outside is -3.8, so
        // the unsided row takes the inside contact.
        const double d = norm(project_off(cb.origin - ca.origin, ca.axis));
        const double outside = d - (ca.radius + cb.radius);
        const double inside = d - std::abs(ca.radius - cb.radius);
        if (sided) rows.push_back(reverse_side ? inside : outside);
        else rows.push_back(std::abs(inside) < std::abs(outside) ? inside : outside);
        return;
    }
    const SolverCylinder c = world_cylinder(components, cyl_a ? a.entity : b.entity);
    const WorldFrame plane = world_plane(components, cyl_a ? b.entity : a.entity);
    // h is the axis origin's signed height above the plane. With radius 5 and h = -7 the unsided
    // row is 2, the sided row -12 and the reversed one -2: sided contact wants h = 5, reversed h =
    // -5.
    const double h = dot(plane.direction, c.origin - plane.origin);
    if (sided) rows.push_back(reverse_side ? h + c.radius : h - c.radius);
    else rows.push_back(std::abs(h) - c.radius);
}

// Three rows for what are two freedoms, so their rank is at most two at a solution. They tell the
// senses apart: the difference vanishes only for equal directions, the sum only for opposite ones.
void direction_rows(const Vec3& da, const Vec3& db, bool opposite, std::vector<double>& rows) {
    append3(rows, opposite ? da + db : da - db);
}

}  // namespace

// The cast relies on the enumerators standing in the same order as the variant's alternatives; a
// new relation kind must take the same place in both.
SolverMateKind solver_mate_kind(const SolverMate& mate) { return static_cast<SolverMateKind>(mate.index()); }

// ---- components ----------------------------------------------------------------------------------

SolverComponent new_solver_component() {
    SolverComponent component;
    component.id = ids::new_component_id();
    return component;
}

// The reference holds the component's id and a list index, so later additions leave it valid,
// while removing or reordering entries would not. The id must therefore be set before entities are
// added. The other add functions work the same way.
SolverEntityRef add_point(SolverComponent& component, const Vec3& point) {
    component.points.push_back(point);
    return {component.id, component.points.size() - 1};
}

SolverEntityRef add_axis(SolverComponent& component, const Vec3& origin, const Vec3& direction) {
    // Stored directions are unit vectors. The residual rows count on it when they read dot
    // products as lengths or cosines.
    component.axes.push_back({origin, normalized(direction)});
    return {component.id, component.axes.size() - 1};
}

SolverEntityRef add_plane(SolverComponent& component, const Vec3& origin, const Vec3& normal) {
    component.planes.push_back({origin, normalized(normal)});
    return {component.id, component.planes.size() - 1};
}

SolverEntityRef add_cylinder(SolverComponent& component, const Vec3& origin, const Vec3& axis, double radius) {
    component.cylinders.push_back({origin, normalized(axis), radius});
    return {component.id, component.cylinders.size() - 1};
}

SolverEntityRef add_slot(SolverComponent& component, const Vec3& origin, const Vec3& direction, double length,
                         const Vec3& normal) {
    // Direction and normal are normalised separately and not made perpendicular to each other. The
    // length keeps its sign, which `slot_bounds` allows for.
    component.slots.push_back({origin, normalized(direction), length, normalized(normal)});
    return {component.id, component.slots.size() - 1};
}

// ---- quaternions ---------------------------------------------------------------------------------

Quat rodrigues_to_quaternion(const Vec3& p) {
    // The parameters are the rotation axis times tan(angle / 4). A quarter turn about z has p =
    // (0, 0, 0.41421), so s = 0.17157, k = 0.85355 and the quaternion is (0, 0, 0.7071, 0.7071).
    // At length 1 the turn is 180 degrees and the scalar part is 0.
    const double s = dot(p, p);
    const double k = 1.0 / (1.0 + s);
    return normalized_quaternion({2 * p[0] * k, 2 * p[1] * k, 2 * p[2] * k, (1 - s) * k});
}

Vec3 quaternion_to_rodrigues(const Quat& q) {
    Quat u = normalized_quaternion(q);
    // Of the two quaternions of a rotation, the one with a scalar part of at least 0 is taken. The
    // divisor then stays at least 1, and the result is no longer than 1; a scalar part of -1 would
    // otherwise divide by zero.
    if (u[3] < 0)
        for (double& v : u) v = -v;
    const double k = 1.0 / (1.0 + u[3]);
    return {u[0] * k, u[1] * k, u[2] * k};
}

// A relation's rows read each side's rotation afresh, and a finite-difference Jacobian evaluates
// every relation of a component once per perturbed parameter, so the same few rotations are
// converted over and over. The conversion is a pure function of the three parameters, so a small
// per-thread table keyed by their exact bits hands back the very same quaternion.
Quat component_quaternion(const SolverComponent& component) {
    struct Remembered {
        std::array<std::uint64_t, 3> bits{};
        // Needed because all-zero bits are a valid key, the unrotated component, and must not
        // match a slot that was never written.
        bool filled = false;
        Quat q{};
    };
    constexpr std::size_t kSlots = 256;
    thread_local std::array<Remembered, kSlots> table{};
    const Vec3& p = component.rotation;
    // Keys are compared by bits, not by value: 0.0 and -0.0 are different keys, and a NaN matches
    // itself.
    const std::array<std::uint64_t, 3> bits{std::bit_cast<std::uint64_t>(p[0]), std::bit_cast<std::uint64_t>(p[1]),
                                            std::bit_cast<std::uint64_t>(p[2])};
    std::uint64_t h = bits[0] * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 29) ^ bits[1]) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 31) ^ bits[2]) * 0x94D049BB133111EBull;
    // Each key has one possible slot, and a colliding key simply overwrites it, which costs a new
    // conversion but never gives a wrong result. The shift leaves 8 bits, 0 to 255, so a table
    // larger than 256 would need more hash bits to be filled.
    Remembered& slot = table[(h >> 56) % kSlots];
    if (!slot.filled || slot.bits != bits) {
        slot.q = rodrigues_to_quaternion(p);
        slot.bits = bits;
        slot.filled = true;
    }
    // Returned by value, so a later call that overwrites the slot cannot change a quaternion the
    // caller still holds.
    return slot.q;
}

Vec3 rotate_vector(const Quat& q, const Vec3& v) { return rotated(q, v); }

// ---- world geometry ------------------------------------------------------------------------------

namespace {

// Top of a per-thread stack of live lookups, linked through `outer_`. A lookup built on one thread
// is not seen by another.
thread_local const ComponentLookup* innermost_lookup = nullptr;

std::size_t id_hash(const ids::ComponentId& id) {
    // Every bit reaches the low bits the table reads: seeded ids differ only in a few high ones.
    const auto halves = std::bit_cast<std::array<std::uint64_t, 2>>(id.bytes());
    std::uint64_t z = halves[0] ^ (halves[1] + 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(z ^ (z >> 31));
}

}  // namespace

// Builds an open-addressing table of pointers to the map's components. Poses may change while it
// lives, but erasing a component would leave a dangling pointer behind. The map itself must
// outlive the lookup.
ComponentLookup::ComponentLookup(const ComponentMap& components) : map_(&components), outer_(innermost_lookup) {
    // The size is a power of two, so `mask_` can replace a division, and at least twice the
    // component count. Five components give 4, 8, then 16 slots. At least half stay empty, which
    // guarantees that probing ends.
    std::size_t size = 4;
    while (size < 2 * components.size()) size *= 2;
    slots_.assign(size, {ids::ComponentId{}, nullptr});
    mask_ = size - 1;
    for (const auto& [id, component] : components) {
        // A null pointer marks an empty slot; on a collision the next slot is tried, wrapping at
        // the end. `find` must probe in the same order.
        std::size_t i = id_hash(id) & mask_;
        while (slots_[i].second != nullptr) i = (i + 1) & mask_;
        slots_[i] = {id, &component};
    }
    // Only now, with the table complete, do `solver_component` calls start to use it.
    innermost_lookup = this;
}

// Restores the lookup that was current at construction, so lookups must end in the reverse order
// of their creation and on the same thread. Block-scoped objects do this by themselves.
ComponentLookup::~ComponentLookup() { innermost_lookup = outer_; }

// Maps are matched by address, not by content, so a copy of a map is not served by the original's
// lookup.
const ComponentLookup* ComponentLookup::of(const ComponentMap& components) {
    for (const ComponentLookup* l = innermost_lookup; l != nullptr; l = l->outer_)
        if (l->map_ == &components) return l;
    return nullptr;
}

const SolverComponent* ComponentLookup::find(const ids::ComponentId& id) const {
    // Compared as two words: the ids' own equality compares their bytes through memcmp.
    const auto wanted = std::bit_cast<std::array<std::uint64_t, 2>>(id.bytes());
    // Reaching an empty slot proves the id absent, since insertion would have used that slot.
    for (std::size_t i = id_hash(id) & mask_;; i = (i + 1) & mask_) {
        const auto& [key, component] = slots_[i];
        if (component == nullptr) return nullptr;
        if (std::bit_cast<std::array<std::uint64_t, 2>>(key.bytes()) == wanted) return component;
    }
}

// Uses the thread's lookup when one exists for this map, and otherwise, or when the lookup lacks
// the id, the map itself. An unknown id is fatal, so callers need no check. The reference stays
// valid as long as the map keeps the component.
const SolverComponent& solver_component(const ComponentMap& components, const ids::ComponentId& id) {
    if (const ComponentLookup* lookup = ComponentLookup::of(components))
        if (const SolverComponent* found = lookup->find(id)) return *found;
    const auto it = components.find(id);
    if (it == components.end()) fatal("solver component " + id.debug() + " is not registered");
    return it->second;
}

// The axis stays in component coordinates, unlike that of `world_axis`.
const SolverAxis& local_axis(const ComponentMap& components, const SolverEntityRef& axis) {
    return entry(solver_component(components, axis.component).axes, axis.index, "axis");
}

// Rotates about the component's origin first and translates afterwards; the reverse order would
// turn the translation too.
Vec3 component_point_to_world(const SolverComponent& component, const Vec3& local) {
    return rotated(component_quaternion(component), local) + component.translation;
}

Vec3 world_point(const ComponentMap& components, const SolverEntityRef& point) {
    const SolverComponent& c = solver_component(components, point.component);
    return component_point_to_world(c, entry(c.points, point.index, "point"));
}

WorldFrame world_axis(const ComponentMap& components, const SolverEntityRef& axis) {
    const SolverComponent& c = solver_component(components, axis.component);
    const SolverAxis& local = entry(c.axes, axis.index, "axis");
    return frame_of(c, local, local.direction);
}

WorldFrame world_plane(const ComponentMap& components, const SolverEntityRef& plane) {
    const SolverComponent& c = solver_component(components, plane.component);
    const SolverPlane& local = entry(c.planes, plane.index, "plane");
    return frame_of(c, local, local.normal);
}

SolverCylinder world_cylinder(const ComponentMap& components, const SolverEntityRef& cylinder) {
    const SolverComponent& c = solver_component(components, cylinder.component);
    const SolverCylinder& local = entry(c.cylinders, cylinder.index, "cylinder");
    const Quat q = component_quaternion(c);
    // A pose moves rigidly, so the radius is carried over unchanged.
    return {rotated(q, local.origin) + c.translation, rotate_direction(q, local.axis), local.radius};
}

// The slot is given apart from its owner, so one local slot can be placed with the current pose
// and with the reference pose of the same component.
SolverSlot world_slot(const SolverComponent& component, const SolverSlot& slot) {
    const Quat q = component_quaternion(component);
    return {rotated(q, slot.origin) + component.translation, rotate_direction(q, slot.direction), slot.length,
            rotate_direction(q, slot.normal)};
}

// `axis_source` picks the coordinate axis it is least aligned with, and `d` is then crossed with
// that axis. A reference direction as source keeps the pick constant while `d` moves, so the pair
// turns smoothly. `d` must not become parallel to the picked axis. For d = source = (0, 0, 1) the
// pick is x and the pair is (0, 1, 0) and (-1, 0, 0).
std::pair<Vec3, Vec3> perpendicular_pair_from(const Vec3& d, const Vec3& axis_source) {
    const double ax = std::abs(axis_source[0]), ay = std::abs(axis_source[1]), az = std::abs(axis_source[2]);
    Vec3 e{0, 0, 1};
    if (ax <= ay && ax <= az) e = {1, 0, 0};
    else if (ay <= az) e = {0, 1, 0};
    const Vec3 u1 = normalized(cross(d, e));
    return {u1, normalized(cross(d, u1))};
}

// Here the pick depends on `d` itself and may change abruptly as `d` turns, so this form suits
// directions that stay constant, such as local or reference ones.
std::pair<Vec3, Vec3> perpendicular_pair(const Vec3& d) { return perpendicular_pair_from(d, d); }

namespace {
// Directions alone, without the origins the full frames would also rotate.
Vec3 world_axis_direction(const ComponentMap& components, const SolverEntityRef& axis) {
    const SolverComponent& c = solver_component(components, axis.component);
    return rotate_direction(component_quaternion(c), entry(c.axes, axis.index, "axis").direction);
}
}  // namespace

// Each kind other than `Plane` is read from the axis list.
Vec3 side_direction(const ComponentMap& components, const MateSide& side) {
    if (side.kind == MateSideKind::Plane) {
        const SolverComponent& c = solver_component(components, side.entity.component);
        return rotate_direction(component_quaternion(c), entry(c.planes, side.entity.index, "plane").normal);
    }
    return world_axis_direction(components, side.entity);
}

// Adds four rows in a fixed order: B's offset from A's axis along two perpendiculars, then B's
// direction along the same two. All are zero when the lines coincide, in either sense. Callers
// depend on the order, since `CoaxialOriented` drops the last two.
void coaxial_rows(const ComponentMap& components, const SolverEntityRef& axis_a, const SolverEntityRef& axis_b,
                  const ComponentMap& reference, std::vector<double>& rows) {
    // Each side's component is looked up once: these rows are evaluated for every perturbed
    // parameter of either side.
    const SolverComponent& owner_a = solver_component(components, axis_a.component);
    const SolverComponent& owner_b = solver_component(components, axis_b.component);
    // If just one side is fixed, it becomes the base. Its direction, and with it the perpendicular
    // pair, then stays the same while the free side's parameters are perturbed.
    const bool exchanged = !owner_a.fixed && owner_b.fixed;
    const SolverEntityRef& a = exchanged ? axis_b : axis_a;
    const SolverEntityRef& b = exchanged ? axis_a : axis_b;
    const SolverComponent& ca = exchanged ? owner_b : owner_a;
    const SolverComponent& cb = exchanged ? owner_a : owner_b;
    const SolverAxis& la = entry(ca.axes, a.index, "axis");
    const SolverAxis& lb = entry(cb.axes, b.index, "axis");
    const WorldFrame fa = frame_of(ca, la, la.direction);
    const WorldFrame fb = frame_of(cb, lb, lb.direction);
    // The reference direction must come from the same side as `fa`, after any exchange.
    const auto [u1, u2] = perpendicular_pair_from(fa.direction, world_axis_direction(reference, a));
    const Vec3 offset = fb.origin - fa.origin;
    rows.push_back(dot(offset, u1));
    rows.push_back(dot(offset, u2));
    rows.push_back(dot(fb.direction, u1));
    rows.push_back(dot(fb.direction, u2));
}

// ---- limits and angle forms ----------------------------------------------------------------------

double limit_row(double x, std::optional<double> min, std::optional<double> max, LimitBranch branch) {
    // An inactive limit yields 0 rather than no row. For limits 10 to 30 the automatic row is -2
    // at x = 8 and 0 at x = 20; with the branch `Minimum` it is 10 at x = 20, which pulls x down
    // to the bound.
    const std::optional<double> bound = enforced_bound(x, ordered(min, max), branch);
    return bound ? x - *bound : 0.0;
}

// Angles this close to 0 or pi are handled by direction rows instead of the cosine, whose slope
// vanishes there.
bool angle_is_zero(double angle) { return std::abs(angle) < 1e-9; }
bool angle_is_pi(double angle) { return std::abs(angle - kPi) < 1e-9; }

// Depends on the limits alone and never on the pose, so the number of rows is settled before
// solving. The comparisons are exact: 0 to 0 is `SameSense`, pi to pi `OppositeSense`, 0 to pi
// excludes nothing, and 0 to pi / 2 is `Cosine`.
AngleLimitsForm angle_limits_form(std::optional<double> min, std::optional<double> max) {
    if (min && max) {
        const double lo = std::min(*min, *max), hi = std::max(*min, *max);
        if (hi == 0.0) return AngleLimitsForm::SameSense;
        if (lo == kPi) return AngleLimitsForm::OppositeSense;
        if (lo == 0.0 && hi == kPi) return AngleLimitsForm::NoRows;
        return AngleLimitsForm::Cosine;
    }
    if (min) {
        if (*min == kPi) return AngleLimitsForm::OppositeSense;
        if (*min == 0.0) return AngleLimitsForm::NoRows;
        return AngleLimitsForm::Cosine;
    }
    if (max) {
        if (*max == 0.0) return AngleLimitsForm::SameSense;
        if (*max == kPi) return AngleLimitsForm::NoRows;
        return AngleLimitsForm::Cosine;
    }
    return AngleLimitsForm::NoRows;
}

// Must agree with the cases in `evaluate_mate_residual` that call `direction_rows`; both rest on
// the same helper functions, so a change there reaches both.
bool uses_three_direction_rows(const SolverMate& mate) {
    if (std::holds_alternative<mates::CoaxialOriented>(mate)) return true;
    if (const auto* m = std::get_if<mates::Angle>(&mate)) return angle_is_zero(m->angle) || angle_is_pi(m->angle);
    if (const auto* m = std::get_if<mates::AngleLimits>(&mate)) {
        const AngleLimitsForm form = angle_limits_form(m->min, m->max);
        return form == AngleLimitsForm::SameSense || form == AngleLimitsForm::OppositeSense;
    }
    return false;
}

// ---- residuals -----------------------------------------------------------------------------------

void evaluate_mate_residual(const ComponentMap& components, const SolverMate& mate, std::vector<double>& rows,
                            const ComponentMap& reference, LimitBranch branch) {
    // Rows are appended to `rows`, never cleared, so relations can be evaluated one after another.
    // How many a relation adds depends on its own data and not on the poses, which keeps row
    // numbers stable through a solve.
    const ComponentMap& cs = components;
    std::visit(
        [&](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, mates::PointCoincident>) {
                append3(rows, world_point(cs, m.a) - world_point(cs, m.b));
            } else if constexpr (std::is_same_v<M, mates::Coaxial>) {
                coaxial_rows(cs, m.a, m.b, reference, rows);
            } else if constexpr (std::is_same_v<M, mates::CoaxialOriented>) {
                coaxial_rows(cs, m.a, m.b, reference, rows);
                // Keeps the two offset rows and replaces the two direction rows, which accept
                // either sense, with three that demand the chosen one: five rows in all.
                rows.resize(rows.size() - 2);
                direction_rows(world_axis(cs, m.a).direction, world_axis(cs, m.b).direction, m.anti_aligned, rows);
            } else if constexpr (std::is_same_v<M, mates::AxisRotationLock>) {
                const SolverComponent& ca = solver_component(cs, m.a.component);
                const SolverComponent& cb = solver_component(cs, m.b.component);
                const Vec3 d = world_axis(cs, m.a).direction;
                // The marker is a direction across B's axis in B's own frame. `expected` is where
                // A's pose and the stored relative rotation would put it, `actual` where B's pose
                // does.
                const Vec3 marker = perpendicular_pair(local_axis(cs, m.b).direction).first;
                const Vec3 expected =
                    project_off(rotated(quaternion_multiply(component_quaternion(ca), m.relative_rotation), marker), d);
                const Vec3 actual = project_off(rotated(component_quaternion(cb), marker), d);
                // The row is the sine of the turn from expected to actual about A's axis, so 30
                // degrees gives 0.5. The lower limit on the divisor prevents a division by zero
                // when a marker lies along the axis.
                rows.push_back(dot(d, cross(expected, actual)) / std::max(norm(expected) * norm(actual), 1e-12));
            } else if constexpr (std::is_same_v<M, mates::Distance>) {
                rows.push_back(signed_distance(cs, m.a, m.b) - m.distance);
            } else if constexpr (std::is_same_v<M, mates::DistanceLimits>) {
                rows.push_back(limit_row(signed_distance(cs, m.a, m.b), m.min, m.max, branch));
            } else if constexpr (std::is_same_v<M, mates::Angle>) {
                const Vec3 da = side_direction(cs, m.a), db = side_direction(cs, m.b);
                // At 0 and pi the cosine is flat, so its derivative would give the solver nothing
                // to follow; the difference or sum of directions changes in proportion to the
                // error.
                if (angle_is_zero(m.angle)) direction_rows(da, db, false, rows);
                else if (angle_is_pi(m.angle)) direction_rows(da, db, true, rows);
                else rows.push_back(dot(da, db) - std::cos(m.angle));
            } else if constexpr (std::is_same_v<M, mates::AngleLimits>) {
                const AngleLimitsForm form = angle_limits_form(m.min, m.max);
                // Returning without a row is right here because `angle_limits_form` gives the same
                // answer for each pose.
                if (form == AngleLimitsForm::NoRows) return;
                const Vec3 da = side_direction(cs, m.a), db = side_direction(cs, m.b);
                if (form != AngleLimitsForm::Cosine) {
                    direction_rows(da, db, form == AngleLimitsForm::OppositeSense, rows);
                    return;
                }
                const double c = dot(da, db);
                const double theta = std::acos(std::clamp(c, -1.0, 1.0));
                const std::optional<double> bound = enforced_bound(theta, ordered(m.min, m.max), branch);
                // The bound is found in radians but the row compares cosines, so its sign is
                // reversed: with a bound of 60 degrees, an angle of 90 gives 0 - 0.5 = -0.5.
                rows.push_back(bound ? c - std::cos(*bound) : 0.0);
            } else if constexpr (std::is_same_v<M, mates::Parallel>) {
                // The current direction is crossed with the axis picked from the reference, so
                // both rows stay smooth. They vanish for either sense of B.
                const auto [u1, u2] = perpendicular_pair_from(side_direction(cs, m.a), side_direction(reference, m.a));
                const Vec3 db = side_direction(cs, m.b);
                rows.push_back(dot(db, u1));
                rows.push_back(dot(db, u2));
            } else if constexpr (std::is_same_v<M, mates::AxisInPlane>) {
                const WorldFrame axis = world_axis(cs, m.axis), plane = world_plane(cs, m.plane);
                rows.push_back(dot(axis.direction, plane.direction));
                rows.push_back(dot(axis.origin - plane.origin, plane.direction));
            } else if constexpr (std::is_same_v<M, mates::AxisDistance>) {
                const WorldFrame ra = world_axis(reference, m.a), rb = world_axis(reference, m.b);
                const Vec3 offset = rb.origin - ra.origin;
                // The measuring direction comes from the reference poses alone, so the row keeps
                // its sign and is linear in the positions. With z axes, a reference offset of 20
                // along x, a current offset of (25, 3, 0) and a distance of 20, the row is 5.
                Vec3 w = project_off(offset, ra.direction);
                // Axes that coincide in the reference define no direction between them, and
                // normalising would divide by zero; a fixed perpendicular of A's axis takes its
                // place.
                if (dot(w, w) <= 1e-18) w = perpendicular_pair(ra.direction).first;
                w = normalized(w);
                rows.push_back(dot(w, world_axis(cs, m.b).origin - world_axis(cs, m.a).origin) - m.distance);
            } else if constexpr (std::is_same_v<M, mates::Width>) {
                const WorldFrame a1 = world_plane(cs, m.a1), a2 = world_plane(cs, m.a2);
                const WorldFrame b1 = world_plane(cs, m.b1), b2 = world_plane(cs, m.b2);
                // Compares the midpoints of both plane pairs along the first plane's normal. With
                // A's planes at heights 0 and 10 and B's at 3 and 5 the midpoints are 5 and 4, so
                // the row is -1.
                rows.push_back(dot(a1.direction, 0.5 * (b1.origin + b2.origin) - 0.5 * (a1.origin + a2.origin)));
            } else if constexpr (std::is_same_v<M, mates::Symmetric>) {
                // Plane A mirrored in P must lie on plane B: its normal parallel to B's (either
                // sense) and its origin on B. Only the planes are tied, so a part may still slide
                // along the symmetry plane.
                const WorldFrame p = world_plane(cs, m.plane);
                const WorldFrame fa = world_plane(cs, m.a), fb = world_plane(cs, m.b);
                const Vec3 mirrored_normal = fa.direction - 2.0 * dot(fa.direction, p.direction) * p.direction;
                // Unlike the normal, a point is mirrored by its offset from the plane: height 3
                // above P becomes 3 - 6 = -3.
                const Vec3 mirrored_origin = fa.origin - 2.0 * dot(fa.origin - p.origin, p.direction) * p.direction;
                const auto [u1, u2] = perpendicular_pair_from(fb.direction, world_plane(reference, m.b).direction);
                rows.push_back(dot(mirrored_normal, u1));
                rows.push_back(dot(mirrored_normal, u2));
                rows.push_back(dot(fb.direction, mirrored_origin - fb.origin));
            } else if constexpr (std::is_same_v<M, mates::Tangent>) {
                tangent_row(cs, m.a, m.b, false, false, rows);
            } else if constexpr (std::is_same_v<M, mates::TangentSided>) {
                tangent_row(cs, m.a, m.b, true, m.reverse_side, rows);
            } else if constexpr (std::is_same_v<M, mates::Lock>) {
                const SolverComponent& ca = solver_component(cs, m.a);
                const SolverComponent& cb = solver_component(cs, m.b);
                const Quat qa = component_quaternion(ca), qb = component_quaternion(cb);
                // B must sit where A's pose carries the stored relative translation, which is
                // given in A's frame.
                append3(rows, cb.translation - (ca.translation + rotated(qa, m.relative_translation)));
                const Quat qe =
                    quaternion_multiply(qb, quaternion_conjugate(quaternion_multiply(qa, m.relative_rotation)));
                // Flipping the sign for a negative scalar part measures the shorter turn. Twice
                // the vector part is close to the rotation vector for small errors: a turn of 0.02
                // radians gives 2 * sin(0.01), about 0.02.
                const double s = qe[3] < 0 ? -2.0 : 2.0;
                append3(rows, Vec3{s * qe[0], s * qe[1], s * qe[2]});
            } else if constexpr (std::is_same_v<M, mates::Gear>) {
                rows.push_back(gear_residual(cs, m));
            } else if constexpr (std::is_same_v<M, mates::RackPinion>) {
                rows.push_back(rack_pinion_residual(cs, m));
            } else if constexpr (std::is_same_v<M, mates::Screw>) {
                coaxial_rows(cs, m.a, m.b, reference, rows);
                rows.push_back(screw_residual(cs, m));
            } else if constexpr (std::is_same_v<M, mates::Hinge>) {
                coaxial_rows(cs, m.axis_a, m.axis_b, reference, rows);
                const WorldFrame pa = world_plane(cs, m.plane_a), pb = world_plane(cs, m.plane_b);
                rows.push_back(dot(pa.direction, pb.origin - pa.origin));
                // The limit row exists only if the hinge has a limit, so a hinge has five or six
                // rows. `mate_limit_branch` makes the same test.
                if (m.min || m.max) {
                    rows.push_back(limit_row(hinge_limit_angle(cs, m), m.min, m.max, branch));
                }
            } else {
                static_assert(std::is_same_v<M, mates::Slot>, "every solver mate kind needs its residual rows");
                const SolverComponent& owner = solver_component(cs, m.slot.component);
                const SolverSlot& local = entry(owner.slots, m.slot.index, "slot");
                const SolverSlot s = world_slot(owner, local);
                // The same local slot placed with the reference pose serves only to pick the
                // perpendicular directions.
                const SolverSlot rs = world_slot(solver_component(reference, m.slot.component), local);
                const WorldFrame axis = world_axis(cs, m.axis);
                const auto [w1, w2] = perpendicular_pair_from(s.direction, rs.direction);
                const auto [k1, k2] = perpendicular_pair_from(s.normal, rs.normal);
                const Vec3 offset = axis.origin - s.origin;
                rows.push_back(dot(offset, w1));
                rows.push_back(dot(offset, w2));
                // The axis must be perpendicular to both directions across the slot's normal, that
                // is, parallel to the normal in either sense.
                rows.push_back(dot(axis.direction, k1));
                rows.push_back(dot(axis.direction, k2));
                const double a = dot(offset, s.direction);
                const Bounds b = slot_bounds(s.length);
                // This row is present in each mode, even where a position row follows; it stays 0
                // while the axis is between the slot's ends and the branch is automatic.
                rows.push_back(limit_row(a, b.lower, b.upper, branch));
                std::visit(
                    [&](const auto& mode) {
                        using Mode = std::decay_t<decltype(mode)>;
                        if constexpr (std::is_same_v<Mode, slot_mode::Center>) {
                            rows.push_back(a - 0.5 * s.length);
                        } else if constexpr (std::is_same_v<Mode, slot_mode::AlongDistance>) {
                            rows.push_back(a - mode.value);
                        } else if constexpr (std::is_same_v<Mode, slot_mode::Percent>) {
                            // Percent counts from the slot's origin: with length 40 and a value of
                            // 25 the axis is held at 10.
                            rows.push_back(a - s.length * mode.value / 100.0);
                        } else {
                            // A free slot holds no position along its length.
                            static_assert(std::is_same_v<Mode, slot_mode::Free>, "every slot mode needs its row");
                        }
                    },
                    m.mode);
            }
        },
        mate);
}

// Chooses the branch from the current pose so that it can be passed to `evaluate_mate_residual`
// and held. No value means the relation has no limit to choose, which differs from `Inactive`, a
// limit that is not enforced.
std::optional<LimitBranch> mate_limit_branch(const ComponentMap& components, const SolverMate& mate, bool snap) {
    if (const auto* m = std::get_if<mates::DistanceLimits>(&mate))
        return snapped_branch(signed_distance(components, m->a, m->b), ordered(m->min, m->max), snap);
    if (const auto* m = std::get_if<mates::Hinge>(&mate)) {
        if (!m->min && !m->max) return std::nullopt;
        return snapped_branch(hinge_limit_angle(components, *m), ordered(m->min, m->max), snap);
    }
    if (const auto* m = std::get_if<mates::Slot>(&mate)) {
        const SlotPosition p = slot_position(components, *m);
        return snapped_branch(p.position, slot_bounds(p.length), snap);
    }
    if (const auto* m = std::get_if<mates::AngleLimits>(&mate)) {
        // The other forms are either no rows at all or plain equalities, so there is no branch to
        // choose.
        if (angle_limits_form(m->min, m->max) != AngleLimitsForm::Cosine) return std::nullopt;
        // Since bounds of 0 and pi are taken out first, the chosen branch always has a bound that
        // the residual's own `enforced_bound` will find as well.
        return snapped_branch(angle_between(components, m->a, m->b), angle_branch_bounds(*m), snap);
    }
    return std::nullopt;
}

// Reports which bounds the pose touches, whatever branch was used to reach it. Relations without
// limits give no value.
std::optional<LimitContacts> mate_limit_contacts(const ComponentMap& components, const SolverMate& mate) {
    if (const auto* m = std::get_if<mates::DistanceLimits>(&mate))
        return contacts_of(signed_distance(components, m->a, m->b), ordered(m->min, m->max));
    if (const auto* m = std::get_if<mates::Hinge>(&mate)) {
        if (!m->min && !m->max) return std::nullopt;
        return contacts_of(hinge_limit_angle(components, *m), ordered(m->min, m->max));
    }
    if (const auto* m = std::get_if<mates::Slot>(&mate)) {
        const SlotPosition p = slot_position(components, *m);
        return contacts_of(p.position, slot_bounds(p.length));
    }
    if (const auto* m = std::get_if<mates::AngleLimits>(&mate)) {
        const double theta = angle_between(components, m->a, m->b);
        switch (angle_limits_form(m->min, m->max)) {
            case AngleLimitsForm::Cosine: return contacts_of(theta, angle_branch_bounds(*m));
            case AngleLimitsForm::SameSense: {
                const bool touching = std::abs(theta) <= kLimitTolerance;
                // In this form the angle is held at 0, so the upper bound is touched; the lower
                // one is reported only if a minimum was given at all.
                return LimitContacts{m->min.has_value() && touching, touching};
            }
            case AngleLimitsForm::OppositeSense: {
                const bool touching = std::abs(theta - kPi) <= kLimitTolerance;
                // The upper bound counts only if a maximum was given and the larger of the limits
                // is pi. With a minimum of pi alone, only the lower contact can be set.
                const bool upper_pi = m->max && std::max(*m->max, m->min.value_or(*m->max)) == kPi;
                return LimitContacts{touching, upper_pi && touching};
            }
            case AngleLimitsForm::NoRows: return LimitContacts{};
        }
    }
    return std::nullopt;
}

// ---- entity operations ---------------------------------------------------------------------------

std::pair<ids::ComponentId, Vec3> mate_side_anchor(const ComponentMap& components, const MateSide& side) {
    // The origin is in the component's own frame and not in assembly coordinates. Sides that are
    // not planes are looked up in the axis list.
    const SolverComponent& c = solver_component(components, side.entity.component);
    if (side.kind == MateSideKind::Plane) return {c.id, entry(c.planes, side.entity.index, "plane").origin};
    return {c.id, entry(c.axes, side.entity.index, "axis").origin};
}

namespace {
// `entity_anchor_point` in solver_anchors.cpp switches on the same numbers, so a change has to be
// made in both places.
constexpr std::uint32_t kPointEntity = 0, kAxisEntity = 1, kPlaneEntity = 2, kCylinderEntity = 3, kSlotEntity = 4;

std::uint32_t side_entity_kind(const MateSide& side) {
    switch (side.kind) {
        case MateSideKind::Point: return kPointEntity;
        case MateSideKind::Axis: return kAxisEntity;
        case MateSideKind::Plane: return kPlaneEntity;
        case MateSideKind::Cylinder: return kCylinderEntity;
    }
    return kPlaneEntity;
}
}  // namespace

// Adds to the caller's set without clearing it, so the entities of many relations can be gathered;
// one used twice is kept once. The kind is part of the key, which keeps point 0 and axis 0 of a
// component apart.
void mate_entity_refs(const SolverMate& mate, std::set<TypedEntityRef>& set) {
    const auto put = [&](std::uint32_t kind, const SolverEntityRef& ref) { set.insert({kind, ref}); };
    const auto side = [&](const MateSide& s) { put(side_entity_kind(s), s.entity); };
    std::visit(
        [&](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, mates::PointCoincident>) {
                put(kPointEntity, m.a);
                put(kPointEntity, m.b);
            } else if constexpr (std::is_same_v<M, mates::Coaxial> || std::is_same_v<M, mates::CoaxialOriented> ||
                                 std::is_same_v<M, mates::AxisRotationLock> || std::is_same_v<M, mates::AxisDistance> ||
                                 std::is_same_v<M, mates::Gear> || std::is_same_v<M, mates::Screw>) {
                put(kAxisEntity, m.a);
                put(kAxisEntity, m.b);
            } else if constexpr (std::is_same_v<M, mates::Distance> || std::is_same_v<M, mates::DistanceLimits> ||
                                 std::is_same_v<M, mates::Angle> || std::is_same_v<M, mates::AngleLimits> ||
                                 std::is_same_v<M, mates::Parallel> || std::is_same_v<M, mates::Tangent> ||
                                 std::is_same_v<M, mates::TangentSided>) {
                side(m.a);
                side(m.b);
            } else if constexpr (std::is_same_v<M, mates::AxisInPlane>) {
                put(kAxisEntity, m.axis);
                put(kPlaneEntity, m.plane);
            } else if constexpr (std::is_same_v<M, mates::Width>) {
                for (const SolverEntityRef* p : {&m.a1, &m.a2, &m.b1, &m.b2}) put(kPlaneEntity, *p);
            } else if constexpr (std::is_same_v<M, mates::Symmetric>) {
                for (const SolverEntityRef* p : {&m.plane, &m.a, &m.b}) put(kPlaneEntity, *p);
            } else if constexpr (std::is_same_v<M, mates::RackPinion>) {
                put(kAxisEntity, m.pinion);
                side(m.rack);
            } else if constexpr (std::is_same_v<M, mates::Hinge>) {
                put(kAxisEntity, m.axis_a);
                put(kAxisEntity, m.axis_b);
                put(kPlaneEntity, m.plane_a);
                put(kPlaneEntity, m.plane_b);
            } else if constexpr (std::is_same_v<M, mates::Lock>) {
                // A lock ties two components and names none of their entities.
            } else {
                static_assert(std::is_same_v<M, mates::Slot>, "every solver mate kind names its entities");
                put(kAxisEntity, m.axis);
                put(kSlotEntity, m.slot);
            }
        },
        mate);
}

bool mate_touches_components(std::span<const ids::ComponentId> ids, const SolverMate& mate) {
    const auto listed = [&](const ids::ComponentId& id) { return std::ranges::find(ids, id) != ids.end(); };
    // Locks are tested by their component ids because they add nothing to the entity set below.
    if (const auto* lock = std::get_if<mates::Lock>(&mate)) return listed(lock->a) || listed(lock->b);
    std::set<TypedEntityRef> refs;
    mate_entity_refs(mate, refs);
    std::set<ids::ComponentId> seen;
    for (const TypedEntityRef& ref : refs)
        if (seen.insert(ref.entity.component).second && listed(ref.entity.component)) return true;
    return false;
}

}  // namespace cad::solver
