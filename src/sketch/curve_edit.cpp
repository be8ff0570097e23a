/*
 * Applies a drag or a typed value to one curve's defining data and lets the solver bring the rest
 * of the sketch along. Each entry point checks its input and finds the curve before it changes
 * anything, so those early errors need no undo. After that a Backup is taken, the edit and the
 * solve run, and an inconsistent verdict puts the backup back and returns an error. Ellipse drags
 * and the conic control drag share edit_and_solve, while the conic weight and the spline need
 * extra steps around the solve and handle their own Backup.
 */
#include "sketch/curve_edit.h"

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "sketch/solve_entry.h"

namespace cad::sketch {

namespace {

// With at least two points, the first and the last index of a spline are never the same, which the
// choice of end in drag_spline_control relies on.
constexpr std::size_t kMinSplinePoints = 2;
constexpr std::size_t kMaxSplinePoints = 32;

std::unexpected<CadError> fail(std::string text) { return std::unexpected(CadError::other(std::move(text))); }

// Everything a rejected drag must put back: the geometry, the whole recorded verdict and the
// values that driven dimensions measured before the re-solve rewrote them.
class Backup {
public:
    // Must be built before the edit, as it copies the sketch as it stands. Of the relations it
    // keeps just the values of driven dimensions; ids without a relation and relations without a
    // value are skipped.
    explicit Backup(const Sketch& sketch) : entities_(sketch.entities), state_(sketch.solve_state) {
        for (const ConstraintId& id : sketch.driven) {
            auto it = sketch.constraints.find(id);
            if (it == sketch.constraints.end()) continue;
            if (auto v = dimension_value(it->second)) driven_values_.emplace_back(id, *v);
        }
    }
    // Moves the saved data out, so it can be called once per Backup. It also replaces the whole
    // entity map: pointers into the old one, such as those from handle_owner, must not be used
    // afterwards.
    void restore(Sketch& sketch) {
        sketch.entities = std::move(entities_);
        sketch.solve_state = std::move(state_);
        for (const auto& [id, v] : driven_values_) {
            auto it = sketch.constraints.find(id);
            if (it != sketch.constraints.end()) set_dimension_value_of(it->second, v);
        }
    }

private:
    EntityMap entities_;
    SketchSolveState state_;
    std::vector<std::pair<ConstraintId, double>> driven_values_;
};

// Looks up the entity the drag works on; the fixed test comes before the kind test.
template <class G>
std::expected<G*, CadError> handle_owner(Sketch& sketch, const SketchEntityId& id, std::string_view kind,
                                         std::string_view verb, std::string_view article) {
    auto it = sketch.entities.find(id);
    if (it == sketch.entities.end()) return fail(fmt::format("no {} entity {}", kind, id.debug()));
    if (it->second.fixed) return fail(fmt::format("cannot {} a fixed {}", verb, kind));
    G* g = std::get_if<G>(&it->second.geo);
    if (!g) return fail(fmt::format("entity is not {} {}", article, kind));
    // Points into the sketch's own map, so writing through it edits the sketch.
    return g;
}

// Edits a handle and re-solves; an unsatisfiable result is refused with everything put back, so a
// conic or ellipse drag never leaves its handle where the sketch's relations cannot follow.
template <class Edit>
std::expected<SolveReport, CadError> edit_and_solve(Sketch& sketch, Edit&& edit, const char* rejection) {
    Backup backup(sketch);
    edit();
    SolveReport report = solve_sketch_after_edit(sketch);
    // Inconsistent is the one state that refuses the edit; a report with another state goes back
    // to the caller as success.
    if (std::holds_alternative<Inconsistent>(report.state)) {
        backup.restore(sketch);
        return fail(rejection);
    }
    return report;
}

}  // namespace

std::expected<SolveReport, CadError> drag_conic_control(Sketch& sketch, const SketchEntityId& id, Vec2 target) {
    if (!finite(target)) return fail("conic control target must be finite");
    auto conic = handle_owner<Conic>(sketch, id, "conic", "drag", "a");
    if (!conic) return std::unexpected(conic.error());
    Conic* c = *conic;
    // The write sits in a lambda so that it happens after edit_and_solve has taken its backup.
    return edit_and_solve(
        sketch, [&] { c->control = target; }, "conic drag produced inconsistent geometry");
}

std::expected<SolveReport, CadError> drag_ellipse_major_axis(Sketch& sketch, const SketchEntityId& id, Vec2 target) {
    if (!finite(target)) return fail("ellipse major-axis target must be finite");
    auto ellipse = handle_owner<Ellipse>(sketch, id, "ellipse", "drag", "an");
    if (!ellipse) return std::unexpected(ellipse.error());
    Ellipse* e = *ellipse;
    // The axis is stored relative to the center, so with the center at (2, 1) a target of (5, 5)
    // gives the axis (3, 4), of length 5. The edit leaves the center and the minor radius as they
    // are.
    const Vec2 v = target - e->center;
    if (norm(v) < 1e-6) return fail("ellipse major axis would be degenerate");
    return edit_and_solve(
        sketch, [&] { e->major_axis = v; }, "ellipse drag produced inconsistent geometry");
}

std::expected<SolveReport, CadError> drag_ellipse_minor_radius(Sketch& sketch, const SketchEntityId& id, Vec2 target) {
    if (!finite(target)) return fail("ellipse minor-radius target must be finite");
    auto ellipse = handle_owner<Ellipse>(sketch, id, "ellipse", "drag", "an");
    if (!ellipse) return std::unexpected(ellipse.error());
    Ellipse* e = *ellipse;
    const Vec2 m = e->major_axis;
    const double length = norm(m);
    // The length is a divisor below, so a vanishing axis has to be refused first.
    if (length < 1e-9) return fail("ellipse major axis is degenerate");
    const Vec2 d = target - e->center;
    // The distance of the target from the line along the major axis, by the cross product. With
    // axis (4, 0) and d = (1, 3) it is |1*0 - 3*4| / 4 = 3. The absolute value makes both sides of
    // the axis count alike, and sliding the target along the axis changes nothing.
    const double r = std::abs(d[0] * m[1] - d[1] * m[0]) / length;
    if (r < 1e-6) return fail("ellipse minor radius would be degenerate");
    return edit_and_solve(
        sketch, [&] { e->minor_radius = r; }, "ellipse drag produced inconsistent geometry");
}

std::expected<SolveReport, CadError> set_conic_weight(Sketch& sketch, const SketchEntityId& id, double weight) {
    // Written as a negated comparison so that NaN, which fails every ordering, is refused along
    // with zero and negative weights.
    if (!(weight > 0.0) || !std::isfinite(weight)) return fail("conic weight must be positive and finite");
    auto conic = handle_owner<Conic>(sketch, id, "conic", "edit", "a");
    if (!conic) return std::unexpected(conic.error());
    // The weight is one of the conic's solver parameters: a free solve would pull it back towards
    // whatever the relations on the curve prefer (even below zero) and report the edit as done.
    // The conic is held as edited while the rest follows; the verdict is then taken on the sketch
    // as it stands, with the conic free again.
    Backup backup(sketch);
    (*conic)->weight = weight;
    sketch.entities.at(id).fixed = true;
    SolveReport report = solve_sketch_after_edit(sketch);
    // handle_owner has turned away fixed conics, so false is the flag's earlier value. It is
    // cleared before the verdict is looked at, so both outcomes leave the conic free.
    sketch.entities.at(id).fixed = false;
    if (std::holds_alternative<Inconsistent>(report.state)) {
        backup.restore(sketch);
        return fail("conic weight produced inconsistent geometry");
    }
    refresh_solve_state(sketch);
    // The report still describes the sketch with the conic held, so its verdict fields are
    // overwritten with the refreshed ones.
    report.state = *sketch.solve_state.state;
    report.marked_relations = sketch.solve_state.marked_relations;
    report.redundant_relations = sketch.solve_state.redundant_relations;
    report.free_entities = sketch.solve_state.free_entities;
    return report;
}

std::expected<SolveReport, CadError> drag_spline_control(Sketch& sketch, const SketchEntityId& id, std::uint32_t index,
                                                         Vec2 target) {
    if (!finite(target)) return fail("spline control target must be finite");
    auto spline = handle_owner<Spline>(sketch, id, "spline", "drag", "a");
    if (!spline) return std::unexpected(spline.error());
    Spline* s = *spline;
    const std::size_t n = s->control.size();
    if (n < kMinSplinePoints || n > kMaxSplinePoints)
        return fail(fmt::format("spline needs {}..={} control points", kMinSplinePoints, kMaxSplinePoints));
    if (index >= n) return fail(fmt::format("spline control index {} is out of range", index));
    // Looks at the direct neighbours alone; the first point has none before it and the last none
    // after. Points further along the spline may coincide with the target.
    const bool touches_neighbour = (index > 0 && norm(s->control[index - 1] - target) < 1e-6) ||
                                   (index + 1 < n && norm(s->control[index + 1] - target) < 1e-6);
    if (touches_neighbour) return fail("spline control points must not coincide with adjacent points");

    Backup backup(sketch);
    SolveReport report;
    // An end point is handed to the solver as a drag target by its role, and its coordinates are
    // not written here. An inner point is written directly and the sketch solved after it.
    if (index == 0) {
        report = solve_sketch_preview(sketch, DragTarget{{id, PointRoleKind::Start}, target});
    } else if (index + 1 == n) {
        report = solve_sketch_preview(sketch, DragTarget{{id, PointRoleKind::End}, target});
    } else {
        s->control[index] = target;
        report = solve_sketch_after_edit(sketch);
    }
    bool sound = !std::holds_alternative<Inconsistent>(report.state);
    if (sound) {
        // Looked up afresh, because the geometry is judged as the solve left it. The solve can
        // move other control points too, so the whole spline is tested for finite points and for
        // neighbours at least 1e-6 apart.
        auto it = sketch.entities.find(id);
        const Spline* after = it == sketch.entities.end() ? nullptr : std::get_if<Spline>(&it->second.geo);
        sound = after != nullptr;
        // Testing sound first keeps a null after from being read, and stops at the first bad
        // point.
        for (std::size_t i = 0; sound && i < after->control.size(); ++i) {
            sound = finite(after->control[i]) && (i == 0 || norm(after->control[i] - after->control[i - 1]) >= 1e-6);
        }
    }
    // Covers a solver refusal and a degenerate result alike, so in both cases the sketch returns
    // to its state before the drag.
    if (!sound) {
        backup.restore(sketch);
        return fail("spline drag produced inconsistent or degenerate geometry");
    }
    return report;
}

}  // namespace cad::sketch
