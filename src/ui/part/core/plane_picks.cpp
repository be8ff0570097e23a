/*
 * Holds up to three picked references for a plane being defined and derives the plane from how
 * many planes, lines and points they are. Whenever a pick, a change of constraint or a prune
 * empties or fills a box, normalise_plane_references runs last, so filled boxes stay packed at the
 * front and active_box names the place of the next pick. build_plane_ref turns that state into a
 * plane reference or a message, and both the hint and the geometry check start from it.
 */
#include "ui/part/core/plane_picks.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "document/document.h"
#include "document/feature_deps.h"
#include "document/history.h"
#include "features/axis_picks.h"
#include "features/reference_eval.h"
#include "geometry/null_kernel.h"
#include "ui/part/core/box_entries.h"

namespace cad {

namespace {

struct Counts {
    std::size_t planes = 0, lines = 0, points = 0;
};

Counts count_references(const std::array<std::optional<PickedReference>, 3>& boxes) {
    Counts counts;
    for (const auto& box : boxes) {
        if (!box) continue;
        std::visit(
            [&](const auto& ref) {
                using R = std::decay_t<decltype(ref)>;
                if constexpr (std::is_same_v<R, PlaneRef>) {
                    ++counts.planes;
                } else if constexpr (std::is_same_v<R, LineRef>) {
                    ++counts.lines;
                } else {
                    static_assert(std::is_same_v<R, ModelPointRef>, "every picked reference is counted");
                    ++counts.points;
                }
            },
            box->ref);
    }
    return counts;
}

// Accepts unfinished sets as well as complete ones, since references arrive one at a time: a lone
// line still waits for its plane, and one or two points wait for the third. One plane with two
// points matches no case and is refused, as is an empty set.
bool combination_accepted(const Counts& c) {
    if (c.planes == 1 && c.lines == 0 && c.points <= 1) return true;
    if (c.planes == 1 && c.lines == 1 && c.points == 0) return true;
    if (c.planes == 2 && c.lines == 0 && c.points == 0) return true;
    if (c.planes == 0 && c.lines == 1 && c.points == 0) return true;
    return c.planes == 0 && c.lines == 0 && c.points >= 1 && c.points <= 3;
}

// Whether what a reference rests on is still in the document.
bool reference_exists(const Document& document, const PickedReference& picked) {
    // Every id from plane_ref_ids must still be in the part; a plane that yields no ids passes.
    if (const auto* plane = std::get_if<PlaneRef>(&picked.ref)) {
        for (const FeatureId& id : plane_ref_ids(*plane))
            if (!part_has_feature(document, id)) return false;
        return true;
    }
    if (const auto* line = std::get_if<LineRef>(&picked.ref)) {
        if (const auto* edge = std::get_if<line_ref::Edge>(line))
            return part_has_feature(document, edge->value.owning_feature);
        return part_has_feature(document, std::get<line_ref::ReferenceAxis>(*line).value);
    }
    const auto& point = std::get<ModelPointRef>(picked.ref);
    if (const auto* vertex = std::get_if<point_ref::Vertex>(&point))
        return part_has_feature(document, vertex->value.owning_feature);
    if (const auto* feature = std::get_if<point_ref::ReferencePoint>(&point))
        return part_has_feature(document, feature->value);
    const auto& sketch_point = std::get<point_ref::SketchPoint>(point);
    return document.sketches.contains(sketch_point.sketch);
}

}  // namespace

// Two points already open the third box, so that the last point has a place to go; the other
// accepted sets hold at most two references.
std::size_t plane_boxes_shown(const PlaneCommandState& state) {
    const Counts counts = count_references(state.references);
    return counts.planes == 0 && counts.lines == 0 && counts.points >= 2 ? 3 : 2;
}

bool normalise_plane_references(PlaneCommandState& state) {
    std::array<std::optional<PickedReference>, 3> packed;
    std::size_t filled = 0;
    // A moved-from optional still counts as filled, so the boxes are gathered in `packed` and the
    // whole array is replaced afterwards.
    for (auto& box : state.references)
        if (box) packed[filled++] = std::move(box);
    state.references = std::move(packed);
    const std::size_t shown = plane_boxes_shown(state);
    // The last shown box stands when none is empty: with a plane and a line held, active_box is 1
    // and the next pick replaces the second of them. With two points three boxes show and it is 2.
    state.active_box = shown - 1;
    for (std::size_t i = 0; i < shown; ++i) {
        if (!state.references[i]) {
            state.active_box = i;
            break;
        }
    }
    return shown == 2;
}

std::string add_plane_reference(PlaneCommandState& state, PickedReference picked) {
    for (auto& box : state.references) {
        if (box && *box == picked) {
            // Must return straight after normalising, which rearranges the array this loop walks.
            // The constraint is left as it was, so taking the point away from a Parallel plane
            // leads to the prompt for another point.
            box.reset();
            normalise_plane_references(state);
            return fmt::format("Plane: removed {}", picked.label);
        }
    }

    const std::size_t target = std::min<std::size_t>(state.active_box, 2);
    // The pick is tried on a copy, so a refusal leaves the state unchanged. With points in boxes 0
    // and 1 the target is 2; a plane there would make one plane and two points, which is refused
    // with both points kept.
    std::array<std::optional<PickedReference>, 3> boxes = state.references;
    boxes[target] = picked;
    const Counts counts = count_references(boxes);
    if (!combination_accepted(counts))
        return fmt::format(
            "Plane: {} does not combine with the listed references; use a plane with an offset, an edge or axis, a "
            "point or a second plane, or three points",
            picked.label);
    state.references = std::move(boxes);
    // A lone plane keeps the constraint already chosen, since build_plane_ref uses it to select
    // the offset or a prompt; sets without a plane do not consult it.
    if (counts.planes > 0) {
        if (counts.lines > 0) {
            state.constraint = PlaneConstraint::AtAngle;
        } else if (counts.points > 0) {
            state.constraint = PlaneConstraint::Parallel;
        } else if (counts.planes >= 2) {
            state.constraint = PlaneConstraint::MidPlane;
        }
    }
    normalise_plane_references(state);
    return fmt::format("Plane: {} {}", kPlaneBoxTitles[target], picked.label);
}

void set_plane_constraint(PlaneCommandState& state, PlaneConstraint constraint) {
    state.constraint = constraint;
    bool first_plane = true;
    for (auto& box : state.references) {
        if (!box) continue;
        const bool keep = std::visit(
            [&](const auto& ref) {
                using R = std::decay_t<decltype(ref)>;
                if constexpr (std::is_same_v<R, PlaneRef>) {
                    // Only Mid Plane keeps a second plane. Going from Mid Plane with planes A and
                    // B to Offset Distance keeps A and empties B; first_plane carries over from
                    // box to box, so the boxes must be visited in order.
                    const bool kept = first_plane || constraint == PlaneConstraint::MidPlane;
                    first_plane = false;
                    return kept;
                } else if constexpr (std::is_same_v<R, LineRef>) {
                    return constraint == PlaneConstraint::AtAngle;
                } else {
                    static_assert(std::is_same_v<R, ModelPointRef>, "every picked reference has its constraint");
                    return constraint == PlaneConstraint::Parallel;
                }
            },
            box->ref);
        if (!keep) box.reset();
    }
    normalise_plane_references(state);
}

// Sorts the references by kind, keeping box order within each, so planes[0] is the first plane
// wherever its box is. The counts select the result, and the constraint matters only for a lone
// plane. The pointers aim into state.references and are used only within this call.
std::expected<PlaneRef, std::string> build_plane_ref(const PlaneCommandState& state) {
    std::vector<const PlaneRef*> planes;
    std::vector<const LineRef*> lines;
    std::vector<const ModelPointRef*> points;
    for (const auto& box : state.references) {
        if (!box) continue;
        if (const auto* p = std::get_if<PlaneRef>(&box->ref)) planes.push_back(p);
        if (const auto* l = std::get_if<LineRef>(&box->ref)) lines.push_back(l);
        if (const auto* q = std::get_if<ModelPointRef>(&box->ref)) points.push_back(q);
    }
    using Result = std::expected<PlaneRef, std::string>;
    const auto fail = [](std::string_view text) { return Result(std::unexpected(std::string(text))); };
    const std::size_t P = planes.size(), L = lines.size(), Q = points.size();
    if (P == 1 && L == 0 && Q == 0) {
        switch (state.constraint) {
            case PlaneConstraint::OffsetDistance: {
                if (!std::isfinite(state.offset_mm)) return fail("The offset distance must be a finite number");
                // The flip changes the sign: 20 with flip_offset set gives -20, and -5 gives 5.
                // Zero and negative distances pass; only infinities and NaN are refused above.
                const double distance = state.flip_offset ? -state.offset_mm : state.offset_mm;
                return PlaneRef(plane_ref::Offset{Box<PlaneRef>(*planes[0]), distance});
            }
            case PlaneConstraint::Parallel:
                return fail("Parallel: select a vertex or point for the plane to pass through");
            case PlaneConstraint::AtAngle: return fail("At Angle: select an edge or axis for the plane to turn about");
            case PlaneConstraint::MidPlane: return fail("Mid Plane: select a second plane or planar face");
        }
    }
    if (P == 1 && L == 0 && Q == 1) return PlaneRef(plane_ref::ParallelAtPoint{Box<PlaneRef>(*planes[0]), *points[0]});
    if (P == 1 && L == 1 && Q == 0) {
        if (!std::isfinite(state.angle_deg)) return fail("The angle must be a finite number");
        const double angle = state.flip_angle ? -state.angle_deg : state.angle_deg;
        return PlaneRef(plane_ref::AtAngle{Box<PlaneRef>(*planes[0]), *lines[0], angle});
    }
    if (P == 2 && L == 0 && Q == 0)
        return PlaneRef(plane_ref::MidPlane{Box<PlaneRef>(*planes[0]), Box<PlaneRef>(*planes[1])});
    if (P == 0 && L == 1 && Q == 0) return fail("Select the plane or planar face to angle from");
    if (P == 0 && L == 0 && Q == 0)
        return fail("Select a plane or planar face to offset, or the references of the new plane");
    if (P == 0 && L == 0 && Q == 1) return fail("Select two more points, or a plane to pass parallel to");
    if (P == 0 && L == 0 && Q == 2) return fail("Select a third point");
    if (P == 0 && L == 0 && Q == 3) return PlaneRef(plane_ref::ThreePoint{*points[0], *points[1], *points[2]});
    return fail("These references do not define a plane");
}

std::string reference_plane_hint(const PlaneCommandState& state) {
    std::expected<PlaneRef, std::string> plane = build_plane_ref(state);
    if (!plane) {
        const std::string& text = plane.error();
        // Only messages that is_selection_prompt recognises are shown here; check_reference_plane
        // returns the wording of the others.
        if (is_selection_prompt(text)) return fmt::format("Plane: {}", lowercase_first(text));
    }
    return "Plane: check the preview, then OK";
}

void prune_plane_references(PlaneCommandState& state, const Document& document) {
    bool changed = false;
    for (auto& box : state.references) {
        if (box && !reference_exists(document, *box)) {
            box.reset();
            changed = true;
        }
    }
    // Normalising resets active_box, so it is left out when nothing was dropped; otherwise a prune
    // without effect could still move the active box.
    if (changed) normalise_plane_references(state);
}

std::expected<Plane, std::string> check_reference_plane(const PlaneCommandState& state, const Document& document,
                                                        const FeatureOutcomes& results) {
    std::expected<PlaneRef, std::string> plane = build_plane_ref(state);
    if (!plane) return std::unexpected(std::move(plane.error()));
    NullKernel kernel;
    const FeatureBuildContext context{std::nullopt, kernel, document, results};
    std::expected<Plane, CadError> resolved = reference_plane_geometry(context, FeatureId{}, *plane);
    if (!resolved) return std::unexpected(reference_build_message("plane", resolved.error()));
    return *resolved;
}

}  // namespace cad
