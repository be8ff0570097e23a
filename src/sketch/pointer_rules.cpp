/*
 * Holds the decisions that sketch tools take from the pointer position and from the relations
 * already present. Both pointer functions begin with nearest_sketch_curve and give nothing when no
 * curve is hit. The relation functions build on each other: push_unique_relation asks
 * same_relation, which hands the kinds with interchangeable subjects to relation_keys_equal. The
 * sketch is only read; results are returned or appended to the caller's list.
 */
#include "sketch/pointer_rules.h"

#include <algorithm>

#include <fmt/format.h>

#include "sketch/edit.h"
#include "sketch/entity_hit.h"
#include "sketch/extend.h"

namespace cad {

bool relation_keys_equal(const RelationKey& x, const RelationKey& y) {
    if (x.extra != y.extra) return false;
    return (x.a == y.a && x.b == y.b) || (x.a == y.b && x.b == y.a);
}

std::optional<DragCheck> sketch_drag_constraints(std::optional<Vec2> pointer, double tolerance,
                                                 const sketch::Sketch& sketch,
                                                 std::span<const SketchEntityId> selected) {
    if (!pointer) return std::nullopt;
    const std::optional<SketchEntityId> hit = nearest_sketch_curve(sketch, *pointer, tolerance);
    if (!hit) return std::nullopt;
    DragCheck check;
    check.pointer = *pointer;
    // Grabbing a selected curve moves the whole selection; grabbing an unselected one moves that
    // curve alone and leaves the selection out.
    if (std::find(selected.begin(), selected.end(), *hit) != selected.end()) {
        check.drag_set.assign(selected.begin(), selected.end());
    } else {
        check.drag_set = {*hit};
    }
    std::vector<const sketch::Entity*> existing;
    bool any_free = false;
    bool any_unfixed = false;
    for (const SketchEntityId& id : check.drag_set) {
        const auto it = sketch.entities.find(id);
        // Ids that are no longer in the sketch stay in drag_set but have no say in whether the
        // drag is refused.
        if (it == sketch.entities.end()) continue;
        existing.push_back(&it->second);
        if (!it->second.fixed) {
            any_unfixed = true;
            if (sketch::entity_is_free(sketch, id)) any_free = true;
        }
    }
    // One free entity is enough to allow the drag, even if the others are fixed or fully defined;
    // a check without a message means go ahead.
    if (existing.empty() || any_free) return check;
    // With one fixed and one fully defined entity this text wins, since deleting a relation could
    // still free the second. The wording counts the entities found: two give "these".
    if (any_unfixed) {
        check.message = fmt::format("Fully defined \u2014 delete a relation or dimension to move {}",
                                    existing.size() == 1 ? "this" : "these");
    } else {
        check.message = "This geometry is fixed and cannot be dragged";
    }
    return check;
}

std::optional<ExtendPreview> sketch_extend_preview(const sketch::Sketch& sketch, Vec2 point, double tolerance) {
    const std::optional<SketchEntityId> hit = nearest_sketch_curve(sketch, point, tolerance);
    if (!hit) return std::nullopt;
    // Works on a const sketch and returns new geometry, so asking for a preview changes nothing.
    auto extended = sketch::extend_entity(sketch, *hit, point[0], point[1]);
    if (!extended) return std::nullopt;
    return ExtendPreview{*hit, std::move(*extended)};
}

bool same_relation(const sketch::Constraint& a, const sketch::Constraint& b) {
    // Equal indices guarantee that std::get<T>(b) below finds the same alternative and does not
    // throw.
    if (a.index() != b.index()) return false;
    return std::visit(
        [&](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b);
            if constexpr (std::is_same_v<T, sketch::Coincident> || std::is_same_v<T, sketch::Horizontal> ||
                          std::is_same_v<T, sketch::Vertical> || std::is_same_v<T, sketch::Parallel> ||
                          std::is_same_v<T, sketch::Perpendicular> || std::is_same_v<T, sketch::Tangent> ||
                          std::is_same_v<T, sketch::Equal> || std::is_same_v<T, sketch::Concentric> ||
                          std::is_same_v<T, sketch::Collinear>) {
                return relation_keys_equal({x.a, x.b, {}}, {y.a, y.b, {}});
            } else if constexpr (std::is_same_v<T, sketch::PointOnCurve>) {
                // Point and curve play different parts, so they are compared in place and not
                // crosswise.
                return x.point == y.point && x.curve == y.curve;
            } else if constexpr (std::is_same_v<T, sketch::PointOnLine> || std::is_same_v<T, sketch::Midpoint>) {
                return x.point == y.point && x.line == y.line;
            } else if constexpr (std::is_same_v<T, sketch::Symmetric>) {
                return relation_keys_equal({x.a, x.b, x.about}, {y.a, y.b, y.about});
            } else if constexpr (std::is_same_v<T, sketch::PointOnCircle> || std::is_same_v<T, sketch::LineDistance> ||
                                 std::is_same_v<T, sketch::Distance> || std::is_same_v<T, sketch::HorizontalDistance> ||
                                 std::is_same_v<T, sketch::VerticalDistance> || std::is_same_v<T, sketch::Radius> ||
                                 std::is_same_v<T, sketch::Diameter> || std::is_same_v<T, sketch::Angle>) {
                // Each stands on its own: dimension duplicates are judged where dimensions are placed.
                return false;
            } else {
                // The condition depends on T, so the build fails only when a relation kind has no
                // branch above.
                static_assert(sizeof(T) == 0, "every relation kind decides its identity");
            }
        },
        a);
}

void push_unique_relation(const sketch::Sketch& sketch, std::vector<sketch::Constraint>& pending,
                          const sketch::Constraint& candidate) {
    for (const auto& [id, c] : sketch.constraints)
        if (same_relation(c, candidate)) return;
    // The pending list is searched too, so one tool action cannot queue the same relation twice,
    // for instance Parallel(a, b) and then Parallel(b, a).
    for (const sketch::Constraint& c : pending)
        if (same_relation(c, candidate)) return;
    pending.push_back(candidate);
}

}  // namespace cad
