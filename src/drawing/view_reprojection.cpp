/*
 * Projects the changed model again for each view that records how it was projected, and brings the
 * page up to date with the result. The standard layout is projected once, one rule per view picks
 * or makes its new geometry, and the collected map goes to refresh_drawing_views, which does the
 * work on a copy of the page. Only on that refreshed page are grown views moved apart, the frames
 * marked, the threads drawn and the shading renewed, in that order. A failed projection, section
 * or refresh returns an error, whereas a failed shading is only logged. The last functions turn
 * the outcome into counts and report text.
 */
#include "drawing/view_reprojection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "cad_core/log.h"
#include "drawing/drawing_fill.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_orientation_chain.h"
#include "drawing/grown_views.h"
#include "drawing/model_projection.h"
#include "drawing/section_projection.h"
#include "drawing/standard_view_sheets.h"
#include "drawing/view_placement.h"
#include "drawing/view_projected.h"

namespace cad {

namespace {

// ---- the rules ---------------------------------------------------------------------------------

regenerated_view::Edges edges_of(const TypedView& projection) {
    // Nothing is filtered here: points that are not finite and polylines that are too short pass
    // through, and view_edges_from_projection drops them later.
    regenerated_view::Edges out;
    out.polylines.reserve(projection.edges.size());
    for (const TypedViewEdge& edge : projection.edges) out.polylines.push_back({edge.points, edge.hidden});
    return out;
}

regenerated_view::Edges edges_of(const std::vector<HlrPolyline>& projection) {
    regenerated_view::Edges out;
    out.polylines.reserve(projection.size());
    for (const HlrPolyline& line : projection) {
        cad::ProjectedPolyline polyline;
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
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            any = true;
        }
    // A single finite point is enough: its box has no extent and the centre is the point itself.
    if (!any) return std::nullopt;
    return Point2{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
}

// An auxiliary view keeps looking across its parent's edge, from the side it stands on now.
std::optional<ViewAxes> auxiliary_axes(const DrawingSheetPage& page, const DrawingView& view,
                                       const AuxiliaryViewSpec& auxiliary) {
    const DrawingView* parent = find_view(page.views, auxiliary.parent);
    if (!parent) return std::nullopt;
    // The parent's right and up directions in the model, needed to carry a direction on the sheet
    // back into space. A missing parent, basis, centre or direction gives no axes, and the caller
    // then leaves the view as it is.
    const auto basis =
        compose_view_transform_chain(page.views, page.standard_views, page.projection_convention, auxiliary.parent);
    if (!basis) return std::nullopt;
    // Measured on the edges from before the refresh, since they tell on which side of the parent's
    // edge the view stands.
    const auto centre = edge_box_centre(view);
    if (!centre) return std::nullopt;
    const auto direction = auxiliary_view_direction(*parent, auxiliary, *centre);
    if (!direction) return std::nullopt;
    // Lifts the sheet direction into the model: (0, 1) gives the parent's up, and (0.6, 0.8) gives
    // 0.6 of its right plus 0.8 of its up.
    const Vec3 side = basis->right * direction->x + basis->up * direction->y;
    return view_basis_from_points(*basis, auxiliary.edge_direction, side);
}

using NewGeometry = std::map<ViewId, RegeneratedView>;

// The first rule that applies to the view gives its new geometry; none leaves it as it was.
std::expected<std::optional<RegeneratedView>, std::string> regenerate(GeometryKernel& kernel,
                                                                      const ReprojectionSource& source,
                                                                      const DrawingSheetPage& page,
                                                                      const StandardViewSet& layout,
                                                                      const DrawingView& view) {
    using Result = std::expected<std::optional<RegeneratedView>, std::string>;
    // A kernel failure here is an error that ends the whole update, unlike an empty result, which
    // only leaves the one view unchanged.
    const auto project = [&](const Vec3& right, const Vec3& sight) -> Result {
        auto projected = project_shapes_along(kernel, source.shapes, ViewAxes{right, sight});
        if (!projected)
            return std::unexpected(fmt::format("Drawing projection failed: {}", projected.error().to_string()));
        return RegeneratedView{edges_of(*projected)};
    };
    // Tested first because the layout already holds this projection, which spares a second kernel
    // run. An orientation the layout lacks falls through to the rules below.
    if (const auto orientation = standard_view_orientation(page, view.id)) {
        const auto found = std::ranges::find_if(
            layout.views, [&](const TypedView& projection) { return projection.orientation == *orientation; });
        if (found != layout.views.end()) return RegeneratedView{edges_of(*found)};
    }
    if (view.model_view) return project(view.model_view->right, view.model_view->sight);
    if (view.projected) {
        // The chain gives the view's own axes, and the refresh places the result from the view's
        // stored origin (or keeps its centre): neither its root model view nor an offset to its old
        // first point is needed, since a changed model need not start with the same edge.
        const auto axes = view_transform(page.views, page.standard_views, page.projection_convention, view.id);
        // No axes means that the chain of parents could not be followed, so the view is left
        // alone.
        if (!axes) return std::nullopt;
        return project(axes->right, axes->sight);
    }
    if (view.auxiliary) {
        const auto axes = auxiliary_axes(page, view, *view.auxiliary);
        if (!axes) return std::nullopt;
        return project(axes->right, axes->sight);
    }
    if (view.section) {
        // Without this part of the source, section views keep their old cut and are reported as
        // untouched. With it, a failed cut is an error.
        if (!source.sections) return std::nullopt;
        auto cut = reproject_section_view(kernel, source.shapes, *view.section);
        if (!cut) return std::unexpected(section_update_failure(view.name, cut.error()));
        return RegeneratedView{std::move(*cut)};
    }
    // The pattern is copied, since the source is only read. It goes to the one view the page
    // records as its flat pattern view.
    if (source.flat_pattern && page.flat_pattern_view && page.flat_pattern_view->view_id == view.id)
        return RegeneratedView{regenerated_view::FlatPattern{*source.flat_pattern}};
    // A view with only a detail spec ends here too: it needs no geometry of its own, because
    // refresh_drawing_views rebuilds it when its parent is replaced.
    return std::nullopt;
}

// The part's cosmetic threads marked again on the standard views, once every orientation of the
// layout has its view on the sheet.
void add_thread_marks(DrawingSheetPage& page, const StandardViewSet& layout,
                      std::span<const CosmeticThreadRing> decorations) {
    if (decorations.empty() || !page.standard_views) return;
    std::vector<DrawingView> views;
    for (const TypedView& projection : layout.views) {
        // One orientation without a cell or a view ends the function before anything is drawn, so
        // the marks come for the whole layout or not at all.
        const auto cell = page.standard_views->views.find(projection.orientation);
        if (cell == page.standard_views->views.end()) return;
        const DrawingView* view = find_view(page.views, cell->second);
        if (!view) return;
        // Pushed in layout order, so that views[i] is the sheet view of layout.views[i]; the call
        // below receives both lists side by side.
        views.push_back(*view);
    }
    add_cosmetic_thread_marks(page.sheet, layout.views, views, cosmetic_thread_marks(decorations));
}

// A shaded isometric view is shaded again from the new solids; the old shading stays when that
// fails, since the refreshed edges are worth more than the picture.
void reshade_iso_view(GeometryKernel& kernel, std::span<const ShapeHandle> shapes, DrawingSheetPage& page) {
    if (!page.standard_views) return;
    const auto iso = page.standard_views->views.find(StandardViewOrientation::Isometric);
    if (iso == page.standard_views->views.end()) return;
    // Only an entry that is already shaded is renewed. A view shown without shading does not gain
    // any from a refresh.
    const auto entry = std::ranges::find_if(
        page.view_shading, [&](const ViewShading& shading) { return shading.view == iso->second && shading.shaded; });
    if (entry == page.view_shading.end()) return;
    auto shading = iso_view_frame(kernel, shapes, iso->second);
    if (!shading) {
        log_target("ui::app_state")->warn("ISO view left unshaded: {}", shading.error());
        return;
    }
    *entry = std::move(*shading);
}

}  // namespace

std::expected<ViewRefresh, std::string> reproject_drawing_views(GeometryKernel& kernel, const DrawingSheetPage& page,
                                                                const ReprojectionSource& source, bool any_exploded) {
    // Made once, before any view is looked at, and used again below for the thread marks. Its
    // failure ends the update even on a page without standard views.
    auto layout = standard_view_layout(kernel, source.shapes, any_exploded);
    if (!layout) return std::unexpected(std::move(layout.error()));

    NewGeometry regenerated;
    for (const DrawingView& view : page.views) {
        auto fresh = regenerate(kernel, source, page, *layout, view);
        if (!fresh) return std::unexpected(std::move(fresh.error()));
        // fresh is an expected that holds an optional: one star tells whether a rule applied, two
        // reach the geometry. If two views shared an id, emplace would keep the first one's
        // geometry.
        if (*fresh) regenerated.emplace(view.id, std::move(**fresh));
    }
    // Without this test, a page on which no rule applied would be reported as updated although
    // nothing had changed.
    if (regenerated.empty())
        return std::unexpected(
            std::string("no view on this sheet records how it was projected; refresh the part to a new sheet"));

    auto refreshed = refresh_drawing_views(page, regenerated);
    if (!refreshed) return std::unexpected(refreshed.error().to_string());
    // Views that grew over one another or a table go back on New Drawing's grid.
    refreshed->moved = move_grown_views_clear(page, refreshed->page);

    // Standard views come back in the eye frames of the current projection.
    if (refreshed->page.standard_views) {
        const auto& cells = refreshed->page.standard_views->views;
        // One frames value covers all the standard views, so it may change only when each of them
        // was projected anew; a single old view among them would otherwise be read in the wrong
        // frame. all_of is true for an empty map, hence the second condition below.
        const bool all_standard =
            std::ranges::all_of(cells, [&](const auto& cell) { return regenerated.contains(cell.second); });
        if (all_standard && !cells.empty()) refreshed->page.standard_views->frames = ViewFrames::Eye;
    }
    // The marks are worked out from the views as they now stand on the page, so this must follow
    // both the refresh and the move.
    add_thread_marks(refreshed->page, *layout, source.decorations);
    reshade_iso_view(kernel, source.shapes, refreshed->page);
    // The error types of the two results differ, so the value is moved out of one expected and
    // wrapped in the other.
    return std::move(*refreshed);
}

// Counts what is marked on the page at this moment, including marks from earlier passes, so it
// needs no refresh to have run.
std::size_t unresolved_items(const DrawingSheetPage& page) {
    std::size_t count =
        std::ranges::count_if(page.dimensions, [](const Dimension& d) { return d.unresolved.has_value(); });
    for (const DrawingAnnotation& annotation : page.annotations.annotations) {
        namespace a = drawing_annotation;
        // An annotation holds one kind at a time, so at most one of these three tests can count
        // it.
        if (const auto* note = std::get_if<a::Note>(&annotation); note && note->leader_unresolved) ++count;
        if (const auto* mark = std::get_if<a::CenterMark>(&annotation); mark && mark->unresolved) ++count;
        if (const auto* line = std::get_if<a::Centerline>(&annotation); line && line->unresolved) ++count;
    }
    return count;
}

// Made to be appended to a sentence, hence the leading semicolon and the empty text for zero. A
// count of 1 gives "1 item", a count of 3 gives "3 items".
std::string lost_items_text(std::uint64_t count) {
    if (count == 0) return {};
    return fmt::format("; {} item{} could not be reattached (see the drawing panel)", count, count == 1 ? "" : "s");
}

// Each part appears only when it has something to say. With two items lost, nothing untouched and
// a view named Top moved, the text is "Views updated to match the model; 2 items could not be
// reattached (see the drawing panel); moved to make room: Top".
std::string views_updated_report(const ViewRefresh& refresh) {
    std::string text = "Views updated to match the model" + lost_items_text(refresh.unresolved);
    if (!refresh.untouched.empty()) text += fmt::format("; kept as they were: {}", fmt::join(refresh.untouched, ", "));
    if (!refresh.moved.empty()) text += fmt::format("; moved to make room: {}", fmt::join(refresh.moved, ", "));
    return text;
}

}  // namespace cad
