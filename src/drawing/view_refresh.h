#pragma once
// The view refresh: after the model behind a page changed, the application re-projects the page's
// views through the kernel and hands the results here. The refresh works on a copy of the page:
// it removes what the replaced views owned on the sheet, regenerates each of them where it stood
// (edges, breaks, sections, flat patterns, and detail views from their regenerated parents), then
// re-attaches dimensions and annotations to the new edges. The first failure returns an error and
// the caller's page is untouched. Pure; user-interface thread.

#include <expected>
#include <map>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "cad_core/error.h"
#include "drawing/drawing_ir.h"
#include "drawing/projected_polyline.h"
#include "drawing/section_caps.h"
#include "sheet_metal/flat_pattern.h"

namespace cad {

namespace regenerated_view {
// Model, projected and auxiliary views.
struct Edges {
    std::vector<ProjectedPolyline> polylines;
};
// The cut model's projection and its cap-face loops, as section placement takes them.
struct Section {
    std::vector<HlrPolyline> projected;
    std::vector<std::vector<CapLoop>> cap_groups;
};
struct FlatPattern {
    cad::FlatPattern pattern;
};
}  // namespace regenerated_view

using RegeneratedView = std::variant<regenerated_view::Edges, regenerated_view::Section, regenerated_view::FlatPattern>;

struct ViewRefresh {
    DrawingSheetPage page;
    std::vector<std::string> untouched;  // names of the views left as they were, in refresh order
    std::uint64_t unresolved = 0;        // attachments that could not be re-established
    std::vector<std::string> moved{};    // views moved clear of what they grew over, in page order
};

// Every failure is a CadError of kind Other whose text begins "update: " (a detail view's own
// rebuild failure is passed on as it is).
std::expected<ViewRefresh, CadError> refresh_drawing_views(const DrawingSheetPage& page,
                                                           const std::map<ViewId, RegeneratedView>& regenerated);

// ---- steps of the refresh ----

// The page's views ordered parents first (projected, then auxiliary, then detail parent); views
// in a parent cycle come last, in page order.
std::vector<ViewId> refresh_order(std::span<const DrawingView> views);

// Drops every id that names no view of the page.
void retain_page_view_ids(std::set<ViewId>& ids, const DrawingSheetPage& page);

// The finite points of a list, scaled and moved: s * p + offset.
std::vector<Point2> finite_scaled_points(std::span<const Point2> points, double scale, Point2 offset);

// Each polyline with at least two finite points as a view edge (visible unless hidden), placed at
// scale * p + offset.
std::vector<ViewEdge> view_edges_from_projection(std::span<const ProjectedPolyline> polylines, double scale,
                                                 Point2 offset);

// "update: the break on {name} no longer fits it: {error's text}".
CadError break_refit_error(std::string_view view_name, const CadError& error);

}  // namespace cad
