/*
 * Replaces the attachments of an annotation or dimension with newly picked edges and accepts the
 * result only if it holds up. The page functions check the index, give a copy of the item to the
 * matching rebuild function and store what comes back; a refusal therefore leaves the page as it
 * was. A rebuild puts picks into numbered slots, checks the outcome where the kind calls for it
 * and then clears the unresolved mark. Slots without a pick keep their old attachment, so
 * dimensions and centerlines are checked with old and new ends together.
 */
#include "drawing/dimension_reattach.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "drawing/dimension_measure.h"
#include "drawing/drawing_edge_picks.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_sheets.h"

namespace cad {

namespace {

namespace da = drawing_annotation;
namespace dk = dimension_kind;

// The pick's point kept within the edge's points, 0 when the edge is gone.
std::uint64_t clamped_point(std::span<const DrawingView> views, const EdgePoint& pick) {
    const ViewEdge* edge = find_view_edge(views, pick.view, pick.edge);
    if (!edge || edge->points.empty()) return 0;
    // Index 9 on an edge of 5 points becomes 4. The empty case has to leave earlier, since size()
    // - 1 would wrap round to a huge number.
    return std::min<std::uint64_t>(pick.point, edge->points.size() - 1);
}

// ---- annotations ----

// ---- dimensions ----

// The attachment a pick becomes in a dimension of this kind.
EdgePoint attachment_of(std::span<const DrawingView> views, const DimensionKind& kind, const EdgePoint& pick) {
    // The circle is fitted to the edge as a whole and the point index is not read when measuring,
    // so it is set to 0.
    if (std::holds_alternative<dk::Radial>(kind) || std::holds_alternative<dk::Diameter>(kind))
        return EdgePoint{pick.view, pick.edge, 0};
    // The centre marker must skip the clamp, which would treat it as an ordinary index.
    if (pick.point == kEdgeCentre) return pick;
    return EdgePoint{pick.view, pick.edge, clamped_point(views, pick)};
}

// Slot 0 is the first end, the edge or the origin; slot 1 is the second end or targets[0], so slot
// 3 of a set is targets[2]. A slot the kind does not have is ignored, and Overall takes none. Any
// further kind stops the build at the static_assert until its slots are handled.
void place_in_slot(DimensionKind& kind, std::uint32_t slot, const EdgePoint& attachment) {
    std::visit(
        [&]<class D>(D& d) {
            if constexpr (std::is_same_v<D, dk::Linear> || std::is_same_v<D, dk::Horizontal> ||
                          std::is_same_v<D, dk::Vertical> || std::is_same_v<D, dk::Angular>) {
                if (slot == 0) d.a = attachment;
                if (slot == 1) d.b = attachment;
            } else if constexpr (std::is_same_v<D, dk::Radial> || std::is_same_v<D, dk::Diameter>) {
                if (slot == 0) d.edge = attachment;
            } else if constexpr (std::is_same_v<D, dk::Baseline> || std::is_same_v<D, dk::Ordinate> ||
                                 std::is_same_v<D, dk::Chained>) {
                // Slot 0 must be taken first: slot is unsigned, and 0 - 1 would wrap in the test
                // below.
                if (slot == 0) d.origin = attachment;
                else if (slot - 1 < d.targets.size()) d.targets[slot - 1] = attachment;
            } else {
                static_assert(std::is_same_v<D, dk::Overall>, "every dimension kind places its slots");
            }
        },
        kind);
}

// An angle is measured from its vertex outwards: an end picked on the vertex gives way to the
// edge's other end.
void point_away_from_vertex(std::span<const DrawingView> views, dk::Angular& angular) {
    // The vertex depends on the edges' first and last points, not on the picked ones, so it stays
    // valid while the ends are moved. Without a vertex nothing changes here, and the later
    // measurement reports the reason.
    const auto vertex = edge_lines_intersection(views, angular.a, angular.b);
    if (!vertex) return;
    for (EdgePoint* end : {&angular.a, &angular.b}) {
        const ViewEdge* edge = find_view_edge(views, end->view, end->edge);
        if (!edge || edge->points.size() < 2 || end->point >= edge->points.size()) continue;
        const Point2 p = edge->points[end->point];
        if (std::hypot(p.x - vertex->x, p.y - vertex->y) > 1e-6) continue;
        // On an edge of 5 points, a pick of 0 on the vertex moves to 4, and any other index on the
        // vertex moves to 0.
        end->point = end->point == 0 ? edge->points.size() - 1 : 0;
    }
}

}  // namespace

const ViewEdge* find_view_edge(std::span<const DrawingView> views, ViewId view, std::uint64_t edge) {
    const DrawingView* found = find_view(views, view);
    if (!found || edge >= found->edges.size()) return nullptr;
    return &found->edges[edge];
}

bool keeps_circle_point(const DimensionKind& kind) {
    return std::holds_alternative<dk::Radial>(kind) || std::holds_alternative<dk::Diameter>(kind) ||
           std::holds_alternative<dk::Angular>(kind);
}

std::expected<DrawingAnnotation, std::string> reattached_annotation(std::span<const DrawingView> views,
                                                                    DrawingAnnotation annotation,
                                                                    std::span<const SlotPick> picks) {
    // If a slot was picked twice the first pick counts. In reattached_dimension picks are applied
    // in order, so there the last one counts.
    auto pick_for = [&](std::uint32_t slot) -> const EdgePoint* {
        for (const SlotPick& p : picks)
            if (p.slot == slot) return &p.pick;
        return nullptr;
    };
    const std::string unavailable = "Reattach is not available for this annotation";
    if (auto* note = std::get_if<da::Note>(&annotation)) {
        const EdgePoint* pick = pick_for(0);
        // A note without a leader has nothing to attach and is refused even when an edge was
        // picked.
        if (!note->leader || !pick) return std::unexpected(unavailable);
        note->leader = DrawingNoteLeader{DrawingEdgeRef{pick->view, pick->edge}, clamped_point(views, *pick)};
        note->leader_unresolved.reset();
        return annotation;
    }
    if (auto* mark = std::get_if<da::CenterMark>(&annotation)) {
        const EdgePoint* pick = pick_for(0);
        if (!pick) return std::unexpected(unavailable);
        mark->edge = DrawingEdgeRef{pick->view, pick->edge};
        mark->unresolved.reset();
        return annotation;
    }
    if (auto* line = std::get_if<da::Centerline>(&annotation)) {
        if (const EdgePoint* first = pick_for(0)) line->first = DrawingEdgeRef{first->view, first->edge};
        if (const EdgePoint* second = pick_for(1)) line->second = DrawingEdgeRef{second->view, second->edge};
        // The pair is checked after both slots are filled, so one new edge is tested against the
        // other, kept one. A returned text is the refusal.
        if (auto refusal = check_centerline_pair(views, ViewEdgeRef{line->first.view, line->first.edge},
                                                 ViewEdgeRef{line->second.view, line->second.edge}))
            return std::unexpected(fmt::format("Reattach: {}", *refusal));
        line->unresolved.reset();
        return annotation;
    }
    return std::unexpected(unavailable);
}

std::expected<Dimension, std::string> reattached_dimension(std::span<const DrawingView> views, Dimension dimension,
                                                           std::span<const SlotPick> picks) {
    for (const SlotPick& p : picks) place_in_slot(dimension.kind, p.slot, attachment_of(views, dimension.kind, p.pick));
    const std::vector<EdgePoint> ends = dimension_endpoints(dimension.kind);
    // Covers ends that were kept as well as those just picked, so moving one end to another view
    // is refused. With an empty list the test is false and ends.front() is not reached.
    if (std::ranges::any_of(ends, [&](const EdgePoint& e) { return e.view != ends.front().view; }))
        return std::unexpected("Reattach: pick every endpoint in the same view");
    // Has to run before the measurement, which refuses an angle whose picked point lies on the
    // vertex.
    if (auto* angular = std::get_if<dk::Angular>(&dimension.kind)) point_away_from_vertex(views, *angular);
    // The value itself is dropped; this asks whether the dimension can be measured. For a set that
    // includes every target, since one failing target fails the list.
    if (auto value = dimension_value(views, dimension); !value)
        return std::unexpected(fmt::format("Reattach: {}", value.error()));
    // The picks are what was lost; a dimension that measures again is attached again.
    clear_unresolved(dimension);
    return dimension;
}

std::expected<void, std::string> reattach_annotation_on_page(DrawingSheetPage& page, std::size_t target,
                                                             std::span<const SlotPick> picks) {
    auto& annotations = page.annotations.annotations;
    if (target >= annotations.size()) return std::unexpected("Reattach: that annotation no longer exists");
    auto rebuilt = reattached_annotation(page.views, annotations[target], picks);
    if (!rebuilt) return std::unexpected(rebuilt.error());
    // Reached after success alone; the rebuild worked on a copy, so the stored annotation is
    // untouched until this line.
    annotations[target] = std::move(*rebuilt);
    return {};
}

std::expected<void, std::string> reattach_dimension_on_page(DrawingSheetPage& page, std::size_t target,
                                                            std::span<const SlotPick> picks) {
    auto& dimensions = page.dimensions;
    // The index may come from before a deletion, so it is tested against the current list first.
    if (target >= dimensions.size()) return std::unexpected("Reattach: that dimension no longer exists");
    auto rebuilt = reattached_dimension(page.views, dimensions[target], picks);
    if (!rebuilt) return std::unexpected(rebuilt.error());
    dimensions[target] = std::move(*rebuilt);
    return {};
}

}  // namespace cad
