#pragma once
// Assembly views: which component each projected edge belongs to, the component edge nearest a
// click, and the ring of balloons the automatic balloon command lays around a view. Sheet
// millimetres, y up; pure functions on the user-interface thread's data.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "cad_core/ids.h"
#include "document/annotations.h"
#include "drawing/drawing_ir.h"
#include "drawing/drawing_layout_steps.h"
#include "drawing/view_edge_lists.h"

namespace cad {

// The projected outline of one component, in the view's sheet coordinates.
struct ComponentOutline {
    ComponentId component;
    std::vector<std::vector<Point2>> polylines;
};

// Each outline's polylines with their boxes (see point_list_boxes), keyed by the component.
struct ComponentOutlineBoxes {
    ComponentId component;
    std::vector<PointListBox> boxes;
};
std::vector<ComponentOutlineBoxes> grouped_point_list_boxes(std::span<const ComponentOutline> outlines);

struct ComponentEdgeHit {
    ComponentId component;
    ViewId view = 0;
    Point2 point;  // the nearest point on the edge
    friend bool operator==(const ComponentEdgeHit&, const ComponentEdgeHit&) = default;
};

// What a balloon points at before it has its place on the ring.
struct BalloonAnchor {
    ComponentId component;
    Point2 anchor;
};

struct BalloonPlacement {
    ComponentId component;
    Point2 anchor;    // on the component's edge
    Point2 position;  // on the ring around the view
    friend bool operator==(const BalloonPlacement&, const BalloonPlacement&) = default;
};

struct PolylinePoint {
    Point2 point;
    double distance = 0;
    friend bool operator==(const PolylinePoint&, const PolylinePoint&) = default;
};

// The point of the polyline nearest `point`, with its distance: none for no points, the only
// point for one; a segment shorter than 1e-9 counts as its start point and the earlier segment
// wins ties.
std::optional<PolylinePoint> closest_point_on_polyline(std::span<const Point2> points, Point2 point);

// The point halfway along the polyline by arc length: its only point when it has one, its first
// when it has no length; nothing when it is empty or its length is not finite.
std::optional<Point2> polyline_midpoint(std::span<const Point2> points);

// Each edge gets the component whose outline passes nearest its midpoint, within `tol`; an edge
// no outline comes near loses its component. Edges without a midpoint are left alone.
void assign_view_edge_components(std::span<ViewEdge> edges, std::span<const ComponentOutline> outlines, double tol);

// Whether any edge of the views, visible or hidden, carries a component.
bool view_edges_have_components(std::span<const DrawingView> views);

// The visible component edge nearest `point` within `max_distance`, the earlier view and edge
// winning ties.
std::optional<ComponentEdgeHit> nearest_component_edge_point(std::span<const DrawingView> views, Point2 point,
                                                             double max_distance);

// What the balloons did when their views were projected again.
struct BalloonsFollowed {
    std::size_t moved = 0;    // anchors carried onto their component where it is now
    std::size_t removed = 0;  // balloons of components that left the bill of materials
    friend bool operator==(const BalloonsFollowed&, const BalloonsFollowed&) = default;
};

// The balloons of `annotations` after the views `before` were projected again as `after` (the
// same view ids): a balloon whose component has no item in `items` any more is removed; one whose
// component has visible edges in its view before and after has its anchor moved by the shift of
// that component's outline (the centre of its visible edges' box) and then onto the nearest of
// its visible edges, so its leader points at the component where it is. The bubble stays where
// the user or the automatic layout put it. A balloon's view is its recorded one, else the view
// where its component's edges pass nearest its anchor.
BalloonsFollowed follow_component_balloons(std::vector<DrawingAnnotation>& annotations,
                                           std::span<const DrawingView> before, std::span<const DrawingView> after,
                                           const std::map<ComponentId, std::uint64_t>& items);

// One balloon per bill-of-materials item visible in the view and not in `skip`: anchored halfway
// along the item's longest visible edge, placed where the ray from the view's centre through the
// anchor leaves a ring around the view, moved on along the ring to keep the balloons apart.
// `paper_scale` is paper millimetres per sheet millimetre (1 when not finite and positive). In
// ascending item order.
std::vector<BalloonPlacement> auto_balloon_layout(const DrawingView& view,
                                                  const std::map<ComponentId, std::uint64_t>& items,
                                                  const std::set<std::uint64_t>& skip, double paper_scale);

// The item number of the component in the bill of materials; none when it has none.
std::optional<std::uint64_t> bom_item_of(const DrawingBom& bom, const ComponentId& component);

// Whether any edge of the view, visible or hidden, carries a component.
bool view_knows_components(const DrawingView& view);

// The view Auto Balloon works on: the selected view, else the Isometric standard view, else the
// first view, each only when it knows its components; none when no view does.
const DrawingView* auto_balloon_target(const DrawingSheetPage& page, std::optional<ViewId> selected_view);

// The balloons Auto Balloon adds to the page's view `view`: one for every item of the page's bill
// of materials that the view shows and that has no balloon in that view yet, placed by
// auto_balloon_layout at `paper_scale` and naming the view. None without a bill of materials.
std::vector<DrawingAnnotation> auto_balloons(const DrawingSheetPage& page, const DrawingView& view, double paper_scale);

// Each anchor with the point at its parameter along the rectangle's boundary, walked
// counter-clockwise from the lower-left corner; parameters wrap round the perimeter, negative ones
// from the end. Pairs anchors and parameters up to the shorter list.
std::vector<BalloonPlacement> perimeter_points(std::span<const BalloonAnchor> items, std::span<const double> parameters,
                                               const SheetRect& rect);

}  // namespace cad
