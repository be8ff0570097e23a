/*
 * Finds the handle under a press and moves the sketch by one frame of the drag that holds it.
 * sketch_handle_at yields the drag value for a single handle; a drag of whole entities is built by
 * the caller. move_sketch_drag_frame then takes that same value on each pointer move, edits the
 * sketch in place and reports whether the entities changed. For whole entities it also updates the
 * last pointer position stored in the drag, so the caller must pass the same object from frame to
 * frame.
 */
#include "sketch/drag_moves.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "cad_core/log.h"
#include "cad_core/vec_checks.h"
#include "sketch/curve_edit.h"
#include "sketch/drag_solve.h"
#include "sketch/edit.h"
#include "sketch/point_keys.h"

namespace cad {

using cad::operator+;
using cad::operator-;
using cad::operator*;

namespace {

// The nearest of a series of candidates strictly below the tolerance; a later one replaces the
// current only when strictly nearer, so the first in id order wins ties.
template <class T>
class Nearest {
public:
    // The tolerance serves as the first best distance, so the one strict comparison in offer
    // enforces both the limit and the tie rule.
    explicit Nearest(double tolerance) : best_(tolerance) {}
    void offer(double distance, T value) {
        if (distance < best_) {
            best_ = distance;
            found_.emplace(std::move(value));
        }
    }
    std::optional<T>& found() { return found_; }

private:
    double best_;
    std::optional<T> found_;
};

// A quarter turn anticlockwise of the major axis, at the minor radius; zero when the axis has
// no finite length.
Vec2 ellipse_minor_handle(const sketch::Ellipse& e) {
    const double l = norm(e.major_axis);
    // Guards the division below; written as a negated test so that a NaN length also ends here,
    // with the handle at the centre.
    if (!(l > 0.0) || !std::isfinite(l)) return e.center;
    // With major axis (4, 0) and minor radius 2, the factor is 0.5 and the turned axis (0, 4),
    // which puts the handle at centre + (0, 2).
    return e.center + (e.minor_radius / l) * Vec2{-e.major_axis[1], e.major_axis[0]};
}

void translate(sketch::EntityGeo& geo, Vec2 d) {
    std::visit(
        [&](auto& g) {
            using T = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<T, sketch::Point>) {
                g.pos = g.pos + d;
            } else if constexpr (std::is_same_v<T, sketch::Text>) {
                g.position = g.position + d;
            } else if constexpr (std::is_same_v<T, sketch::Line>) {
                g.start = g.start + d;
                g.end = g.end + d;
            } else if constexpr (std::is_same_v<T, sketch::Circle> || std::is_same_v<T, sketch::Ellipse>) {
                // The radius and the major axis are relative to the centre, so they must not be
                // shifted with it.
                g.center = g.center + d;
            } else if constexpr (std::is_same_v<T, sketch::Arc>) {
                // All three points shift together, which keeps the radius (the distance from
                // centre to start) and the swept angle.
                g.center = g.center + d;
                g.start = g.start + d;
                g.end = g.end + d;
            } else if constexpr (std::is_same_v<T, sketch::Conic>) {
                g.start = g.start + d;
                g.control = g.control + d;
                g.end = g.end + d;
            } else if constexpr (std::is_same_v<T, sketch::Spline>) {
                for (Vec2& p : g.control) p = p + d;
            } else {
                // Depends on T, so it fires only when a kind has no branch above: a new entity
                // kind stops the build here instead of staying behind in a drag.
                static_assert(sizeof(T) == 0, "every entity kind moves with the drag");
            }
        },
        geo);
}

// False for an id that is no longer in the sketch, so a stale selection is harmless.
bool can_move(const sketch::Sketch& sketch, const SketchEntityId& id) {
    auto it = sketch.entities.find(id);
    return it != sketch.entities.end() && !it->second.fixed && sketch::entity_is_free(sketch, id);
}

// Logged rather than shown: a refused frame keeps the handle where the last good frame left it,
// and the next pointer move tries again, so a status line would only flicker while dragging.
void log_rejected(std::string_view what, const CadError& error) {
    log_target("ui::sketch_drag")->debug("{} error={}", what, error.to_string());
}

}  // namespace

std::optional<SketchDrag> sketch_handle_at(const sketch::Sketch& sketch, Vec2 p, double tolerance) {
    // Only the handle kinds are candidates here; held without the drag kinds that own a list.
    using HandleDrag = std::variant<DragSplineControl, DragEllipseMajor, DragEllipseMinor, DragConicControl>;
    // One collector per kind, because kind outranks distance: a spline control point 4 away is
    // chosen over an ellipse handle 1 away when both are within the tolerance.
    Nearest<HandleDrag> spline(tolerance);
    Nearest<HandleDrag> ellipse(tolerance);
    Nearest<HandleDrag> conic(tolerance);
    for (const auto& [id, entity] : sketch.entities) {
        // Only splines are filtered by the fixed flag here. Handles of fixed ellipses and conics
        // are still found, and drag_holds_fixed_handle lets the caller recognise them.
        if (const auto* s = std::get_if<sketch::Spline>(&entity.geo); s && !entity.fixed) {
            for (std::size_t i = 0; i < s->control.size(); ++i)
                spline.offer(distance(s->control[i], p), DragSplineControl{id, i});
        } else if (const auto* e = std::get_if<sketch::Ellipse>(&entity.geo)) {
            // Offered before the minor handle, so the major one wins when both are equally near.
            ellipse.offer(distance(e->center + e->major_axis, p), DragEllipseMajor{id});
            ellipse.offer(distance(ellipse_minor_handle(*e), p), DragEllipseMinor{id});
        } else if (const auto* c = std::get_if<sketch::Conic>(&entity.geo)) {
            conic.offer(distance(c->control, p), DragConicControl{id});
        }
    }
    // The array order is the priority order. The visit rewraps the handle, since one variant does
    // not convert to the wider one by itself.
    for (Nearest<HandleDrag>* n : {&spline, &ellipse, &conic})
        if (n->found()) return std::visit([](const auto& drag) { return SketchDrag(drag); }, *n->found());
    if (auto ref = nearest_point_ref(sketch, p, tolerance)) return DragPoint{*ref};
    return std::nullopt;
}

std::optional<Vec2> drag_handle_position(const sketch::Sketch& sketch, const SketchDrag& drag) {
    return std::visit(
        [&](const auto& d) -> std::optional<Vec2> {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, DragEntities>) {
                return std::nullopt;
            } else {
                // A point drag keeps its entity id inside the point reference, the other handle
                // drags directly. The explicit return type makes the lambda hand back a reference
                // into the drag instead of a copy.
                const SketchEntityId& id = [&]() -> const SketchEntityId& {
                    if constexpr (std::is_same_v<T, DragPoint>) return d.point.entity;
                    else return d.entity;
                }();
                auto it = sketch.entities.find(id);
                if (it == sketch.entities.end()) return std::nullopt;
                const sketch::EntityGeo& geo = it->second.geo;
                if constexpr (std::is_same_v<T, DragPoint>) {
                    return sketch::entity_point_by_role(geo, d.point.role);
                } else if constexpr (std::is_same_v<T, DragSplineControl>) {
                    return sketch::entity_point_by_role(
                        geo, sketch::PointRole::control(static_cast<std::uint32_t>(d.index)));
                } else if constexpr (std::is_same_v<T, DragEllipseMajor>) {
                    const auto* e = std::get_if<sketch::Ellipse>(&geo);
                    // The entity may have become another kind under the same id since the press;
                    // the handle then has no position.
                    return e ? std::optional<Vec2>(e->center + e->major_axis) : std::nullopt;
                } else if constexpr (std::is_same_v<T, DragEllipseMinor>) {
                    const auto* e = std::get_if<sketch::Ellipse>(&geo);
                    return e ? std::optional<Vec2>(ellipse_minor_handle(*e)) : std::nullopt;
                } else {
                    static_assert(std::is_same_v<T, DragConicControl>);
                    const auto* c = std::get_if<sketch::Conic>(&geo);
                    return c ? std::optional<Vec2>(c->control) : std::nullopt;
                }
            }
        },
        drag);
}

bool drag_holds_fixed_handle(const sketch::Sketch& sketch, const SketchDrag& drag) {
    // The pointer refers into the drag itself, which outlives it here; null stands for a drag of
    // whole entities.
    const SketchEntityId* id = std::visit(
        [](const auto& d) -> const SketchEntityId* {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, DragEntities>) return nullptr;
            else if constexpr (std::is_same_v<T, DragPoint>) return &d.point.entity;
            else return &d.entity;
        },
        drag);
    // Whole entities hold no single handle; the frame skips the fixed ones among them one by one.
    if (!id) return false;
    const auto it = sketch.entities.find(*id);
    return it != sketch.entities.end() && it->second.fixed;
}

SketchDragFrame move_sketch_drag_frame(sketch::Sketch& sketch, SketchDrag& drag, Vec2 pointer,
                                       const sketch::Sketch* at_start) {
    // A full copy taken before any edit: it is both what a failed move of whole entities is rolled
    // back to and what the result is compared with at the end.
    const sketch::EntityMap before = sketch.entities;
    SketchDragFrame frame;
    // The pointer's point carries the rounding of the screen and the ray: within a nanometre of
    // where the handle started it is that start, so that a drag back there changes nothing.
    Vec2 target = pointer;
    if (at_start) {
        if (auto start = drag_handle_position(*at_start, drag))
            if (norm(target - *start) <= 1e-9 * std::max(1.0, norm(*start))) target = *start;
    }
    std::visit(
        [&](auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, DragPoint>) {
                // The solver's result is not read here; whether the point moved shows in the
                // comparison at the end.
                sketch::solve_sketch_drag(sketch, sketch::DragTarget{d.point, target}, {});
            } else if constexpr (std::is_same_v<T, DragSplineControl>) {
                auto r = sketch::drag_spline_control(sketch, d.entity, static_cast<std::uint32_t>(d.index), target);
                // The one refusal passed on to the status line; those of the ellipse and conic
                // handles below are only logged.
                if (!r) frame.status = r.error().to_string();
            } else if constexpr (std::is_same_v<T, DragEllipseMajor>) {
                if (auto r = sketch::drag_ellipse_major_axis(sketch, d.entity, target); !r)
                    log_rejected("ellipse major-axis drag rejected", r.error());
            } else if constexpr (std::is_same_v<T, DragEllipseMinor>) {
                if (auto r = sketch::drag_ellipse_minor_radius(sketch, d.entity, target); !r)
                    log_rejected("ellipse minor-radius drag rejected", r.error());
            } else if constexpr (std::is_same_v<T, DragConicControl>) {
                if (auto r = sketch::drag_conic_control(sketch, d.entity, target); !r)
                    log_rejected("conic control drag rejected", r.error());
            } else if constexpr (std::is_same_v<T, DragEntities>) {
                const Vec2 delta = pointer - d.last;
                // Advanced before the checks below, so motion from a refused frame is dropped and
                // not made up later: with last at (0, 0), a refused move to (3, 0) followed by one
                // to (4, 0) shifts by (1, 0).
                d.last = pointer;
                const bool movable = std::any_of(d.entities.begin(), d.entities.end(),
                                                 [&](const SketchEntityId& id) { return can_move(sketch, id); });
                // Leaves only the lambda; the frame is still compared and returned. One movable
                // entity is enough to go on, and the solve then decides for the whole set.
                if (!movable) return;
                std::vector<SketchEntityId> moved;
                for (const SketchEntityId& id : d.entities) {
                    auto it = sketch.entities.find(id);
                    // Ids that are gone or fixed are passed over, so they also stay out of the
                    // list given to the solver.
                    if (it == sketch.entities.end() || it->second.fixed) continue;
                    translate(it->second.geo, delta);
                    moved.push_back(id);
                }
                // Relations that cannot follow put the geometry back where this frame found it.
                if (!sketch::solve_sketch_drag(sketch, std::nullopt, moved).solved) sketch.entities = before;
            } else {
                static_assert(sizeof(T) == 0, "every drag kind moves something");
            }
        },
        drag);
    // Compared after any rollback, so a refused move reports no change.
    frame.changed = sketch.entities != before;
    return frame;
}

}  // namespace cad
