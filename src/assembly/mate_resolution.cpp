/*
 * Turns the active mates of an assembly document into relations of the solver, and tells which
 * sense a tangent contact has in given placements. resolve_mates builds one Resolver and asks it
 * for the relations of each active mate; an empty answer puts the mate on the unresolved lists,
 * otherwise its relations are added under ids that map back to its name. The Resolver goes from a
 * side's component and key to an entity index, and from there to the handle the solver knows the
 * entity by. The solver's components must be registered and posed beforehand, since coupled mates
 * and hinges without a stored reference take it from the current poses, and a slot is added to its
 * component on the way.
 */
#include "assembly/mate_resolution.h"

#include <cmath>
#include <type_traits>
#include <unordered_map>

#include "assembly/assembly_lists.h"
#include "assembly/assembly_queries.h"
#include "assembly/coupled_mates.h"
#include "assembly/placement.h"
#include "cad_core/fatal.h"
#include "cad_core/variant.h"

namespace cad {
namespace {

using solver::MateSideKind;
using solver::SolverEntityRef;
using solver::SolverMate;
namespace sm = solver::mates;

// Documents hold degrees, the solver radians.
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kHalfPi = 1.5707963267948966;

// An absent limit stays absent, so a mate limited on one side only remains so; 90 degrees becomes
// about 1.5708.
std::optional<double> to_radians(std::optional<double> degrees) {
    if (!degrees) return std::nullopt;
    return *degrees * kRadiansPerDegree;
}

// Infinity needs the explicit test because it would pass v > 0; NaN and zero fail as well.
bool finite_positive(double v) { return std::isfinite(v) && v > 0; }

// The switch has no default: a kind outside the four listed ends in the fatal call below instead
// of passing for one of them.
MateSideKind side_kind(MateEntityKind kind) {
    switch (kind) {
        case MateEntityKind::Plane: return MateSideKind::Plane;
        case MateEntityKind::Axis: return MateSideKind::Axis;
        case MateEntityKind::Cylinder: return MateSideKind::Cylinder;
        case MateEntityKind::Point: return MateSideKind::Point;
    }
    fatal("mate entity kind out of range");
}

// A side found by key alone: the entity's kind comes from what it resolved to.
struct ResolvedSide {
    MateEntityKind kind = MateEntityKind::Plane;
    SolverEntityRef entity;

    bool is(MateEntityKind k) const { return kind == k; }
    solver::MateSide side() const { return {side_kind(kind), entity}; }
};

// Holds references and a span into the caller's data, so it must not outlive the arguments of its
// constructor, and the part list must keep its order meanwhile because part_at_ stores positions
// in it.
class Resolver {
public:
    Resolver(solver::AssemblySolver& solver, std::span<const SolverPart> parts,
             const std::map<ComponentId, ids::ComponentId>& component_ids,
             const std::map<ids::ComponentId, std::vector<EntityHandle>>& entity_handles)
        : solver_(solver), parts_(parts), component_ids_(component_ids), entity_handles_(entity_handles) {
        // The first part of each id, as the lookups take it: a search of the whole list per side
        // grew with the square of a large assembly.
        part_at_.reserve(parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) part_at_.try_emplace(parts[i].id, i);
    }

    // The relations of one active mate, in the order they are added; empty when it does not
    // resolve. Nothing is added to the solver here except a slot mate's slot, and only once the
    // mate is known to resolve.
    std::vector<SolverMate> relations(const MateDef& mate) {
        // Kinds that demand particular entities on their sides have a method of their own and look
        // the sides up by expected kind. The others take whatever their two keys resolve to and
        // leave two_sided to decide whether that pair makes sense.
        return std::visit(
            [&](const auto& kind) -> std::vector<SolverMate> {
                using K = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<K, mate_kind::Width>) {
                    return width(mate);
                } else if constexpr (std::is_same_v<K, mate_kind::Symmetric>) {
                    return symmetric(mate);
                } else if constexpr (std::is_same_v<K, mate_kind::Lock>) {
                    return lock(mate);
                } else if constexpr (std::is_same_v<K, mate_kind::Hinge>) {
                    return hinge(mate);
                } else if constexpr (std::is_same_v<K, mate_kind::Slot>) {
                    return slot(mate, kind);
                } else {
                    // A kind added to the variant without a decision here stops the build, so it
                    // cannot fall into the two-sided path by accident.
                    static_assert(
                        is_one_of<K, mate_kind::Coincident, mate_kind::Concentric, mate_kind::Distance,
                                  mate_kind::Angle, mate_kind::Parallel, mate_kind::Perpendicular, mate_kind::Tangent,
                                  mate_kind::Gear, mate_kind::RackPinion, mate_kind::Screw>,
                        "decide how the new mate kind resolves");
                    const std::optional<ResolvedSide> a = untyped(mate.a), b = untyped(mate.b);
                    if (!a || !b) return {};
                    return two_sided(mate, kind, *a, *b);
                }
            },
            mate.kind);
    }

private:
    // Looks a side up in two steps: the part and key give the solver component and an index, and
    // the index selects a handle in that component's list. The handle supplies both the kind and
    // the solver's own index. This relies on the handle lists having the order that
    // find_entity_index counts in.
    std::optional<ResolvedSide> untyped(const MateSide& side) const {
        const auto found = find_entity_index(part_of(side), component_ids_, side);
        if (!found) return std::nullopt;
        const auto handles = entity_handles_.find(found->first);
        // A component without handles, or an index past the end of its list, makes the side
        // unresolved rather than reading out of range.
        if (handles == entity_handles_.end() || found->second >= handles->second.size()) return std::nullopt;
        const EntityHandle& handle = handles->second[found->second];
        return ResolvedSide{handle.kind, {found->first, handle.index}};
    }

    // For mates whose sides must be of one given kind; an empty result makes the calling method
    // give up the whole mate.
    std::optional<SolverEntityRef> typed(const MateSide& side, MateEntityKind expected) const {
        return resolve_mate_side(part_of(side), component_ids_, entity_handles_, side, expected);
    }

    // The part a side names, alone, or nothing when no part has its id.
    std::span<const SolverPart> part_of(const MateSide& side) const {
        const auto found = part_at_.find(side.first);
        if (found == part_at_.end()) return {};
        // A span of one element, so the lookup that receives it searches this part alone and not
        // the whole list.
        return parts_.subspan(found->second, 1);
    }

    const solver::SolverComponent& component(const ids::ComponentId& id) const {
        return solver::solver_component(solver_.components, id);
    }
    // The solver keeps a component's rotation as a Rodrigues vector while references hold
    // quaternions. The pose is read at the moment of the call, so the result depends on where the
    // component stands when the mates are resolved.
    Quat rotation_of(const SolverEntityRef& entity) const {
        return quaternion_from_rodrigues(component(entity.component).rotation);
    }

    // Closest leaves both directions open, so it becomes a plain parallel relation. The other two
    // fix the sense through the angle between the directions: 0 for aligned, pi for anti-aligned.
    static SolverMate orientation(MateAlignment alignment, const solver::MateSide& a, const solver::MateSide& b) {
        switch (alignment) {
            case MateAlignment::Closest: return sm::Parallel{a, b};
            case MateAlignment::Aligned: return sm::Angle{a, b, 0.0};
            case MateAlignment::AntiAligned: return sm::Angle{a, b, solver::kPi};
        }
        fatal("mate alignment out of range");
    }
    // Closest accepts either sense of the axes; otherwise the last argument is true when they must
    // run opposite ways.
    static SolverMate coaxial(MateAlignment alignment, const SolverEntityRef& a, const SolverEntityRef& b) {
        if (alignment == MateAlignment::Closest) return sm::Coaxial{a, b};
        return sm::CoaxialOriented{a, b, alignment == MateAlignment::AntiAligned};
    }
    // Same pattern as coaxial: no side is imposed for Closest, and the flag is true for the
    // anti-aligned contact, the sense that tangent_contact_sense reports in the same terms.
    static SolverMate tangent(MateAlignment alignment, const solver::MateSide& a, const solver::MateSide& b) {
        if (alignment == MateAlignment::Closest) return sm::Tangent{a, b};
        return sm::TangentSided{a, b, alignment == MateAlignment::AntiAligned};
    }

    // Chooses the relations from the mate's kind and the kinds of its two sides. A pair that the
    // mate kind has no rule for returns an empty list, which the caller counts as unresolved, so a
    // branch must never return empty for a mate that is satisfied.
    template <class Kind>
    std::vector<SolverMate> two_sided(const MateDef& mate, const Kind& kind, const ResolvedSide& a,
                                      const ResolvedSide& b) const {
        using K = Kind;
        using E = MateEntityKind;
        (void)kind;
        // Each instantiation keeps only the branch of its own kind, so some of these flags go
        // unused in it; hence the attributes.
        [[maybe_unused]] const bool plane_a = a.is(E::Plane), plane_b = b.is(E::Plane);
        // Also true for two points, which is why the distance branch asks separately for at least
        // one plane.
        [[maybe_unused]] const bool plane_or_point = (plane_a || a.is(E::Point)) && (plane_b || b.is(E::Point));
        [[maybe_unused]] const bool plane_or_axis = (plane_a || a.is(E::Axis)) && (plane_b || b.is(E::Axis));
        [[maybe_unused]] const bool axes = a.is(E::Axis) && b.is(E::Axis);
        // The coupled relations need two components: one turning against the other.
        [[maybe_unused]] const bool different = a.entity.component != b.entity.component;

        if constexpr (std::is_same_v<K, mate_kind::Coincident>) {
            // Coincident planes take two relations: one turns the normals into line, the other
            // brings the planes to distance zero.
            if (plane_a && plane_b)
                return {orientation(mate.alignment, a.side(), b.side()), sm::Distance{a.side(), b.side(), 0.0}};
            // The relation takes the axis first, so the sides are swapped when the mate names the
            // plane first.
            if (plane_a && b.is(E::Axis)) return {sm::AxisInPlane{b.entity, a.entity}};
            if (a.is(E::Axis) && plane_b) return {sm::AxisInPlane{a.entity, b.entity}};
            if (axes) return {coaxial(mate.alignment, a.entity, b.entity)};
            if ((plane_a && b.is(E::Point)) || (a.is(E::Point) && plane_b))
                return {sm::Distance{a.side(), b.side(), 0.0}};
            if (a.is(E::Point) && b.is(E::Point)) return {sm::PointCoincident{a.entity, b.entity}};
            return {};
        } else if constexpr (std::is_same_v<K, mate_kind::Concentric>) {
            // Only two axes can be concentric; a side that resolved to a cylinder entity does not
            // count as an axis here.
            if (!axes) return {};
            std::vector<SolverMate> out{coaxial(mate.alignment, a.entity, b.entity)};
            // The coaxial relation alone leaves the turn about the common axis free; the stored
            // relative rotation, brought to unit length, is what fixes it.
            if (mate.lock_rotation)
                out.push_back(sm::AxisRotationLock{a.entity, b.entity,
                                                   normalized_quaternion(mate.lock_rotation->relative_rotation)});
            return out;
        } else if constexpr (std::is_same_v<K, mate_kind::Distance>) {
            if (axes) {
                // Limits between axes are not supported: the mate keeps no value then.
                if (mate.min || mate.max || !finite_positive(kind.value)) return {};
                return {sm::AxisDistance{a.entity, b.entity, kind.value}};
            }
            // Two points, or any pair with a cylinder or a single axis, have no distance relation
            // here.
            if (!plane_or_point || !(plane_a || plane_b)) return {};
            std::vector<SolverMate> out;
            // Limits take the place of the value: with a minimum of 2 and no maximum, the value is
            // ignored and only the lower bound is passed on.
            if (mate.min || mate.max) out.push_back(sm::DistanceLimits{a.side(), b.side(), mate.min, mate.max});
            else out.push_back(sm::Distance{a.side(), b.side(), kind.value});
            // A distance says nothing about which way two planes face, so a chosen alignment adds
            // an angle of 0 or pi. With a point on one side there is no second normal, and the
            // alignment is ignored.
            if (mate.alignment != MateAlignment::Closest && plane_a && plane_b)
                out.push_back(
                    sm::Angle{a.side(), b.side(), mate.alignment == MateAlignment::Aligned ? 0.0 : solver::kPi});
            return out;
        } else if constexpr (std::is_same_v<K, mate_kind::Angle>) {
            if (!plane_or_axis) return {};
            // As with distances, either limit replaces the value, and an absent one stays absent
            // through the conversion.
            if (mate.min || mate.max)
                return {sm::AngleLimits{a.side(), b.side(), to_radians(mate.min), to_radians(mate.max)}};
            return {sm::Angle{a.side(), b.side(), kind.value * kRadiansPerDegree}};
        } else if constexpr (std::is_same_v<K, mate_kind::Parallel>) {
            if (!plane_or_axis) return {};
            return {orientation(mate.alignment, a.side(), b.side())};
        } else if constexpr (std::is_same_v<K, mate_kind::Perpendicular>) {
            if (!plane_or_axis) return {};
            return {sm::Angle{a.side(), b.side(), kHalfPi}};
        } else if constexpr (std::is_same_v<K, mate_kind::Tangent>) {
            // Each side may be a plane or a cylinder, but one of them at least must be a cylinder:
            // two planes pass the first test and fail the second.
            const bool cylinder_or_plane = (plane_a || a.is(E::Cylinder)) && (plane_b || b.is(E::Cylinder));
            if (!cylinder_or_plane || !(a.is(E::Cylinder) || b.is(E::Cylinder))) return {};
            return {tangent(mate.alignment, a.side(), b.side())};
        } else if constexpr (std::is_same_v<K, mate_kind::Gear>) {
            if (!axes || !different || !finite_positive(kind.ratio)) return {};
            return {sm::Gear{a.entity, b.entity, kind.ratio, kind.reverse, gear_reference(mate, a.entity, b.entity)}};
        } else if constexpr (std::is_same_v<K, mate_kind::RackPinion>) {
            // The sides have fixed roles: a is the pinion's axis, b the rack, given by a plane or
            // an axis. The relation takes them the other way round, rack first.
            if (!a.is(E::Axis) || !(plane_b || b.is(E::Axis)) || !different || !finite_positive(kind.pitch_radius))
                return {};
            return {sm::RackPinion{b.side(), a.entity, kind.pitch_radius, kind.reverse,
                                   rack_pinion_reference(mate, a.entity, b)}};
        } else if constexpr (std::is_same_v<K, mate_kind::Screw>) {
            if (!axes || !different || !finite_positive(kind.pitch)) return {};
            return {sm::Screw{a.entity, b.entity, kind.pitch, kind.left_hand, screw_reference(mate, b.entity)}};
        } else {
            static_assert(std::is_same_v<K, void>, "every two-sided mate kind needs its resolution rule");
        }
    }

    // ---- coupled references: the stored one, or the components' current poses -------------------

    GearReference gear_reference(const MateDef& mate, const SolverEntityRef& a, const SolverEntityRef& b) const {
        // A stored reference keeps the coupling counted from the same start each time the mates
        // are resolved; without one, the present pose becomes the start. Stored rotations are
        // brought to unit length first.
        if (mate.gear_reference) {
            GearReference r = *mate.gear_reference;
            r.rotation_a = normalized_quaternion(r.rotation_a);
            r.rotation_b = normalized_quaternion(r.rotation_b);
            return r;
        }
        return {rotation_of(a), rotation_of(b), 0.0};
    }

    RackPinionReference rack_pinion_reference(const MateDef& mate, const SolverEntityRef& pinion,
                                              const ResolvedSide& rack) const {
        if (mate.rack_pinion_reference) {
            RackPinionReference r = *mate.rack_pinion_reference;
            r.rotation_pinion = normalized_quaternion(r.rotation_pinion);
            return r;
        }
        // The rack's starting point is the world origin of its plane or axis, so the frame must be
        // built by the function that matches the side's kind.
        const solver::WorldFrame origin = rack.is(MateEntityKind::Plane)
                                              ? solver::world_plane(solver_.components, rack.entity)
                                              : solver::world_axis(solver_.components, rack.entity);
        return {rotation_of(pinion), origin.origin, 0.0};
    }

    // Only side b is recorded: its rotation and the world origin of its axis, from the stored
    // reference or else from the current pose.
    ScrewReference screw_reference(const MateDef& mate, const SolverEntityRef& b) const {
        if (mate.screw_reference) {
            ScrewReference r = *mate.screw_reference;
            r.rotation_b = normalized_quaternion(r.rotation_b);
            return r;
        }
        return {rotation_of(b), solver::world_axis(solver_.components, b).origin, 0.0};
    }

    // ---- kinds with rules of their own -----------------------------------------------------------

    std::vector<SolverMate> width(const MateDef& mate) const {
        // The optional second keys belong to the same components as the first ones, so each side
        // contributes two faces of one component. All four must resolve to planes, or the mate
        // gives nothing.
        if (!mate.a2 || !mate.b2) return {};
        const auto a1 = typed(mate.a, MateEntityKind::Plane);
        const auto a2 = typed({mate.a.first, *mate.a2}, MateEntityKind::Plane);
        const auto b1 = typed(mate.b, MateEntityKind::Plane);
        const auto b2 = typed({mate.b.first, *mate.b2}, MateEntityKind::Plane);
        if (!a1 || !a2 || !b1 || !b2) return {};
        return {sm::Width{*a1, *a2, *b1, *b2}};
    }

    // The faces themselves are mirrored, not their sample points: a face's sample point is an
    // arbitrary spot on it, and pinning two of them would forbid sliding along the mirror plane.
    std::vector<SolverMate> symmetric(const MateDef& mate) const {
        // Unlike the second faces of a width mate, the mirror plane is a full side with a
        // component of its own, which may differ from both a and b.
        if (!mate.mirror_plane) return {};
        const auto p = typed(*mate.mirror_plane, MateEntityKind::Plane);
        const auto a = typed(mate.a, MateEntityKind::Plane);
        const auto b = typed(mate.b, MateEntityKind::Plane);
        if (!p || !a || !b) return {};
        return {sm::Symmetric{*p, *a, *b}};
    }

    // Works on whole components: the entity keys of the sides are not looked up, so a lock still
    // resolves when the entities they name are gone. It needs both components and the stored
    // relative transform.
    std::vector<SolverMate> lock(const MateDef& mate) const {
        const auto a = component_ids_.find(mate.a.first), b = component_ids_.find(mate.b.first);
        if (a == component_ids_.end() || b == component_ids_.end() || !mate.lock_transform) return {};
        return {sm::Lock{a->second, b->second, normalized_quaternion(mate.lock_transform->rotation),
                         mate.lock_transform->translation}};
    }

    // Side a and side b each give an axis and, through the second key, a plane on the same
    // component. The planes accompany the axes so that the angle about the hinge can be measured
    // and limited.
    std::vector<SolverMate> hinge(const MateDef& mate) const {
        if (!mate.a2 || !mate.b2) return {};
        const auto axis_a = typed(mate.a, MateEntityKind::Axis);
        const auto plane_a = typed({mate.a.first, *mate.a2}, MateEntityKind::Plane);
        const auto axis_b = typed(mate.b, MateEntityKind::Axis);
        const auto plane_b = typed({mate.b.first, *mate.b2}, MateEntityKind::Plane);
        if (!axis_a || !plane_a || !axis_b || !plane_b) return {};
        HingeReference reference;
        if (mate.hinge_reference) {
            reference.relative_rotation = normalized_quaternion(mate.hinge_reference->relative_rotation);
        } else {
            // The order of the arguments matters: side a first, then b, matching the order in
            // which the relation takes the axes.
            reference.relative_rotation = solver::relative_orientation(rotation_of(*axis_a), rotation_of(*axis_b));
        }
        return {sm::Hinge{*axis_a, *axis_b, *plane_a, *plane_b, to_radians(mate.min), to_radians(mate.max), reference}};
    }

    // The one resolution method that changes the solver, hence not const. All tests that can leave
    // the mate unresolved come before add_slot, so a mate that fails them leaves no stray slot
    // behind.
    std::vector<SolverMate> slot(const MateDef& mate, const mate_kind::Slot& kind) {
        const auto b = component_ids_.find(mate.b.first);
        if (b == component_ids_.end() || !mate.slot) return {};
        const auto axis = typed(mate.a, MateEntityKind::Axis);
        if (!axis) return {};
        const auto holder = solver_.components.find(b->second);
        // A component that has a solver id but is not in the solver means the set-up broke its
        // order, not that the mate is bad, so this stops instead of reporting the mate as
        // unresolved.
        if (holder == solver_.components.end())
            fatal("slot mate " + mate.name + ": component " + b->second.debug() + " is not registered");
        const SlotDef& s = *mate.slot;
        // The slot is attached to side b's component, and its geometry goes in as the mate stores
        // it, without any placement applied here.
        const SolverEntityRef slot = solver::add_slot(holder->second, s.origin, s.dir, s.length, s.normal);
        return {sm::Slot{*axis, slot, kind.mode}};
    }

    solver::AssemblySolver& solver_;
    std::span<const SolverPart> parts_;
    // Positions in parts_, by component id; for a repeated id the lowest position stays, since
    // try_emplace does not overwrite.
    std::unordered_map<ComponentId, std::size_t> part_at_;
    const std::map<ComponentId, ids::ComponentId>& component_ids_;
    const std::map<ids::ComponentId, std::vector<EntityHandle>>& entity_handles_;
};

// Looks at the relation, not at the mate: a distance mate with limits counts, the same kind with a
// plain value does not. A hinge carries its limits inside its own relation and is not counted.
bool is_limited(const SolverMate& relation) {
    return std::holds_alternative<sm::DistanceLimits>(relation) || std::holds_alternative<sm::AngleLimits>(relation);
}

}  // namespace

// Adds to the output without clearing it first, so what the caller already holds there stays.
void resolve_mates(solver::AssemblySolver& solver, std::span<const MateDef> mates, std::span<const SolverPart> parts,
                   const std::map<ComponentId, ids::ComponentId>& component_ids,
                   const std::map<ids::ComponentId, std::vector<EntityHandle>>& entity_handles,
                   MateResolutionOutput& output) {
    // One resolver serves all mates, so the index of the parts is built once.
    Resolver resolver(solver, parts, component_ids, entity_handles);
    for (const MateDef* active : active_mates(mates)) {
        const MateDef& mate = *active;
        const std::vector<SolverMate> relations = resolver.relations(mate);
        if (relations.empty()) {
            // The two lists grow together, so the same position in both means the same mate.
            output.unresolved_names.push_back(mate.name);
            output.unresolved_ids.push_back(mate.id);
            continue;
        }
        for (const SolverMate& relation : relations) {
            // A mate may give several relations, each with its own id but the same name: two
            // coincident planes put two entries in relation_names.
            const MateId id = solver::add_solver_mate(solver, relation, mate.id);
            output.relation_names[id] = mate.name;
            if (is_limited(relation)) output.limited_relations.emplace_back(id, mate.name);
        }
    }
}

// Tells the sense in which two entities touch as they are placed, for a pair of cylinders or a
// cylinder and a plane in either order; other pairs give nothing. It compares distances only and
// does not ask whether the two really are in contact.
std::optional<MateAlignment> tangent_contact_sense(const MateEntityGeometry& a, const Transform& placement_a,
                                                   const MateEntityGeometry& b, const Transform& placement_b) {
    // Directions are turned with these unit quaternions, because a rotation of another length
    // would scale the axes and normals and falsify the dot products below.
    const Quat qa = normalized_quaternion(placement_a.rotation), qb = normalized_quaternion(placement_b.rotation);
    struct WorldCylinder {
        Vec3 origin, axis;
        double radius;
    };
    struct WorldPlane {
        Vec3 origin, normal;
    };
    // Empty when the entity is not a cylinder, so the pairs can be told apart below by which of
    // the four results hold a value.
    const auto cylinder = [](const MateEntityGeometry& e, const Transform& t, const Quat& q) {
        std::optional<WorldCylinder> out;
        if (e.cylinder)
            out = WorldCylinder{transform_point(t, e.cylinder->origin), solver::rotate_vector(q, e.cylinder->axis),
                                e.cylinder->radius};
        return out;
    };
    const auto plane = [](const MateEntityGeometry& e, const Transform& t, const Quat& q) {
        std::optional<WorldPlane> out;
        if (e.plane) out = WorldPlane{transform_point(t, e.plane->origin), solver::rotate_vector(q, e.plane->normal)};
        return out;
    };
    const auto ca = cylinder(a, placement_a, qa), cb = cylinder(b, placement_b, qb);
    const auto pa = plane(a, placement_a, qa), pb = plane(b, placement_b, qb);
    // Written so that a NaN anywhere fails the comparison and gives the opposite sense.
    const auto sense = [](bool aligned) { return aligned ? MateAlignment::Aligned : MateAlignment::AntiAligned; };
    if (ca && cb) {
        const Vec3 w = cb->origin - ca->origin;
        // Taking away the part of w that runs along the axis leaves the distance of the second
        // origin from the first axis line. This needs a unit axis.
        const double d = norm(w - dot(w, ca->axis) * ca->axis);
        const double outside = std::abs(d - (ca->radius + cb->radius));
        const double inside = std::abs(d - std::abs(ca->radius - cb->radius));
        // Picks the nearer of two contacts: side by side, where the axes are the sum of the radii
        // apart, or one inside the other, where they are the difference apart. With radii 5 and 3,
        // a distance of 8 gives outside 0 and inside 6, so Aligned; a distance of 2 gives 6 and 0,
        // so AntiAligned. At a distance of 5 both are 3, and the tie goes to Aligned.
        return sense(inside >= outside);
    }
    // The sign tells on which side of the plane the cylinder's origin lies: Aligned on the side
    // the normal points to, and also exactly on the plane. The radius plays no part.
    if (ca && pb) return sense(dot(pb->normal, ca->origin - pb->origin) >= 0);
    if (pa && cb) return sense(dot(pa->normal, cb->origin - pa->origin) >= 0);
    return std::nullopt;
}

}  // namespace cad
