#pragma once
// Deleting a view from its page and dragging views across it. A deleted view takes with it its
// sheet geometry, the callouts it drew on its parent, the dimensions and annotations that hang on
// it and every page record that names it; a moved view carries its geometry, decorations,
// annotations and stored origins, and its aligned children follow across their alignment axis.
// The sheet rescale moves views the same way. Both edits change the page in place on the
// user-interface thread; the caller wraps them in its undo record.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/error.h"
#include "drawing/drawing_ir.h"

namespace cad {

// How far each view moves, in sheet millimetres.
using ViewDeltas = std::map<ViewId, Point2>;

// ---- list steps ----

// Every point plus the offset.
std::vector<Point2> translate_points(std::span<const Point2> points, Point2 offset);

struct MovedDetailView {
    ViewId view = 0;
    Point2 shift;  // the shift stored under the detail view's parent
    friend bool operator==(const MovedDetailView&, const MovedDetailView&) = default;
};
// The detail views, in page order, whose parent is a key of the map.
std::vector<MovedDetailView> moved_detail_views(std::span<const DrawingView> views, const ViewDeltas& shifts);

// Removes every dimension that has an attachment on the view; the number removed.
std::size_t remove_view_dimensions(std::vector<Dimension>& dimensions, ViewId view);
// Removes every annotation whose owner (one per annotation, worked out before anything is
// removed) is the view, and every centre line with an end on it; the number removed.
std::size_t remove_view_annotations(std::vector<DrawingAnnotation>& annotations,
                                    std::span<const std::optional<ViewId>> owners, ViewId view);
void remove_view_shading(std::vector<ViewShading>& shading, ViewId view);

// ---- moving geometry ----

// A line both ends, an arc or circle its centre, a polyline every point, a text its anchor.
void translate_entity(DrawingEntity& entity, Point2 offset);

// A note its position, a balloon its position and bubble, the other labelled annotations their
// position and anchor; centre marks and centre lines follow the edges they name and stay.
void translate_annotation(DrawingAnnotation& annotation, Point2 offset);

// A decoration of a view before and after its definition moved. Ownership finds decorations by
// exact equality with what the definition draws, and so do the break edits with the marks of a
// broken view; a translated copy can differ from the redrawn one in the last bit ((c + k) + d is
// not (c + d) + k), so a moved decoration or break mark is drawn again from the moved definition
// instead of translated.
struct DecorationMove {
    ViewId owner = 0;
    DrawingEntity before;
    DrawingEntity after;
};
std::vector<DecorationMove> decoration_moves(std::span<const DrawingView> views, const ViewDeltas& deltas);

// Moves one sheet entity owned by `owner` by `offset`, or redraws it when it is one of the
// owner's moved decorations.
void move_owned_entity(DrawingEntity& entity, ViewId owner, Point2 offset, std::span<const DecorationMove> moves);

// Moves every view with a delta (edges, section and detail placements, break positions), the
// circles of detail views on moved parents, and the stored origins of moved views (projection
// origins and the flat pattern's), which would otherwise put the views back on the next refresh.
void move_view_geometry(DrawingSheetPage& page, const ViewDeltas& deltas);

// ---- the edits ----

struct DeletedView {
    std::string name;
    std::uint64_t dimensions_removed = 0;
    std::uint64_t annotations_removed = 0;
    friend bool operator==(const DeletedView&, const DeletedView&) = default;
};

// "delete view: the view no longer exists" (page unchanged). Views derived from the deleted one
// stay and keep naming it.
std::expected<DeletedView, CadError> delete_drawing_view(DrawingSheetPage& page, ViewId view);

// The views that move when `view` moves by (dx, dy): the view itself and, through their
// alignment links, the children that keep their parent's move across their axis. Empty for a
// non-finite or vanishing move. Reads the page only.
ViewDeltas view_move_deltas(const DrawingSheetPage& page, ViewId view, double dx, double dy);

// The drag an aligned view may make: only along its axis; (0, 0) for a non-finite one.
Point2 constrain_view_drag(const DrawingSheetPage& page, ViewId view, double dx, double dy);

// "move view: the view no longer exists" (page unchanged). The drag is constrained first; the
// views that moved and by how much, empty when nothing moved.
std::expected<ViewDeltas, CadError> move_view(DrawingSheetPage& page, ViewId view, double dx, double dy);

// Moves each view of `deltas` by its delta, unconstrained, with what it owns on the sheet, its
// stored origin, the detail circles drawn on it and the annotations that belong to it. Ownership
// is read on the page as it was before anything moves.
void apply_view_deltas(DrawingSheetPage& page, const ViewDeltas& deltas);

}  // namespace cad
