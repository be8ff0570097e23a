/*
 * Projects the model again for the views of the active sheet and returns a refreshed page, leaving
 * the live drawing for the caller to update. The four standard orientations are projected first;
 * then each view takes its new geometry from the first rule that fits it: standard, model,
 * projected, auxiliary, section or flat pattern. The collected geometry is applied to the page in
 * one go, so a failure on any view ends the refresh with nothing half done. Shading of the
 * isometric view comes last and cannot fail the refresh.
 */
#include "ui/drawing_reprojection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "cad_core/log.h"
#include "file_io/drawing_fill.h"
#include "file_io/drawing_layout.h"
#include "file_io/drawing_orientation_chain.h"
#include "file_io/view_placement.h"
#include "file_io/view_projected.h"
#include "ui/app_state.h"
#include "ui/drawing_working_copy.h"
#include "ui/section_view_projection.h"

namespace cad::ui {

namespace {

using cad::operator+;
using cad::operator-;
using cad::operator*;

// ---- projections of the source ------------------------------------------------------------------
// TODO(merge s70b, s70d): the standard layout and the view projection belong to the view
// commands; these stand in for them until those land.

constexpr double kInvSqrt3 = 0.5773502691896258;
// Both factors give the isometric row of the table below unit-length axes.
constexpr double kInvSqrt2 = 0.7071067811865475;

// Where the projections are seen from: the middle of the model's box and how far back to stand.
// The defaults serve shapes that give no usable vertex.
struct Eye {
    Vec3 centre{0, 0, 0};
    double distance = 401;
};

// The eye stands a fixed way before the model's box, so that every view's 2-D coordinates are
// the plain projections of model coordinates.
Eye eye_for(GeometryKernel& kernel, std::span<const ShapeHandle> shapes) {
    // The box starts inside out, so the first real coordinate replaces both limits.
    Vec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    bool any = false;
    for (const ShapeHandle shape : shapes) {
        auto topology = kernel.topology(shape);
        // A shape whose topology cannot be read adds nothing to the box; the projection itself
        // still receives it.
        if (!topology) continue;
        for (const Vec3& p : topology->vertices) {
            for (std::size_t k = 0; k < 3; ++k) {
                // Skipping here also keeps a NaN from marking the box as filled.
                if (std::isnan(p[k])) continue;
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
                any = true;
            }
        }
    }
    if (!any) return {};
    const Vec3 c = (lo + hi) * 0.5;
    // Four box diagonals and 1 mm more put the eye outside the box in every direction. A 30 by 40
    // by 0 box has diagonal 50 and gives 201; a diagonal below 1 counts as 1 and gives 5.
    return {c, 4 * std::max(norm(hi - lo), 1.0) + 1};
}

std::expected<std::vector<HlrPolyline>, std::string> project_from(GeometryKernel& kernel,
                                                                  std::span<const ShapeHandle> shapes, const Eye& eye,
                                                                  const Vec3& right, const Vec3& sight) {
    const Vec3 v = normalized(sight);
    // The frame's origin is kept on the line through the model origin along the sight, not moved
    // sideways to the box centre. With centre (10,20,5), sight (0,1,0) and distance 201 it is
    // (0,-181,0). A growing model therefore moves the eye back without shifting the 2-D
    // coordinates of its unchanged points.
    const HlrView frame{v * (dot(eye.centre, v) - eye.distance), right, sight};
    auto projected = kernel.hlr_project_many(std::vector<ShapeHandle>(shapes.begin(), shapes.end()), frame);
    if (!projected) return std::unexpected(fmt::format("Drawing projection failed: {}", projected.error().to_string()));
    return std::move(*projected);
}

std::expected<std::vector<HlrPolyline>, std::string> project_view_shapes(AppState& state,
                                                                         std::span<const ShapeHandle> shapes,
                                                                         const Vec3& right, const Vec3& sight) {
    // The eye is worked out again from the shapes; the same shapes give the same eye, so these
    // views agree with the standard ones.
    return project_from(state.kernel(), shapes, eye_for(state.kernel(), shapes), right, sight);
}

}  // namespace

std::expected<StandardProjections, std::string> standard_projections(AppState& state,
                                                                     std::span<const ShapeHandle> shapes) {
    // Sight is the direction of looking, from the eye into the model, and right is the model
    // direction that runs to the right on the sheet.
    struct Row {
        StandardViewOrientation orientation;
        Vec3 sight;
        Vec3 right;
    };
    // Each right is a unit vector perpendicular to its sight. Front looks along +Y with +X to the
    // right, which leaves +Z up; Isometric looks from the +X, -Y, +Z corner towards the opposite
    // one.
    static constexpr Row kRows[] = {
        {StandardViewOrientation::Front, {0, 1, 0}, {1, 0, 0}},
        {StandardViewOrientation::Top, {0, 0, -1}, {1, 0, 0}},
        {StandardViewOrientation::Right, {-1, 0, 0}, {0, 1, 0}},
        {StandardViewOrientation::Isometric, {-kInvSqrt3, kInvSqrt3, -kInvSqrt3}, {kInvSqrt2, kInvSqrt2, 0}},
    };
    // One eye serves all four views, so the box is measured only once.
    const Eye eye = eye_for(state.kernel(), shapes);
    StandardProjections out;
    for (const Row& row : kRows) {
        auto projected = project_from(state.kernel(), shapes, eye, row.right, row.sight);
        // One failed orientation fails the whole set, so a caller never receives a partial layout.
        if (!projected) return std::unexpected(std::move(projected.error()));
        out.emplace(row.orientation, std::move(*projected));
    }
    return out;
}

namespace {

// ---- the rules ---------------------------------------------------------------------------------

regenerated_view::Edges edges_of(const std::vector<HlrPolyline>& projection) {
    // Polylines keep their order and their hidden flag; only the point type changes.
    regenerated_view::Edges out;
    out.polylines.reserve(projection.size());
    for (const HlrPolyline& line : projection) {
        ProjectedPolyline polyline;
        polyline.hidden = line.hidden;
        polyline.points.reserve(line.points.size());
        for (const Vec2& p : line.points) polyline.points.push_back({p[0], p[1]});
        out.polylines.push_back(std::move(polyline));
    }
    return out;
}

// The centre of the box of a view's finite edge points; none without one.
std::optional<Point2> edge_box_centre(const DrawingView& view) {
    Point2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    bool any = false;
    for (const ViewEdge& edge : view.edges)
        for (const Point2& p : edge.points) {
            // One bad coordinate drops the whole point, so the box never takes an x without its y.
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            any = true;
        }
    // Without a finite point the limits are still infinite and their mean would be meaningless.
    if (!any) return std::nullopt;
    return Point2{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
}

// An auxiliary view keeps looking across its parent's edge, from the side it stands on now.
std::optional<ViewAxes> auxiliary_axes(const DrawingSheetPage& page, const DrawingView& view,
                                       const AuxiliaryViewSpec& auxiliary) {
    const DrawingView* parent = find_view(page.views, auxiliary.parent);
    // Each missing piece from here on answers none, and the caller then leaves the view as it was.
    if (!parent) return std::nullopt;
    const auto basis =
        compose_view_transform_chain(page.views, page.standard_views, page.projection_convention, auxiliary.parent);
    if (!basis) return std::nullopt;
    // The centre of the edges drawn so far tells which side of the parent's edge the view stands
    // on, so it must be read before the new geometry replaces them.
    const auto centre = edge_box_centre(view);
    if (!centre) return std::nullopt;
    const auto direction = auxiliary_view_direction(*parent, auxiliary, *centre);
    if (!direction) return std::nullopt;
    // Lifts the 2-D direction on the parent view into model space. With right (1,0,0) and up
    // (0,0,1), a direction of (0.6,0.8) becomes (0.6,0,0.8).
    const Vec3 side = basis->right * direction->x + basis->up * direction->y;
    return view_basis_from_points(*basis, auxiliary.edge_direction, side);
}

using NewGeometry = std::map<ViewId, RegeneratedView>;

// The first rule that applies to the view gives its new geometry; none leaves it as it was.
std::expected<std::optional<RegeneratedView>, std::string> regenerate(AppState& state,
                                                                      const ReprojectionSource& source,
                                                                      const DrawingSheetPage& page,
                                                                      const StandardProjections& layout,
                                                                      const DrawingView& view) {
    using Result = std::expected<std::optional<RegeneratedView>, std::string>;
    // The two ways of giving no geometry differ: an error ends the whole refresh, while an empty
    // optional keeps just this view's old edges.
    const auto project = [&](const Vec3& right, const Vec3& sight) -> Result {
        auto projected = project_view_shapes(state, source.shapes, right, sight);
        if (!projected) return std::unexpected(std::move(projected.error()));
        return RegeneratedView{edges_of(*projected)};
    };
    if (const auto orientation = standard_view_orientation(page, view.id)) {
        const auto found = layout.find(*orientation);
        // Reuses the projection already made. A standard orientation that the layout lacks falls
        // through to the rules below.
        if (found != layout.end()) return RegeneratedView{edges_of(found->second)};
    }
    if (view.model_view) return project(view.model_view->right, view.model_view->sight);
    if (view.projected) {
        // The axes come from the view's chain of parents on the page, not from stored vectors, so
        // a view whose chain cannot be resolved is kept.
        const auto axes = view_transform(page.views, page.standard_views, page.projection_convention, view.id);
        if (!axes) return std::nullopt;
        return project(axes->right, axes->sight);
    }
    if (view.auxiliary) {
        const auto axes = auxiliary_axes(page, view, *view.auxiliary);
        if (!axes) return std::nullopt;
        return project(axes->right, axes->sight);
    }
    if (view.section) {
        // A source that does not offer sections keeps the old cut; this is not an error.
        if (!source.sections) return std::nullopt;
        auto cut = reproject_section_view(state, source.shapes, *view.section);
        // A cut that was tried and failed does end the refresh, and the view's name goes into the
        // message so the user can tell which section it was.
        if (!cut) return std::unexpected(section_update_failure(view.name, cut.error()));
        return RegeneratedView{std::move(*cut)};
    }
    // The flat pattern is copied from the source, not projected, and only for the one view the
    // page names as its flat pattern.
    if (source.flat_pattern && page.flat_pattern_view && page.flat_pattern_view->view_id == view.id)
        return RegeneratedView{regenerated_view::FlatPattern{*source.flat_pattern}};
    return std::nullopt;
}

// A shaded isometric view is shaded again from the new solids; the old shading stays when that
// fails, since the refreshed edges are worth more than the picture.
void reshade_iso_view(AppState& state, std::span<const ShapeHandle> shapes, DrawingSheetPage& page) {
    if (!page.standard_views) return;
    const auto iso = page.standard_views->views.find(StandardViewOrientation::Isometric);
    if (iso == page.standard_views->views.end()) return;
    // Only an entry that is shaded now is renewed, so a view the user shows as plain edges does
    // not become shaded.
    const auto entry = std::ranges::find_if(
        page.view_shading, [&](const ViewShading& shading) { return shading.view == iso->second && shading.shaded; });
    if (entry == page.view_shading.end()) return;
    auto shading = iso_view_frame(state.kernel(), shapes, iso->second);
    if (!shading) {
        log_target("ui::app_state")->warn("ISO view left unshaded: {}", shading.error());
        return;
    }
    *entry = std::move(*shading);
}

}  // namespace

std::expected<ViewRefresh, std::string> reproject_drawing_views(AppState& state, const ReprojectionSource& source) {
    // A copy of the sheets; page refers into it, so it must live until the function returns.
    const DrawingDocument document = collect_drawing_sheets(state.drawing_mode);
    const DrawingSheetPage& page = document.sheets.at(document.active_sheet);

    // Made once before the loop, even if the sheet has no standard view, so that a failure shows
    // before any view is handled.
    auto layout = standard_projections(state, source.shapes);
    if (!layout) return std::unexpected(std::move(layout.error()));

    NewGeometry regenerated;
    for (const DrawingView& view : page.views) {
        auto fresh = regenerate(state, source, page, *layout, view);
        if (!fresh) return std::unexpected(std::move(fresh.error()));
        // The outer layer says whether the step succeeded and the inner one whether a rule
        // applied. Only views with new geometry enter the map; the others stay out of it.
        if (*fresh) regenerated.emplace(view.id, std::move(**fresh));
    }
    // With no new geometry at all, an unchanged page would otherwise be reported as updated.
    if (regenerated.empty())
        return std::unexpected(
            std::string("no view on this sheet records how it was projected; refresh the part to a new sheet"));

    auto refreshed = refresh_drawing_views(page, regenerated);
    if (!refreshed) return std::unexpected(refreshed.error().to_string());

    // Standard views come back in the eye frames of the current projection.
    if (refreshed->page.standard_views) {
        const auto& cells = refreshed->page.standard_views->views;
        const bool all_standard = std::ranges::all_of(cells, [&](const auto& cell) {
            return regenerated.contains(cell.second);
        });
        // The eye-frame tag covers the standard views as a group, so it is set only when each of
        // them was regenerated; one kept view would still have its old coordinates. The emptiness
        // check is needed because all_of is true for an empty list.
        if (all_standard && !cells.empty()) refreshed->page.standard_views->frames = ViewFrames::Eye;
    }
    // TODO(merge s70d): the cosmetic thread marks of `source.decorations` on the standard views.
    reshade_iso_view(state, source.shapes, refreshed->page);
    return std::move(*refreshed);
}

// Parts with nothing to tell are left out. One unresolved item and an untouched view named Detail
// A give "Views updated to match the model; 1 item could not be reattached (see the drawing
// panel); kept as they were: Detail A".
std::string views_updated_report(const ViewRefresh& refresh) {
    std::string text = "Views updated to match the model";
    if (refresh.unresolved > 0)
        text += fmt::format("; {} item{} could not be reattached (see the drawing panel)", refresh.unresolved,
                            refresh.unresolved == 1 ? "" : "s");
    if (!refresh.untouched.empty()) text += fmt::format("; kept as they were: {}", fmt::join(refresh.untouched, ", "));
    return text;
}

}  // namespace cad::ui
