// Component anchors: a component's reference point and typical size from the entities its
// relations use (the local solve) or from all of its geometry (the drag), and its anchor points
// in assembly coordinates (the thrown-component test and the assembly's size).

#include <cmath>
#include <string>

#include "assembly/solver_problem.h"
#include "cad_core/fatal.h"

namespace cad::solver {
namespace {

// Bounds-checked access shared by the entity lists. An index equal to the size is already outside,
// so an empty list rejects every index. The returned reference points into the component and lasts
// only as long as its list stays unchanged.
template <class T>
const T& listed(const std::vector<T>& list, std::uint64_t index, const char* what) {
    if (index >= list.size())
        fatal(std::string("anchor of ") + what + " " + std::to_string(index) + " outside its list of " +
              std::to_string(list.size()));
    return list[index];
}

// One point per entity in the component frame, list by list; with `slot_ends`, every slot's far
// end follows the entities.
std::vector<Vec3> entity_points(const SolverComponent& c, bool slot_ends) {
    // The entity order is fixed: points, axes, planes, cylinders, slots. A slot with origin (0, 0,
    // 0), direction (1, 0, 0) and length 40 adds (40, 0, 0) as its far end when `slot_ends` is
    // set.
    std::vector<Vec3> out = c.points;
    for (const SolverAxis& a : c.axes) out.push_back(a.origin);
    for (const SolverPlane& p : c.planes) out.push_back(p.origin);
    for (const SolverCylinder& y : c.cylinders) out.push_back(y.origin);
    for (const SolverSlot& s : c.slots) out.push_back(s.origin);
    if (slot_ends)
        for (const SolverSlot& s : c.slots) out.push_back(s.origin + s.length * s.direction);
    return out;
}

}  // namespace

// The kind numbers must match the entity constants in solver_model.cpp, because `mate_entity_refs`
// writes them there and this switch reads them back.
Vec3 entity_anchor_point(const SolverComponent& component, std::uint32_t kind, std::uint64_t index) {
    switch (kind) {
        case 0: return listed(component.points, index, "point");
        case 1: return listed(component.axes, index, "axis").origin;
        case 2: return listed(component.planes, index, "plane").origin;
        case 3: return listed(component.cylinders, index, "cylinder").origin;
        case 4: return listed(component.slots, index, "slot").origin;
        default: fatal("entity kind " + std::to_string(kind) + " names no list");
    }
}

// The set holds each entity once, so a point used by three relations weighs no more than a point
// used by one. A component without references gets an empty list.
std::vector<Vec3> mate_anchor_points(const SolverComponent& component, const std::set<TypedEntityRef>& entities) {
    std::vector<Vec3> out;
    for (const TypedEntityRef& ref : entities)
        if (ref.entity.component == component.id)
            out.push_back(entity_anchor_point(component, ref.kind, ref.entity.index));
    return out;
}

// The centroid is the mean of the points and the radius the largest distance from it. Points (0,
// 0, 0) and (10, 0, 0) give (5, 0, 0) and 5; a single point gives radius 1.
ComponentAnchor component_anchor(std::span<const Vec3> points) {
    if (points.empty()) return {};
    Vec3 sum{};
    for (const Vec3& p : points) sum = sum + p;
    const double n = static_cast<double>(points.size());
    const Vec3 centroid{sum[0] / n, sum[1] / n, sum[2] / n};
    // The radius starts at 1 and can only grow. `component_frame` multiplies it into the rotation
    // scale, which the natural steps divide by, so it must not be zero.
    double radius = 1;
    for (const Vec3& p : points) {
        const double d = norm(p - centroid);
        if (!std::isnan(d) && d > radius) radius = d;
    }
    return {centroid, radius};
}

// A slot counts by its origin alone here, unlike in `component_world_anchor_points`.
ComponentAnchor component_geometry_anchor(const SolverComponent& component) {
    return component_anchor(entity_points(component, false));
}

std::vector<Vec3> component_world_anchor_points(const SolverComponent& component) {
    std::vector<Vec3> points = entity_points(component, true);
    // A component without geometry is represented by its own origin, which ends up at its
    // translation, so the box test still has a point to judge.
    if (points.empty()) points.push_back({0, 0, 0});
    for (Vec3& p : points) p = component_point_to_world(component, p);
    return points;
}

// The result runs parallel to `entries`: `component_frames` later pairs anchors with layout
// entries by index.
std::vector<ComponentAnchor> component_mate_anchors(std::span<const LayoutEntry> entries,
                                                    const ComponentMap& components,
                                                    const std::set<TypedEntityRef>& entities) {
    std::vector<ComponentAnchor> out;
    out.reserve(entries.size());
    for (const LayoutEntry& e : entries)
        out.push_back(component_anchor(mate_anchor_points(solver_component(components, e.component), entities)));
    return out;
}

std::vector<ComponentAnchor> component_geometry_anchors(std::span<const LayoutEntry> entries,
                                                        const ComponentMap& components,
                                                        const ids::ComponentId& excluded) {
    std::vector<ComponentAnchor> out;
    out.reserve(entries.size());
    for (const LayoutEntry& e : entries) {
        ComponentAnchor anchor = component_geometry_anchor(solver_component(components, e.component));
        // The excluded component keeps its radius, but its natural rotation now turns about its
        // own origin instead of its centroid.
        if (e.component == excluded) anchor.centroid = {0, 0, 0};
        out.push_back(anchor);
    }
    return out;
}

// One point outside is enough, and a point exactly on a face is inside. Non-finite coordinates are
// tested explicitly because a NaN fails both comparisons and would pass as inside.
bool component_outside_box(const ComponentMap& components, const Vec3& lo, const Vec3& hi,
                           const ids::ComponentId& component) {
    for (const Vec3& p : component_world_anchor_points(solver_component(components, component)))
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(p[k]) || p[k] < lo[k] || p[k] > hi[k]) return true;
    return false;
}

}  // namespace cad::solver
