#include "drawing/detail_break_placement.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "drawing/view_broken.h"
#include "drawing/view_detail.h"

namespace cad {

namespace {

// Detail labels use every letter: unlike section labels, I and O are not left out.
std::optional<char> free_detail_letter(const DrawingSheetPage& page) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string label = fmt::format("DETAIL {}", letter);
        if (std::ranges::none_of(page.views, [&](const DrawingView& v) { return v.name == label; })) return letter;
    }
    return std::nullopt;
}

}  // namespace

bool inside_edge_box(const DrawingView& view, Point2 point) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    double min_x = kInf, min_y = kInf, max_x = -kInf, max_y = -kInf;
    for (const ViewEdge& edge : view.edges)
        for (const Point2& q : edge.points) {
            if (!std::isfinite(q.x) || !std::isfinite(q.y)) continue;
            min_x = std::min(min_x, q.x);
            min_y = std::min(min_y, q.y);
            max_x = std::max(max_x, q.x);
            max_y = std::max(max_y, q.y);
        }
    return point.x >= min_x && point.x <= max_x && point.y >= min_y && point.y <= max_y;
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
    const BrokenViewSpec break_def{axis, {{std::min(g, v), std::max(g, v)}}, gap, style};
    auto change = add_view_break(page.sheet, page.views, page.dimensions, view, break_def);
    if (!change) return std::unexpected(std::move(change.error()));
    reanchor_annotations_after_break_change(*change, page.annotations.annotations);
    return {};
}

}  // namespace cad
