/*
 * Carries a click on the drawing sheet to the active tool's next step and answers with the message
 * to show. Control enters at sheet_tool_click, which refuses coordinates that are not finite and
 * chooses a handler by active_tool. The handlers here keep nothing themselves: earlier picks wait
 * in SheetEditState, and a tool of several clicks tells its step from which pending field is set.
 * A finished item is appended to the working copy's annotations or dimensions after its checks
 * pass; a refusal on the way leaves the earlier picks pending, so the user can simply click again.
 */
#include "ui/drawing/core/sheet_tool_click.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "cad_core/list_entries.h"
#include "cad_core/unicode.h"
#include "drawing/dimension_measure.h"
#include "drawing/drawing_annotations.h"
#include "drawing/drawing_edge_geometry.h"
#include "drawing/drawing_edge_picks.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_lookups.h"
#include "drawing/drawing_pick_utils.h"
#include "drawing/sheet_tool_picks.h"
#include "ui/drawing/core/drawing_dimension_tool.h"
#include "ui/drawing/core/drawing_symbol_edit.h"
#include "ui/drawing/core/drawing_tools.h"

namespace cad {

namespace {

using K = DrawingToolKind;

// What the Auxiliary, Center Mark and Angular tools ask for until their edge is picked.
constexpr std::string_view kAuxiliaryViewPrompt = "Auxiliary View: click a straight edge";
constexpr std::string_view kCenterMarkPrompt = "Center Mark: click a circular edge";
constexpr std::string_view kAngularDimensionPrompt = "Angular dimension: click a straight edge";
namespace da = drawing_annotation;
namespace dk = dimension_kind;

// Edge picks of the centre-mark, angular, set and auxiliary tools, and the hit tests of notes and
// symbols, use a fixed radius on the sheet.
constexpr double kFixedPickRadius = 4.0;

// Picks that must stay usable at small sheet scales grow with 1 / scale, never below 4 mm.

std::span<const DrawingView> views_of(const SheetEditState& state) { return state.working.views; }
// The working copy's own list, not a copy: an append lands on the sheet and may move the elements,
// so what is kept between clicks is an index, never a reference.
std::vector<DrawingAnnotation>& annotations_of(SheetEditState& state) { return state.working.annotations.annotations; }

// Carries the picked point along with the view and edge; the ViewEdgeRef kept by the Centerline
// and Auxiliary tools leaves the point out.
EdgePoint edge_point_of(const EdgePick& pick) { return EdgePoint{pick.view, pick.edge, pick.point}; }

bool is_circular(const EdgePick& pick) { return pick.kind == EdgePickKind::Circle; }

std::string trimmed(std::string_view text) { return std::string(trim_unicode_whitespace(text)); }

// ---- Select ----

DrawingToolAnswer select_click(SheetEditState& state, double x, double y) {
    // All three lookups run even when the first one hits. The answer further down names just one,
    // in the order dimension, symbol, centre annotation. Assigning the result directly also clears
    // the old dimension selection on a miss.
    state.selected_dimension = dimension_at_point(state, x, y);
    const std::optional<std::size_t> symbol = pick_gdt_annotation_at(state, x, y);
    const std::optional<std::size_t> centre = annotation_at_point(state, x, y);
    select_center_annotation(state, centre);
    const bool hit_item = state.selected_dimension || symbol || centre;
    // Items lie on top of views, so a view is looked for only when no item was hit; hitting an
    // item drops the view selected before.
    state.selected_view = hit_item ? std::nullopt : view_at_point(state, x, y);

    // Indices count from 0 and the message from 1: index 0 reads "Selected dimension 1".
    if (state.selected_dimension)
        return drawing_info(fmt::format("Selected dimension {}", *state.selected_dimension + 1));
    if (symbol) return drawing_info("Selected GD&T annotation");
    if (centre) return drawing_info("Selected center annotation");
    if (state.selected_view) {
        if (auto name = view_label_upper(views_of(state), *state.selected_view))
            return drawing_info(fmt::format("Selected view {}", *name));
    }
    return drawing_info("Nothing selected");
}

// ---- Note ----

DrawingToolAnswer note_click(SheetEditState& state, double x, double y) {
    auto& annotations = annotations_of(state);
    // A click near an existing note opens that note for editing instead of placing a second one on
    // it.
    if (const auto near = find_note_near(annotations, Point2{x, y})) {
        // std::get throws when the entry holds another kind of annotation, so find_note_near has
        // to answer with the index of a note.
        state.note_text = std::get<da::Note>(annotations[*near]).text;
        state.selected_note = *near;
        return drawing_info("Editing note — change its text and apply");
    }
    // A buffer holding nothing but blanks counts as empty and places the text "Note". The buffer
    // itself keeps what was typed.
    std::string text = trimmed(state.note_text);
    if (text.empty()) text = "Note";
    da::Note note;
    note.position = DrawingPoint{x, y};
    // Copied rather than moved, because the answer below still prints the text.
    note.text = text;
    note.height = 2.5;
    note.rotation = 0;
    annotations.emplace_back(std::move(note));
    // Read after the append, so it is the new note's index: with three annotations already there,
    // the note gets 3.
    state.selected_note = annotations.size() - 1;
    return drawing_info(fmt::format("Placed note: {}", text));
}

// ---- Auxiliary ----

DrawingToolAnswer auxiliary_click(SheetEditState& state, double x, double y) {
    // Once the edge is picked, further clicks are refused here and the edge stays pending, because
    // this function has no source model to make the view from.
    if (state.auxiliary_edge) return drawing_error("Auxiliary view placement requires the live source model");
    if (const auto edge = pick_straight_edge(views_of(state), x, y, kFixedPickRadius)) {
        state.auxiliary_edge = ViewEdgeRef{edge->view, edge->edge};
        return drawing_info("Auxiliary View: click where to place the view");
    }
    // This second, wider pick changes no state. It only tells a click on a circle from a click on
    // nothing, so that the refusal can say which it was.
    const auto any = pick_edge(views_of(state), x, y, kFixedPickRadius);
    if (any && is_circular(*any)) return drawing_error("Auxiliary View: click a straight edge, not a circular edge");
    return drawing_error(std::string(kAuxiliaryViewPrompt));
}

// ---- CenterMark ----

DrawingToolAnswer center_mark_click(SheetEditState& state, double x, double y) {
    const auto pick = pick_edge(views_of(state), x, y, kFixedPickRadius);
    if (!pick) return drawing_error(std::string(kCenterMarkPrompt));
    if (!is_circular(*pick)) return drawing_error("Center Mark: click a circular edge, not a straight edge");
    // The pick names the edge but carries no radius, which the mark's size needs; an edge whose
    // circle cannot be found is refused before anything is appended.
    const auto circle = circle_of_edge(views_of(state), pick->view, pick->edge);
    if (!circle) return drawing_error(circle.error());
    // The mark keeps a reference to the edge, not a centre point. Its size is 0.8 of the radius
    // held between 2 and 20: radius 1 gives 0.8 and is raised to 2, radius 10 gives 8, radius 40
    // gives 32 and is cut to 20.
    da::CenterMark mark;
    mark.edge = DrawingEdgeRef{pick->view, pick->edge};
    // Big enough to see on a small hole, never a cross that swamps a large one.
    mark.size = std::min(20.0, std::max(2.0, 0.8 * circle->radius));
    annotations_of(state).emplace_back(std::move(mark));
    return drawing_info("Placed center mark");
}

// ---- Centerline ----

DrawingToolAnswer centerline_click(SheetEditState& state, double x, double y) {
    // Unlike the fixed 4 mm of the neighbouring edge tools, this reach grows on small scales: at
    // scale 0.25 it is 16 mm. Both picks below must use the same reach, or the refusal could speak
    // of an edge the first pick never considered.
    const double radius = scaled_pick_radius(state);
    const auto edge = pick_straight_edge(views_of(state), x, y, radius);
    if (!edge) {
        const auto any = pick_edge(views_of(state), x, y, radius);
        if (any && is_circular(*any)) return drawing_error("Centerline: click a straight edge, not a circular edge");
        return drawing_error("Centerline: click a straight edge");
    }
    const ViewEdgeRef picked{edge->view, edge->edge};
    if (!state.centerline_first_edge) {
        state.centerline_first_edge = picked;
        return drawing_info("Centerline: click the second parallel edge");
    }
    const ViewEdgeRef first = *state.centerline_first_edge;
    // A refused pair keeps the first edge, so the next click tries another second edge rather than
    // starting over.
    if (auto refusal = check_centerline_pair(views_of(state), first, picked)) return drawing_error(*refusal);
    da::Centerline line;
    line.first = DrawingEdgeRef{first.view, first.edge};
    line.second = DrawingEdgeRef{picked.view, picked.edge};
    annotations_of(state).emplace_back(std::move(line));
    // Without this reset the next click would be paired with the edge just used; with it, the next
    // click starts a new centerline.
    state.centerline_first_edge.reset();
    return drawing_info("Placed centerline");
}

// ---- Angular ----

DrawingToolAnswer place_angular_dimension(SheetEditState& state, const EdgePoint& second, double x, double y) {
    // When called from angular_click, second refers into state.angular_second_edge, so it must not
    // be read after the pending picks are cleared below.
    auto dimension = angular_dimension_from_picks(state, second, x, y);
    if (!dimension) return drawing_error(dimension.error());
    // Measured before the dimension is stored, so one that has no value never reaches the sheet.
    // The number itself goes only into the message.
    const auto value = dimension_value(views_of(state), *dimension);
    if (!value) return drawing_error(value.error());
    state.working.dimensions.push_back(std::move(*dimension));
    clear_pending_picks(state);
    return drawing_info(fmt::format("Placed angular dimension {:.3f}°", *value));
}

// Takes three clicks: the first edge, the second edge, then the label. The two pending edge fields
// tell which click this is.
DrawingToolAnswer angular_click(SheetEditState& state, double x, double y) {
    // Tested before any edge pick, so the third click places the label even when it falls on an
    // edge.
    if (state.angular_second_edge) return place_angular_dimension(state, *state.angular_second_edge, x, y);
    const auto pick = pick_edge(views_of(state), x, y, kFixedPickRadius);
    if (!pick) return drawing_error(std::string(kAngularDimensionPrompt));
    if (is_circular(*pick)) return drawing_error("Angular dimension: click a straight edge, not a circular edge");
    const EdgePoint picked = edge_point_of(*pick);
    if (!state.angular_first_edge) {
        state.angular_first_edge = picked;
        return drawing_info("Angular dimension: click a second, non-parallel edge in the same view");
    }
    const EdgePoint first = *state.angular_first_edge;
    // The points are left out of the comparison on purpose of geometry: two different points on
    // one straight edge still give the same line, and so no angle.
    if (first.view == picked.view && first.edge == picked.edge)
        return drawing_error("Angular dimension: choose a different edge");
    // The pair is measured once now, so parallel edges or edges of two views are refused before
    // the user goes on to place a label.
    const Dimension provisional = unmeasured_dimension(dk::Angular{first, picked}, 10.0);
    // Only success or failure counts here. The provisional dimension is discarded, and the label
    // click builds the real one from its own position.
    if (const auto value = dimension_value(views_of(state), provisional); !value) return drawing_error(value.error());
    // Stored only after the pair has been measured; a refused second edge leaves the tool waiting
    // for another one.
    state.angular_second_edge = picked;
    return drawing_info("Angular dimension: click to place the label");
}

// ---- Baseline, Ordinate, Chained ----

DrawingToolAnswer place_dimension_set(SheetEditState& state, double x, double y) {
    // The origin and targets come from the state; this click supplies only the label's place.
    // Every refusal below returns before the picks are cleared, so the same set can be tried
    // again.
    auto dimension = dimension_set_from_picks(state, x, y);
    if (!dimension) return drawing_error(dimension.error());
    const auto values = dimension_values(views_of(state), *dimension);
    if (!values) return drawing_error(values.error());
    // Guards front() on the next line, which is undefined on an empty list.
    if (values->empty()) return drawing_error("Dimension set has no values");
    const double first = values->front();
    state.working.dimensions.push_back(std::move(*dimension));
    clear_pending_picks(state);
    return drawing_info(fmt::format("Placed dimension set {:.3f}", first));
}

// The first click sets the origin and each later one on a straight edge adds a target. There is no
// fixed number of targets, so the label click is known by what it misses, not by a count.
DrawingToolAnswer dimension_set_click(SheetEditState& state, double x, double y) {
    const auto pick = pick_edge(views_of(state), x, y, kFixedPickRadius);
    if (!state.set_origin) {
        if (!pick) return drawing_error("Dimension set: click a visible straight-edge endpoint");
        if (is_circular(*pick)) return drawing_error("Dimension set: click a straight edge, not a circular edge");
        state.set_origin = edge_point_of(*pick);
        return drawing_info("Dimension set: click one or more target endpoints");
    }
    // A click away from every straight-edge end is the label click.
    if (!pick || is_circular(*pick)) return place_dimension_set(state, x, y);
    const EdgePoint target = edge_point_of(*pick);
    // Checked against the origin alone, which is enough: every target already in the list passed
    // the same test, so the whole set shares one view.
    if (target.view != state.set_origin->view) return drawing_error("Dimension set: choose targets in the same view");
    // Compared as whole EdgePoints, where angular_click compares just the view and the edge.
    if (target == *state.set_origin) return drawing_error("Dimension set: choose a different endpoint");
    // Repeats are refused, so the list holds each target once, in the order clicked.
    if (std::ranges::find(state.set_targets, target) != state.set_targets.end())
        return drawing_error("Dimension set: target endpoint is already selected");
    state.set_targets.push_back(target);
    return drawing_info("Dimension set: click another target or place the label");
}

// ---- GD&T symbols ----

DrawingToolAnswer place_symbol(SheetEditState& state, double x, double y, Point2 anchor) {
    // This click gives the symbol's position; the leader's end is the anchor from the click
    // before. The anchor comes in by value, so resetting the pending one below does not touch it.
    const DrawingPoint position{x, y};
    const DrawingPoint leader{anchor.x, anchor.y};
    // Holds a default value until a case fills it. A case whose fields are refused returns before
    // the append, so the anchor stays pending and the user can correct the fields and click again.
    DrawingAnnotation symbol;
    std::string placed;
    switch (state.active_tool) {
        case K::FeatureControlFrame: {
            auto cells = parse_feature_control_frame(state.frame_cells_text);
            if (!cells) return drawing_error(cells.error());
            symbol = da::FeatureControlFrame{position, leader, std::move(*cells)};
            placed = "Placed feature control frame";
            break;
        }
        case K::DatumFeature: {
            // The trimmed copy is what moves into the symbol; the buffer keeps its letter for the
            // next datum.
            std::string letter = trimmed(state.datum_letter);
            if (letter.empty()) return drawing_error("Datum feature: enter a datum letter first");
            symbol = da::DatumFeature{position, leader, std::move(letter)};
            placed = "Placed datum feature";
            break;
        }
        case K::SurfaceFinish: {
            auto requirement = surface_finish_from_fields(state);
            if (!requirement) return drawing_error(requirement.error());
            symbol = da::SurfaceFinish{position, leader, std::move(*requirement)};
            placed = "Placed surface-finish symbol";
            break;
        }
        case K::WeldSymbol: {
            auto data = weld_symbol_from_fields(state);
            if (!data) return drawing_error(data.error());
            symbol = da::WeldSymbol{position, leader, std::move(*data)};
            placed = "Placed weld symbol";
            break;
        }
        // sheet_tool_click routes just the four symbol tools here, so this is reached only if
        // another tool is sent this way.
        default: return drawing_error("GD&T: no symbol tool is active");
    }
    annotations_of(state).push_back(std::move(symbol));
    // Ends the pair of clicks: the next one looks for an existing symbol or a new anchor again.
    state.symbol_anchor.reset();
    return drawing_info(std::move(placed));
}

// With an anchor pending, the click places the symbol at once and neither search below runs, so a
// new symbol can be put close to an existing one. Otherwise an existing symbol wins over an edge
// under the same point.
DrawingToolAnswer symbol_click(SheetEditState& state, double x, double y) {
    if (state.symbol_anchor) return place_symbol(state, x, y, *state.symbol_anchor);
    if (const auto existing = gdt_symbol_near(annotations_of(state), Point2{x, y}, kFixedPickRadius)) {
        select_gdt_annotation(state, existing);
        return drawing_info("Editing GD&T annotation; update its fields and apply");
    }
    // The edge search uses the scaled reach while the symbol search above stays at 4 mm: at scale
    // 0.5 an edge is found from 8 mm away.
    const auto anchor = nearest_visible_edge_point(views_of(state), Point2{x, y}, scaled_pick_radius(state));
    if (!anchor) return drawing_error("GD&T: click a visible edge to anchor the leader");
    state.symbol_anchor = *anchor;
    return drawing_info("GD&T: click to place the feature control frame or datum letter");
}

}  // namespace

DrawingToolAnswer as_tool_answer(const std::expected<std::string, std::string>& answer) {
    return answer ? drawing_info(*answer) : drawing_error(answer.error());
}

std::optional<ViewId> view_at_point(const SheetEditState& state, double x, double y) {
    // The working copy is the active page of the snapshot, so its views are the page's views.
    // The first view whose widened box holds the point wins, as the canvas's pick rule gives;
    // the drawing model's own lookups (entity owners, annotations) take the smallest box instead.
    return first_view_within(state.working.views, scaled_pick_radius(state), Point2{x, y});
}

// Changes nothing in the state. The second edge is a parameter instead of being read from
// angular_second_edge, so a dimension can be asked for before that pick is stored.
std::expected<Dimension, std::string> angular_dimension_from_picks(const SheetEditState& state, const EdgePoint& second,
                                                                   double x, double y) {
    if (!state.angular_first_edge) return std::unexpected("Angular dimension: choose two edges first");
    return angular_dimension_at(views_of(state), *state.angular_first_edge, second, Point2{x, y});
}

// Builds the set without measuring or storing it, which place_dimension_set does. It needs an
// origin and at least one target, tested in the order the user picks them.
std::expected<Dimension, std::string> dimension_set_from_picks(const SheetEditState& state, double x, double y) {
    if (!state.set_origin) return std::unexpected("Dimension set: click its origin endpoint first");
    if (state.set_targets.empty()) return std::unexpected("Dimension set: choose at least one target endpoint");
    // One answer gives both the direction and the offset, so the two always belong to the same
    // label position.
    const auto label = dimension_set_label(views_of(state), *state.set_origin, state.set_targets, Point2{x, y});
    if (!label) return std::unexpected(label.error());
    const bool vertical = label->vertical;
    const double offset = label->offset;
    const EdgePoint o = *state.set_origin;
    const std::vector<EdgePoint>& targets = state.set_targets;
    const BaselineAxis axis = vertical ? BaselineAxis::Vertical : BaselineAxis::Horizontal;
    // The three tools share the origin and target fields, so the tool active now decides the kind.
    // A vertical label gives BaselineAxis::Vertical to Baseline and Chained but OrdinateAxis::Y to
    // Ordinate.
    switch (state.active_tool) {
        case K::Baseline: return unmeasured_dimension(dk::Baseline{o, targets, axis, 10.0}, offset);
        case K::Ordinate:
            return unmeasured_dimension(dk::Ordinate{o, targets, vertical ? OrdinateAxis::Y : OrdinateAxis::X}, offset);
        case K::Chained: return unmeasured_dimension(dk::Chained{o, targets, axis}, offset);
        default: return std::unexpected("Dimension set: no set tool is active");
    }
}

std::optional<DrawingToolAnswer> sheet_tool_click(SheetEditState& state, double x, double y) {
    // Comes before the switch, so it holds for every tool. A NaN would make distance comparisons
    // false and could otherwise be stored as a position.
    if (!std::isfinite(x) || !std::isfinite(y)) return drawing_error("Drawing placement must be finite");
    switch (state.active_tool) {
        case K::Select: return select_click(state, x, y);
        case K::Dimension: return as_tool_answer(dimension_tool_click(state, x, y));
        case K::Note: return note_click(state, x, y);
        case K::Auxiliary: return auxiliary_click(state, x, y);
        case K::CenterMark: return center_mark_click(state, x, y);
        case K::Centerline: return centerline_click(state, x, y);
        case K::Angular: return angular_click(state, x, y);
        case K::Baseline:
        case K::Ordinate:
        case K::Chained: return dimension_set_click(state, x, y);
        case K::FeatureControlFrame:
        case K::DatumFeature:
        case K::SurfaceFinish:
        case K::WeldSymbol: return symbol_click(state, x, y);
        // An empty answer means the click was not handled here and the state is unchanged, which a
        // caller must keep apart from an error answer.
        default: return std::nullopt;
    }
}

}  // namespace cad
