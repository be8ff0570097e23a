/*
 * Adds a view derived from a parent view to a drawing page, in two stages.
 * project_view_beside_parent needs the kernel but no page, and gives polylines at model scale. The
 * two add functions need the page but no kernel: each settles the label, wraps its page builder in
 * a callback and passes that to add_beside_parent, which scales the polylines, runs the callback
 * and records where the projection's origin landed. The scaling must come first, because the
 * callback and the origin both read the same vector.
 */
#include "drawing/parent_view_projection.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <fmt/format.h>
#include <unicode/uchar.h>

#include "cad_core/unicode.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_layout.h"
#include "drawing/page_view_projection.h"
#include "drawing/view_labels.h"

namespace cad {

namespace {

std::string_view side_word(ProjectionSide side) {
    switch (side) {
        case ProjectionSide::Up: return "Up";
        case ProjectionSide::Down: return "Down";
        case ProjectionSide::Left: return "Left";
        case ProjectionSide::Right: return "Right";
        case ProjectionSide::Diagonal: return "Diagonal";
    }
    // Every case above returns, so this is reached only by a value outside the listed enumerators;
    // without it such a value would run off the end of a non-void function.
    return "Diagonal";
}

// The parent's scale when it is on the sheet with a usable one; 1 otherwise.
double parent_factor(const DrawingSheetPage& page, ViewId parent) {
    const DrawingView* view = find_view(page.views, parent);
    // A zero scale would collapse the edges to a point, a negative one would mirror them and a
    // non-finite one would spoil each coordinate, so all of them fall back to 1.
    if (!view || !std::isfinite(view->scale) || !(view->scale > 0)) return 1.0;
    return view->scale;
}

void scale_edges(std::vector<HlrPolyline>& edges, double s) {
    // A factor this close to 1 leaves the coordinates bit for bit as they were. With 0.5, a point
    // (40, 10) becomes (20, 5).
    if (std::abs(s - 1) < 1e-12) return;
    for (HlrPolyline& edge : edges)
        for (Vec2& p : edge.points) p = {s * p[0], s * p[1]};
}

// The first finite point of the first edge that the page can draw (two finite points or more).
std::optional<Point2> first_drawn_point(std::span<const HlrPolyline> edges) {
    for (const HlrPolyline& edge : edges) {
        // Both are reset for each edge, so a point from an edge with a single finite point is not
        // returned: {(1, 1), (NaN, 0)} followed by {(2, 3), (4, 3)} gives (2, 3).
        std::optional<Point2> first;
        std::size_t finite = 0;
        for (const Vec2& p : edge.points) {
            if (!std::isfinite(p[0]) || !std::isfinite(p[1])) continue;
            if (!first) first = Point2{p[0], p[1]};
            ++finite;
        }
        if (finite >= 2) return first;
    }
    return std::nullopt;
}

// Where the projection's origin landed in the new view: its first stored point less the point
// it was made from. Nothing is kept when either gives no usable point.
void remember_projection_origin(DrawingSheetPage& page, ViewId id, std::span<const HlrPolyline> edges) {
    const DrawingView* view = find_view(page.views, id);
    const std::optional<Point2> from = first_drawn_point(edges);
    if (!view || !from || view->edges.empty() || view->edges.front().points.empty()) return;
    const Point2 to = view->edges.front().points.front();
    // The difference is a pure shift only because `edges` were scaled before the view was built. A
    // point made at (20, 5) and stored at (120, 85) gives the origin (100, 80).
    const Point2 offset{to.x - from->x, to.y - from->y};
    if (std::isfinite(offset.x) && std::isfinite(offset.y)) page.view_origins.insert_or_assign(id, offset);
}

// Puts the view on the page through `add` (the page builder of its kind), then records where its
// projection sits.
template <class Add>
std::expected<ViewId, std::string> add_beside_parent(DrawingSheetPage& page, std::vector<HlrPolyline>& edges,
                                                     ViewId parent, std::string_view kind, Add add) {
    // `add` holds a reference to this same vector, so scaling it here is what makes the builder
    // receive points at the parent's scale.
    scale_edges(edges, parent_factor(page, parent));
    const double sheet_scale = require_paper_scale(page.pdf_options.scale);
    const std::expected<ViewId, CadError> id = add(page.sheet, page.views, sheet_scale);
    // Returning here keeps a failed placement from leaving an origin behind.
    if (!id) return std::unexpected(fmt::format("{} placement failed: {}", kind, id.error().to_string()));
    remember_projection_origin(page, *id, edges);
    return *id;
}

}  // namespace

std::string projected_view_label(std::string_view parent_name, ProjectionSide side) {
    bool upper = false, lower = false;
    // The loop has no step of its own: it relies on decode_utf8 to advance `pos`, also when it
    // yields no character.
    for (std::size_t pos = 0; pos < parent_name.size();) {
        const std::optional<char32_t> c = decode_utf8(parent_name, pos);
        if (!c) continue;
        // The Uppercase and Lowercase properties of the character (ICU).
        upper = upper || u_isUUppercase(static_cast<UChar32>(*c));
        lower = lower || u_isULowercase(static_cast<UChar32>(*c));
    }
    std::string word(side_word(side));
    // "12" sets neither flag and "Front" sets both, so both names keep the word as spelled. ASCII
    // case mapping is enough whatever script the parent's name uses, because the side words are
    // plain ASCII.
    if (upper && !lower) word = ascii_upper(word);
    else if (lower && !upper) word = ascii_lower(word);
    return fmt::format("{}-{}", parent_name, word);
}

std::expected<std::vector<HlrPolyline>, std::string> project_view_beside_parent(GeometryKernel& kernel,
                                                                                std::span<const PlacedShape> shapes,
                                                                                const ViewAxes& axes,
                                                                                std::string_view kind,
                                                                                PlacedCopies& created) {
    // `created` owns the handles and the returned vector only borrows them, so a projection that
    // fails below leaves nothing to release here.
    auto placed = created.place(shapes);
    if (!placed)
        return std::unexpected(fmt::format("{} component transform failed: {}", kind, placed.error().to_string()));
    auto edges = project_shapes_along(kernel, *placed, axes);
    if (!edges) return std::unexpected(fmt::format("{} projection failed: {}", kind, edges.error().to_string()));
    return std::move(*edges);
}

std::string next_auxiliary_view_label(std::span<const DrawingView> views) {
    // The search starts from A on each call, so a gap is filled first: with A and C in use the
    // answer is "VIEW B".
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (letter == 'I' || letter == 'O') continue;
        if (!view_letter_in_use(views, letter)) return fmt::format("VIEW {}", letter);
    }
    return fmt::format("VIEW {}", views.size() + 1);
}

std::expected<ViewId, std::string> add_auxiliary_beside_parent(DrawingSheetPage& page,
                                                               const AuxiliaryProjectionRequest& request,
                                                               std::vector<HlrPolyline> edges) {
    // The label is chosen before the builder runs, so the new view itself cannot take up a letter.
    std::string label = next_auxiliary_view_label(page.views);
    // The callback moves `label` out, so it can serve for one call only; add_beside_parent makes
    // exactly one. Its references to locals hold because that call ends before this function
    // returns.
    auto add = [&](DrawingSheet& sheet, std::vector<DrawingView>& views, double sheet_scale) {
        return add_auxiliary_view(sheet, views, std::move(label), edges, request.parent_scale, request.parent,
                                  request.edge_index, request.edge_direction, request.side, sheet_scale);
    };
    return add_beside_parent(page, edges, request.parent, kAuxiliaryKind, add);
}

std::expected<ViewId, std::string> add_projected_beside_parent(DrawingSheetPage& page,
                                                               const ProjectedProjectionRequest& request,
                                                               std::vector<HlrPolyline> edges) {
    // The name comes from the request, so the page is not searched for the parent's label.
    std::string label = projected_view_label(request.parent_name, request.side);
    auto add = [&](DrawingSheet& sheet, std::vector<DrawingView>& views, double sheet_scale) {
        return add_projected_view(sheet, views, std::move(label), edges, request.parent_scale, request.parent,
                                  request.side, sheet_scale);
    };
    return add_beside_parent(page, edges, request.parent, kProjectedKind, add);
}

}  // namespace cad
