/*
 * Projects shapes into the front, top, right and isometric views and lays them out as a sheet with
 * thread marks and labels. standard_view_layout makes the projections; standard_drawing_sheet
 * turns such a set into a full drawing, while layout_sheet_views goes from shapes to layers in one
 * call. Both add thread marks before labels and leave the marks out for an assembly. Views are
 * matched by position throughout, so projections and laid-out views must stay in the same order.
 */
#include "drawing/standard_view_sheets.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "drawing/drawing_sheets.h"
#include "drawing/model_projection.h"
#include "drawing/view_labels.h"

namespace cad {

namespace {

using O = StandardViewOrientation;

struct NamedOrientation {
    O orientation;
    const char* name;
};
// The order matters: camera frames are built from this array and the results are named by the same
// index, so it also sets the order of the views in the set.
constexpr std::array<NamedOrientation, 4> kLayoutOrientations{{
    {O::Front, "front"},
    {O::Top, "top"},
    {O::Right, "right"},
    {O::Isometric, "iso"},
}};

constexpr double kLabelDrop = 22.0;  // paper millimetres between a view's lowest point and its label
constexpr double kLabelHeight = 2.5;

// Keeps the polylines in their order and keeps empty ones too, so edge indices match the
// projection's.
TypedView typed_view(const NamedOrientation& o, const std::vector<HlrPolyline>& lines) {
    TypedView view;
    view.name = o.name;
    view.orientation = o.orientation;
    view.edges.reserve(lines.size());
    for (const HlrPolyline& line : lines) {
        TypedViewEdge edge;
        edge.hidden = line.hidden;
        edge.points.reserve(line.points.size());
        for (const Vec2& p : line.points) edge.points.push_back({p[0], p[1]});
        view.edges.push_back(std::move(edge));
    }
    return view;
}

// The counterpart of the overload below. add_cosmetic_thread_marks treats the two results as the
// same vertex before and after layout, so both must skip empty edges in the same way.
std::optional<Point2> first_point(const TypedView& view) {
    for (const TypedViewEdge& edge : view.edges)
        if (!edge.points.empty()) return edge.points.front();
    return std::nullopt;
}

std::optional<Point2> first_point(const DrawingView& view) {
    for (const ViewEdge& edge : view.edges)
        if (!edge.points.empty()) return edge.points.front();
    return std::nullopt;
}

// Carries over names, points and hidden flags but not the orientation, so a caller that needs the
// orientation must keep the set.
std::vector<NamedProjectedView> named_views(const StandardViewSet& set) {
    std::vector<NamedProjectedView> out;
    out.reserve(set.views.size());
    for (const TypedView& view : set.views) {
        NamedProjectedView named{view.name, {}};
        named.polylines.reserve(view.edges.size());
        for (const TypedViewEdge& edge : view.edges) named.polylines.push_back({edge.points, edge.hidden});
        out.push_back(std::move(named));
    }
    return out;
}

}  // namespace

// The eye is placed from the centre and distance along the view's sight direction. Passing the
// same centre and distance for several orientations keeps their frames consistent.
HlrView standard_projection_frame(StandardViewOrientation orientation, const Vec3& centre, double distance) {
    const StandardViewBasis basis = standard_view_basis(ViewFrames::Eye, orientation);
    return HlrView{eye_position(ProjectionDepth{centre, distance}, basis.sight), basis.right, basis.sight};
}

std::expected<StandardViewSet, std::string> standard_view_layout(GeometryKernel& kernel,
                                                                 std::span<const ShapeHandle> shapes,
                                                                 bool any_exploded) {
    // Computed once over all the shapes, so the four cameras share one centre and distance.
    const ProjectionDepth depth = projection_depth(kernel, shapes);
    const std::vector<ShapeHandle> list(shapes.begin(), shapes.end());
    std::vector<HlrView> frames;
    frames.reserve(kLayoutOrientations.size());
    for (const NamedOrientation& o : kLayoutOrientations)
        frames.push_back(standard_projection_frame(o.orientation, depth.centre, depth.distance));
    // The four views in one call, which the kernel may project side by side.
    auto projected = kernel.hlr_project_views(list, frames);
    if (!projected) return std::unexpected(fmt::format("Drawing projection failed: {}", projected.error().to_string()));
    StandardViewSet set;
    set.views.reserve(projected->size());
    // Bounded by both sizes: missing projections shorten the set, and surplus ones are ignored
    // rather than read past the orientation table.
    for (std::size_t i = 0; i < projected->size() && i < kLayoutOrientations.size(); ++i)
        set.views.push_back(typed_view(kLayoutOrientations[i], (*projected)[i]));
    set.any_exploded = any_exploded;
    return set;
}

std::vector<CylinderMark> cosmetic_thread_marks(std::span<const CosmeticThreadRing> rings) {
    std::vector<CylinderMark> marks;
    marks.reserve(rings.size());
    for (const CosmeticThreadRing& ring : rings) {
        // A ring without a depth gets length 0 and no side view. A depth of 12 gives length 12
        // with the side shown, whereas a recorded depth of 0 is treated like a missing one.
        const double depth = ring.thread_depth.value_or(0);
        marks.push_back(CylinderMark{.show_side = ring.thread_depth.has_value() && depth > 0,
                                     .length = depth,
                                     .center = ring.center,
                                     .axis = ring.axis,
                                     .radius = ring.radius});
    }
    return marks;
}

// Appends a new label layer on each call, even when no view has a label text. Labels start at the
// view's leftmost x, 22 below its lowest point: a view reaching down to y = 100 gets its label at
// y = 78.
void refresh_view_labels(DrawingSheet& sheet, std::span<const DrawingView> views) {
    sheet.layers.push_back(Layer{"VIEW_LABELS", {}});
    // The layer is remembered by its index, which stays valid where a reference would depend on
    // the vector not growing.
    const std::size_t labels = sheet.layers.size() - 1;
    for (const DrawingView& view : views) {
        std::optional<std::string> text = view_label_text(view);
        if (!text) continue;
        double min_x = std::numeric_limits<double>::infinity();
        double min_y = std::numeric_limits<double>::infinity();
        for (const ViewEdge& edge : view.edges)
            for (const Point2& p : edge.points) {
                min_x = std::min(min_x, p.x);
                min_y = std::min(min_y, p.y);
            }
        // The minima are still infinite when the view has no points, and such a view has nowhere
        // to put a label.
        if (!std::isfinite(min_x) || !std::isfinite(min_y)) continue;
        sheet.layers[labels].entities.push_back(drawing_entity::Text{
            .position = {min_x, min_y - kLabelDrop}, .value = std::move(*text), .height = kLabelHeight});
    }
}

// Draws the marks in each laid-out view by recovering how layout moved that view. This needs
// projections[i] and views[i] to be the same view with their edges in the same order; extra
// entries on either side are ignored.
void add_cosmetic_thread_marks(DrawingSheet& sheet, std::span<const TypedView> projections,
                               std::span<const DrawingView> views, std::span<const CylinderMark> marks) {
    if (marks.empty()) return;
    const std::vector<CylinderMark> list(marks.begin(), marks.end());
    for (std::size_t i = 0; i < projections.size() && i < views.size(); ++i) {
        const auto g = first_point(projections[i]);
        if (!g) continue;
        const auto h = first_point(views[i]);
        if (!h) continue;
        const double s = views[i].scale;
        // Solves h = g * s + offset for one shared vertex, which suffices because layout is taken
        // to scale and shift without turning. With g = (2, 3), s = 2 and h = (14, 26) the offset
        // is (10, 20).
        const Point2 offset{h->x - g->x * s, h->y - g->y * s};
        const StandardViewBasis basis = standard_view_basis(ViewFrames::Eye, projections[i].orientation);
        hidden_cylinder_marks(sheet, list, HlrView{{0, 0, 0}, basis.right, basis.sight}, offset, s);
    }
}

std::expected<StandardDrawing, std::string> standard_drawing_sheet(const StandardViewSet& set,
                                                                   std::span<const CylinderMark> threads,
                                                                   bool assembly) {
    auto sheet = create_standard_views(set.views, set.any_exploded, false, std::nullopt, 1.0);
    if (!sheet)
        return std::unexpected(fmt::format("Standard drawing projection failed: {}", sheet.error().to_string()));
    // Thread marks need the projections as well as the laid-out views, since the offset comes from
    // comparing the two.
    if (!assembly) add_cosmetic_thread_marks(sheet->sheet, set.views, sheet->views, threads);
    refresh_view_labels(sheet->sheet, sheet->views);
    return std::move(*sheet);
}

std::expected<SheetViewLayers, std::string> layout_sheet_views(GeometryKernel& kernel,
                                                               std::span<const ShapeHandle> shapes,
                                                               std::span<const CylinderMark> threads,
                                                               const SheetViewsLook& look) {
    auto set = standard_view_layout(kernel, shapes, look.any_exploded);
    if (!set) return std::unexpected(std::move(set.error()));
    SheetViewLayers laid = layout_sheet_view_layers(named_views(*set), set->any_exploded, look.scale);
    // The layers are moved into a temporary sheet because the two helpers append to a
    // DrawingSheet. Until they are moved back below, laid.layers must not be read, while
    // laid.views stays usable.
    DrawingSheet sheet{std::move(laid.layers)};
    if (!look.assembly) add_cosmetic_thread_marks(sheet, set->views, laid.views, threads);
    refresh_view_labels(sheet, laid.views);
    laid.layers = std::move(sheet.layers);
    return laid;
}

}  // namespace cad
