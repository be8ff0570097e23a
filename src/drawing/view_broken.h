#pragma once
// Broken views: intervals along one axis cut out of a view's edges, the geometry beyond shifted
// back to leave a small gap between two break marks on "BREAK_LINE"; and the follow-up that keeps
// auxiliary views, detail circles and annotations on the changed view. Sheet millimetres, y up;
// user-interface thread. Every operation changes the page only when it succeeded as a whole.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drawing/drawing_ir.h"

namespace cad {

enum class ClipAxis : std::uint8_t { X, Y };
enum class ClipSide : std::uint8_t { Low, High };

// The runs of the polyline with coordinate <= t (Low) or >= t (High), in polyline order, each of
// two points or more. A crossing point lies exactly on t.
std::vector<std::vector<Point2>> clip_polyline_half_plane(std::span<const Point2> points, ClipAxis axis, ClipSide side,
                                                          double t);

struct ViewBreakResult {
    std::vector<ViewEdge> edges;
    std::vector<std::size_t> edge_map;  // per new edge: the index of the edge it was cut from
    std::vector<DrawingEntity> marks;   // for "BREAK_LINE"
};

// The view's (unbroken) edges cut and shifted by the break, with the marks. Changes nothing.
std::expected<ViewBreakResult, std::string> apply_view_break(const DrawingView& view, const BrokenViewSpec& break_def);

// A view just built again, its edges unbroken, cut again by the break it keeps: its edges and
// break are set and the marks for "BREAK_LINE" returned. The view is left alone when the break
// no longer fits it.
std::expected<std::vector<DrawingEntity>, std::string> recut_view_break(DrawingView& view,
                                                                        const BrokenViewSpec& break_def);

// Appends marks to the sheet's "BREAK_LINE" layer, making the layer when it is missing.
void add_break_marks(DrawingSheet& sheet, std::vector<DrawingEntity> marks);

// The marks of broken edges, two per break.
std::vector<DrawingEntity> break_marks(std::span<const ViewEdge> broken_edges, const BrokenViewSpec& break_def);

// Broken edges shifted back to unbroken coordinates; what a break cut away does not come back.
std::vector<ViewEdge> unbreak_view_edges(std::span<const ViewEdge> edges, const BrokenViewSpec& break_def);

// Points shifted along the break axis by what every break lying wholly before them cut out,
// less its gap. A point inside a break is not moved by it; a point that is not finite after the
// shift is dropped.
std::vector<Point2> compress_break_points(std::span<const Point2> points, const BrokenViewSpec& break_def);

// Where a broken view's coordinates are shifted back: from `position` on (along the break axis)
// by `shift` more.
struct BreakShift {
    double position = 0;
    double shift = 0;
    friend bool operator==(const BreakShift&, const BreakShift&) = default;
};

// One shift per break: from the far end of its shown gap, the length the break cut out less the gap.
std::vector<BreakShift> break_shift_list(const BrokenViewSpec& break_def);

// Points shifted back by every shift whose position they reach (within 1e-9 below it, so a point
// on the far edge of a gap is shifted); a point that is not finite after the shift is dropped.
std::vector<Point2> expand_break_points(std::span<const Point2> points, std::span<const BreakShift> shifts,
                                        const BrokenViewSpec& break_def);

// The edges with their points shifted back; a shifted edge is no longer a projection of its model
// edge, so the source edge is cleared.
std::vector<ViewEdge> expand_break_edges(std::span<const ViewEdge> edges, std::span<const BreakShift> shifts,
                                         const BrokenViewSpec& break_def);

// A coordinate along the break axis of the broken view, in unbroken coordinates: shifted back by
// the lengths cut out before it, or spread back over the cut interval when it lies in a gap.
double unbreak_coordinate(double w, const BrokenViewSpec& break_def);

// A copy of the view as if unbroken, and its break_def when it was broken.
std::pair<DrawingView, std::optional<BrokenViewSpec>> unbroken_view(const DrawingView& view);

// What adding, editing or removing a break did to a view.
struct BreakChange {
    std::vector<std::size_t> edge_map;  // per new edge, its index before the change
    std::vector<ViewEdge> old_edges;
    std::vector<ViewEdge> new_edges;
    std::optional<BrokenViewSpec> old_spec;
    std::optional<BrokenViewSpec> new_spec;
    ViewId view = 0;
};

std::expected<void, std::string> check_view_break_allowed(std::span<const DrawingView> views,
                                                          std::span<const Dimension> dimensions, ViewId id);
// Why the broken view cannot be edited now, as a note for a list of broken views: the dimensions
// attached to it; none when it can be edited.
std::optional<std::string> break_edit_blocker(std::span<const DrawingView> views, std::span<const Dimension> dimensions,
                                              ViewId id);

std::expected<BreakChange, std::string> add_view_break(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                       std::span<const Dimension> dimensions, ViewId id,
                                                       const BrokenViewSpec& break_def);
std::expected<BreakChange, std::string> edit_view_break(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                        std::span<const Dimension> dimensions, ViewId id,
                                                        const BrokenViewSpec& break_def);
std::expected<BreakChange, std::string> remove_view_break(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                          std::span<const Dimension> dimensions, ViewId id);

// A point of the view in its old broken coordinates, in the new ones: unbroken through the old
// break_def, then broken (the cut intervals squeezed linearly into their gaps) through the new one.
Point2 map_point_through_breaks(const BreakChange& change, Point2 p);

// Auxiliary views keep their edge, detail circles follow the geometry (callouts redrawn).
void reanchor_after_break_change(const BreakChange& change, std::vector<Layer>& layers,
                                 std::vector<DrawingView>& views);

// Annotations on the changed view follow its edges; one whose edge vanished is marked.
void reanchor_annotations_after_break_change(const BreakChange& change, std::vector<DrawingAnnotation>& annotations);

}  // namespace cad
