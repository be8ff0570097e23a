/*
 * Turns sheet clicks into dimensions, finds the dimension or annotation under a point, and starts
 * the re-picking of lost attachments. The first click stores a pick; later clicks either store a
 * second one or hand over to the commit, which builds, measures and appends the dimension. Both
 * stored picks live in the edit state, and which of them are set decides what the next click
 * means. Checks run before the state is changed, so a refusal leaves the picks usable. Reattaching
 * shares that state, so starting it first clears the pending picks.
 */
#include "ui/drawing/core/drawing_dimension_tool.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <type_traits>
#include <variant>

#include "drawing/dimension_measure.h"
#include "drawing/drawing_dimension_picks.h"
#include "drawing/drawing_edge_geometry.h"
#include "drawing/drawing_pick_utils.h"
#include "drawing/drawing_sheets.h"
#include "ui/drawing/core/drawing_tools.h"

namespace cad {

namespace {

// Hits this close count as equally near; the earlier one stays, so the same click always picks
// the same item.
constexpr double kTieBand = 0.01;

std::span<const DrawingView> views_of(const SheetEditState& state) { return state.working.views; }

// The attachment a pick stands for: an edge end, the middle of a straight edge, a circle's centre.
EdgeAttachment pick_attachment(const DrawingPick& pick) {
    // Each enumerator returns inside the switch; the return after it gives any other value of kind
    // the same point attachment as a vertex.
    switch (pick.kind) {
        case DrawingPickKind::Vertex: return edge_attachment::Point{EdgePoint{pick.view, pick.edge, pick.point}};
        case DrawingPickKind::Edge: return edge_attachment::Midpoint{pick.view, pick.edge};
        case DrawingPickKind::Circle: return edge_attachment::Centre{pick.view, pick.edge};
    }
    return edge_attachment::Point{EdgePoint{pick.view, pick.edge, pick.point}};
}

std::string first_pick_prompt(const SheetEditState& state, const DrawingPick& pick) {
    switch (pick.kind) {
        case DrawingPickKind::Vertex: return "Dimension: pick the second endpoint";
        case DrawingPickKind::Edge: return "Dimension: click to place the length, or pick a second item";
        case DrawingPickKind::Circle:
            // An arc is picked as a circle too, so the prompt asks the views whether the edge
            // closes fully: a full circle offers a diameter, an arc a radius.
            return edge_is_full_circle(views_of(state), pick.view, pick.edge)
                       ? "Dimension: click to place the diameter, or pick a second item"
                       : "Dimension: click to place the radius, or pick a second item";
    }
    return {};
}

std::string placed_text(const Dimension& dimension, double value) {
    return std::visit(
        [&](const auto& kind) -> std::string {
            using K = std::decay_t<decltype(kind)>;
            // The kind is chosen at compile time for each alternative. The last branch takes all
            // kinds not named above it, so a newly added kind would be reported as linear until it
            // gets its own branch.
            if constexpr (std::is_same_v<K, dimension_kind::Radial>)
                return fmt::format("Placed radial dimension R{:.3f}", value);
            else if constexpr (std::is_same_v<K, dimension_kind::Diameter>)
                return fmt::format("Placed diameter dimension Ø{:.3f}", value);
            else if constexpr (std::is_same_v<K, dimension_kind::Angular>)
                return fmt::format("Placed angular dimension {:.3f}°", value);
            else return fmt::format("Placed linear dimension {:.3f}", value);
        },
        dimension.kind);
}

// The nearest hit of `distance` over the list, the lower index within the tie band.
template <class List, class Distance>
std::optional<std::size_t> nearest_hit(const List& list, Distance distance) {
    // The callback returns an empty result for an item that is not hit, so an empty list, or one
    // without hits, gives no index.
    std::optional<std::size_t> best;
    double best_distance = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto hit = distance(i, list[i]);
        // A NaN distance must not become the best: each later comparison with it would be false,
        // and no real hit could replace it.
        if (!hit || !std::isfinite(hit->distance)) continue;
        // A later item must be nearer by more than the band. With a best of 1.000, a hit at 0.995
        // is ignored because it is not below 0.990, while one at 0.980 takes over. The kept
        // distance stays that of the chosen item, so ignored hits do not shift the limit.
        if (!best || hit->distance < best_distance - kTieBand) {
            best = i;
            best_distance = hit->distance;
        }
    }
    return best;
}

}  // namespace

std::expected<std::string, std::string> commit_dimension_from_picks(SheetEditState& state, const DrawingPick& first,
                                                                    const std::optional<DrawingPick>& second, double x,
                                                                    double y) {
    // Building and measuring can both fail, so they come before the first change to the state;
    // from the append on, nothing is refused.
    auto dimension = dimension_from_picks(views_of(state), first, second, Point2{x, y});
    if (!dimension) return std::unexpected(dimension.error());
    const auto value = dimension_value(views_of(state), *dimension);
    if (!value) return std::unexpected(value.error());
    // Formatted before the dimension is moved into the list, since the text depends on its kind.
    std::string text = placed_text(*dimension, *value);
    state.working.dimensions.push_back(std::move(*dimension));
    clear_pending_picks(state);
    state.selected_note.reset();
    return text;
}

std::expected<std::string, std::string> dimension_tool_click(SheetEditState& state, double x, double y) {
    // With both picks held, the click is taken as the label position without any hit test, so a
    // label may be placed on top of an edge or a vertex.
    if (state.dimension_first_pick && state.dimension_second_pick) {
        // The picks are copied because the commit takes them by reference and also clears the
        // pending picks in the state.
        const DrawingPick first = *state.dimension_first_pick;
        const DrawingPick second = *state.dimension_second_pick;
        return commit_dimension_from_picks(state, first, second, x, y);
    }
    const double radius = scaled_pick_radius(state);
    const std::optional<DrawingPick> hit = snap_dimension_target(views_of(state), Point2{x, y}, radius);
    if (!state.dimension_first_pick) {
        if (!hit) return std::unexpected("Dimension: click an edge, a vertex or a circle on the drawing");
        state.dimension_first_pick = *hit;
        return first_pick_prompt(state, *hit);
    }
    const DrawingPick first = *state.dimension_first_pick;
    // A click on empty space after an edge or a circle is the label click of a one-item dimension.
    // A single vertex has nothing to measure, so it needs a real second item.
    if (!hit) {
        if (first.kind == DrawingPickKind::Vertex)
            return std::unexpected("Dimension: pick a second vertex, edge or circle");
        return commit_dimension_from_picks(state, first, std::nullopt, x, y);
    }
    // Clicking the same edge or circle again counts as placing its label, so a label position
    // close to the item still works. The same vertex twice would give no distance and is refused.
    if (same_item(first, *hit)) {
        if (first.kind == DrawingPickKind::Vertex) return std::unexpected("Dimension: choose a different endpoint");
        return commit_dimension_from_picks(state, first, std::nullopt, x, y);
    }
    if (hit->view != first.view) return std::unexpected("Dimension: choose the second item in the same view");
    // The pair must make a dimension before it is kept, so a refusal comes at the second pick
    // rather than at the label click.
    const auto a = resolve_attachment_point(views_of(state), pick_attachment(first));
    if (!a) return std::unexpected(a.error());
    const auto b = resolve_attachment_point(views_of(state), pick_attachment(*hit));
    if (!b) return std::unexpected(b.error());
    // For attachments at (10, 20) and (30, 40) the trial label sits at (20, 30).
    const Point2 middle{(a->x + b->x) / 2, (a->y + b->y) / 2};
    // This dimension is thrown away: its success alone matters. The real one is built again from
    // the same picks with the label position of the next click.
    if (auto provisional = dimension_from_picks(views_of(state), first, *hit, middle); !provisional)
        return std::unexpected(provisional.error());
    state.dimension_second_pick = *hit;
    return "Dimension: click to place the label";
}

std::optional<std::size_t> dimension_at_point(const SheetEditState& state, double x, double y) {
    const double scale = active_sheet_scale(state);
    const Point2 query{x, y};
    // The sheet scale goes to the label distance, as the reach around a label depends on it; the
    // annotation search below takes no scale.
    return nearest_hit(state.working.dimensions, [&](std::size_t i, const Dimension& dimension) {
        return dimension_label_distance(state.working.views, scale, query, i, dimension);
    });
}

std::optional<std::size_t> annotation_at_point(const SheetEditState& state, double x, double y) {
    const Point2 query{x, y};
    return nearest_hit(state.working.annotations.annotations, [&](std::size_t i, const DrawingAnnotation& annotation) {
        return annotation_anchor_distance(views_of(state), query, i, annotation);
    });
}

namespace {

void start_reattach(SheetEditState& state, ReattachKind kind, std::size_t target,
                    std::vector<std::uint32_t> picks_required) {
    // Clearing must come first, because it also drops a reattach in progress and would otherwise
    // wipe the one set up below.
    clear_pending_picks(state);
    state.active_tool = DrawingToolKind::Select;
    state.reattach = ReattachState{kind, target, std::move(picks_required), {}, 0};
}

}  // namespace

void begin_dimension_reattach(SheetEditState& state, std::size_t index) {
    std::vector<std::uint32_t> slots;
    // An index past the end leaves the slot list empty instead of reading outside the vector. The
    // reattach still starts, and the prompt then takes its general form.
    if (index < state.working.dimensions.size()) {
        for (std::uint64_t slot : unresolved_endpoint_indices(state.working.dimensions[index]))
            slots.push_back(static_cast<std::uint32_t>(slot));
    }
    start_reattach(state, ReattachKind::Dimension, index, std::move(slots));
}

void begin_annotation_reattach(SheetEditState& state, std::size_t index) {
    const auto& annotations = state.working.annotations.annotations;
    // The range test comes first in the condition, so the annotation is not read when the index is
    // out of range. Such an index is treated as needing one pick.
    const bool centerline =
        index < annotations.size() && std::holds_alternative<drawing_annotation::Centerline>(annotations[index]);
    start_reattach(state, ReattachKind::Annotation, index,
                   centerline ? std::vector<std::uint32_t>{0, 1} : std::vector<std::uint32_t>{0});
}

std::optional<std::string> reattach_prompt(const SheetEditState& state) {
    const ReattachState& r = state.reattach;
    if (r.kind == ReattachKind::None) return std::nullopt;
    const std::size_t required = r.picks_required.size();
    // An empty slot list and a single slot share the general prompt. Otherwise the zero-based
    // next_pick is shown from one, so 0 of two slots reads as 1 of 2.
    if (required > 1) {
        if (r.kind == ReattachKind::Dimension)
            return fmt::format("Reattach: pick edge for endpoint {} of {}", r.next_pick + 1, required);
        return fmt::format("Reattach: pick centerline edge {} of {}", r.next_pick + 1, required);
    }
    return "Reattach: click an edge on the drawing";
}

}  // namespace cad
