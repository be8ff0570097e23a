/*
 * Turns an unfolded sheet-metal pattern into a drawing view and the layers that draw it. The
 * pattern is first built as a sheet in its own units; each entity is then scaled and shifted in
 * place, and profile lines, circles and polylines are recorded as view edges in the same pass, so
 * the edges use the placed coordinates. Scale, placement and outline are checked before either
 * caller list changes, and the id is chosen last.
 */
#include "drawing/view_flat_pattern.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <variant>

#include "cad_core/unicode.h"
#include "drawing/flat_pattern_sheet.h"

namespace cad {

namespace {

// Scales about the pattern's origin first and shifts afterwards, so the offset is in sheet units
// and is not scaled itself.
Point2 place(Point2 p, double scale, Point2 offset) { return {p.x * scale + offset.x, p.y * scale + offset.y}; }

// A circle as the closed 33-point polyline of its edge.
std::vector<Point2> circle_points(Point2 centre, double radius) {
    std::vector<Point2> points;
    points.reserve(33);
    for (int i = 0; i <= 32; ++i) {
        // Step 32 is a full turn, so the last point falls back on the first within rounding.
        const double a = 2 * std::numbers::pi * i / 32;
        points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return points;
}

}  // namespace

drawing_entity::Text flat_pattern_caption(Point2 placement, std::string_view name) {
    return drawing_entity::Text{{placement.x, placement.y - 22}, ascii_upper(name), 2.5, 0.0, TextRole::Auto};
}

std::expected<ViewId, std::string> place_flat_pattern_view(std::vector<Layer>& layers, std::vector<DrawingView>& views,
                                                           std::string name, const FlatPattern& pattern, double scale,
                                                           Point2 placement) {
    if (!std::isfinite(scale) || !(scale > 0))
        return std::unexpected("flat-pattern view: scale must be finite and positive");
    if (!std::isfinite(placement.x) || !std::isfinite(placement.y))
        return std::unexpected("flat-pattern view: placement must be finite");
    auto sheet = build_flat_pattern_sheet(pattern);
    if (!sheet) return std::unexpected(sheet.error().text());

    // An inverted box: the first usable point replaces all four bounds, and with no points it
    // stays infinite and is refused below.
    double lo_x = INFINITY, lo_y = INFINITY, hi_x = -INFINITY, hi_y = -INFINITY;
    const std::size_t outline = std::min(pattern.outline_loop_count, pattern.loops.size());
    for (std::size_t i = 0; i < outline; ++i)
        for (const Vec2& p : pattern.loops[i].points) {
            // Only NaN is skipped; an infinite coordinate enters the box and makes the finite
            // check fail.
            if (std::isnan(p[0]) || std::isnan(p[1])) continue;
            lo_x = std::min(lo_x, p[0]);
            lo_y = std::min(lo_y, p[1]);
            hi_x = std::max(hi_x, p[0]);
            hi_y = std::max(hi_y, p[1]);
        }
    if (!std::isfinite(lo_x) || !std::isfinite(lo_y) || !std::isfinite(hi_x) || !std::isfinite(hi_y))
        return std::unexpected("flat-pattern view: outline has no finite points");

    // Solves place() for the lower-left corner: with lo_x -10, scale 0.5 and placement.x 100 the
    // offset is 105, and -10 * 0.5 + 105 gives 100.
    const Point2 offset{placement.x - lo_x * scale, placement.y - lo_y * scale};
    DrawingView view;
    view.name = name;
    view.scale = scale;
    for (Layer& layer : sheet->layers) {
        const bool profile = layer.name == "PROFILE";
        for (DrawingEntity& entity : layer.entities) {
            std::visit(
                [&]<class E>(E& e) {
                    if constexpr (std::is_same_v<E, drawing_entity::Line>) {
                        e.start = place(e.start, scale, offset);
                        e.end = place(e.end, scale, offset);
                        if (profile) view.edges.push_back(ViewEdge{{e.start, e.end}, true, std::nullopt, std::nullopt});
                    } else if constexpr (std::is_same_v<E, drawing_entity::Arc>) {
                        e.center = place(e.center, scale, offset);
                        e.radius *= scale;
                    } else if constexpr (std::is_same_v<E, drawing_entity::Circle>) {
                        e.center = place(e.center, scale, offset);
                        e.radius *= scale;
                        if (profile)
                            view.edges.push_back(
                                ViewEdge{circle_points(e.center, e.radius), true, std::nullopt, std::nullopt});
                    } else if constexpr (std::is_same_v<E, drawing_entity::Polyline>) {
                        for (Point2& p : e.points) p = place(p, scale, offset);
                        if (profile) view.edges.push_back(ViewEdge{e.points, true, std::nullopt, std::nullopt});
                    } else {
                        // What remains moves by its position alone; any size it has is not scaled.
                        e.position = place(e.position, scale, offset);
                    }
                },
                entity);
        }
    }
    for (Layer& layer : sheet->layers) layers.push_back(std::move(layer));
    // Searched after the append, so a label layer from the caller or from the pattern will do, the
    // caller's first.
    auto labels = std::ranges::find(layers, std::string_view("VIEW_LABELS"), &Layer::name);
    if (labels == layers.end()) {
        layers.push_back(Layer{"VIEW_LABELS", {}});
        // push_back may reallocate the list, so the iterator is taken anew.
        labels = layers.end() - 1;
    }
    labels->entities.emplace_back(flat_pattern_caption(placement, name));

    ViewId id = 1;
    if (!views.empty()) {
        const ViewId largest = std::ranges::max(views, {}, &DrawingView::id).id;
        if (largest == std::numeric_limits<ViewId>::max())
            return std::unexpected("flat-pattern view: view identifiers exhausted");
        // One above the largest rather than the count, so gaps cannot cause a clash: ids 1 and 5
        // give 6.
        id = largest + 1;
    }
    view.id = id;
    views.push_back(std::move(view));
    return id;
}

}  // namespace cad
