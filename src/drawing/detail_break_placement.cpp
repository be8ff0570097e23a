/*
 * Turns click positions on a drawing page into hit tests against a view and into two edits of the
 * page. The edits work out the arguments for the detail and break builders from the clicks and
 * hand a builder's error text back unchanged.
 */
#include "drawing/detail_break_placement.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "drawing/drawing_layout.h"
#include "drawing/view_broken.h"
#include "drawing/view_detail.h"
#include "drawing/view_labels.h"

namespace cad {

namespace {

// Detail labels use every letter: unlike section labels, I and O are not left out.
std::optional<char> free_detail_letter(const DrawingSheetPage& page) {
    // The lowest free letter wins, so gaps are filled: with A and C on the page the next label is
    // B.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (!view_letter_in_use(page.views, letter)) return letter;
    return std::nullopt;
}

}  // namespace

bool inside_edge_box(const DrawingView& view, Point2 point) {
    const std::optional<SheetBox> box = view_extents(view);
    return box && point.x >= box->min.x && point.x <= box->max.x && point.y >= box->min.y && point.y <= box->max.y;
}

bool circle_catches_an_edge(const DrawingView& view, Point2 centre, double radius) {
    return std::ranges::any_of(view.edges, [&](const ViewEdge& edge) {
        return !clip_polyline_to_circle(edge.points, centre, radius).empty();
    });
}

std::expected<char, std::string> place_detail_view(DrawingSheetPage& page, ViewId parent, Point2 centre, double radius,
                                                   double scale, Point2 click) {
    const auto letter = free_detail_letter(page);
    if (!letter) return std::unexpected("Detail: all labels A-Z are in use");
    // The enlarged circle has radius times scale: radius 5 at scale 2 gives 10 + 10 = 20, so 20 is
    // taken off the click's x and y.
    const double clear = radius * scale + 10;
    auto made = create_detail_view(page.sheet, page.views, parent, centre, radius, scale,
                                   static_cast<char32_t>(*letter), {click.x - clear, click.y - clear});
    if (!made) return std::unexpected(std::move(made.error()));
    return *letter;
}

std::expected<void, std::string> break_view_between(DrawingSheetPage& page, ViewId view, BreakAxis axis, Point2 first,
                                                    Point2 second, double gap, BreakStyle style) {
    const bool horizontal = axis == BreakAxis::Horizontal;
    const double g = horizontal ? first.x : first.y;
    const double v = horizontal ? second.x : second.y;
    // The clicks may come in either order: 80 then 30 along the axis still gives the range 30 to
    // 80.
    const BrokenViewSpec break_def{axis, {{std::min(g, v), std::max(g, v)}}, gap, style};
    auto change = add_view_break(page.sheet, page.views, page.dimensions, view, break_def);
    if (!change) return std::unexpected(std::move(change.error()));
    // Must follow a successful break, as it works from the change add_view_break returns; without
    // it the annotations would not follow the cut view.
    reanchor_annotations_after_break_change(*change, page.annotations.annotations);
    return {};
}

}  // namespace cad
