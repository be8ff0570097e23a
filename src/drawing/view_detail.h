#pragma once
// Detail views: a circle on a parent view, magnified about a placement point, with its circle and
// letter on the parent, a circle around the detail and a caption. Creation and edits work on
// copies and change the page only when every step succeeded. Sheet millimetres, y up;
// user-interface thread.

#include <array>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drawing/drawing_ir.h"

namespace cad {

// The parent circle, its letter, the circle around the detail and the caption, in this order.
std::array<DrawingEntity, 4> detail_decorations(const DetailViewSpec& detail_def);

struct DetailViewBuild {
    DrawingView view;
    std::array<DrawingEntity, 4> decorations;
};

// The runs of a polyline that lie inside the circle (boundary included), each of two points or
// more.
std::vector<std::vector<Point2>> clip_polyline_to_circle(std::span<const Point2> points, Point2 center, double radius);

// Each point magnified by `factor` about `center` and moved so that the centre lands on
// `placement`; a point that is not finite afterwards is dropped.
std::vector<Point2> detail_points(std::span<const Point2> points, Point2 center, double factor, Point2 placement);

// The detail view of the detail definition with the given id, from the parent's current edges.
// Changes nothing.
std::expected<DetailViewBuild, std::string> build_detail_view(std::span<const DrawingView> views,
                                                              const DetailViewSpec& detail_def, ViewId id);

// Appends the decorations and edges of a built detail view to the sheet.
void draw_detail_view(DrawingSheet& sheet, const DetailViewBuild& build);

// A new detail view of the circle (center, radius) on `parent`, magnified by `scale`, placed so
// that its circle clears `corner` by 10 mm on both axes. Returns its id.
std::expected<ViewId, std::string> create_detail_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                      ViewId parent, Point2 center, double radius, double scale,
                                                      char32_t label, Point2 corner);

// Refusals checked before an edit starts, as whole sentences.
std::expected<void, std::string> check_detail_view_editable(std::span<const DrawingView> views,
                                                            std::span<const Dimension> dimensions, ViewId id);
// The same refusal as a note for a list of detail views: none when the view can be edited now.
std::optional<std::string> detail_edit_blocker(std::span<const DrawingView> views,
                                               std::span<const Dimension> dimensions, ViewId id);

// A new radius and scale for an existing detail view; its sheet geometry is redrawn.
std::expected<void, std::string> edit_detail_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                  std::span<const Dimension> dimensions, ViewId id, double radius,
                                                  double scale);

// Composer step: a circle's letter that collides with another text, or lies closer to its own
// circle than one paper unit, moves round its circle to the first free place. Never fails.
void place_detail_labels(DrawingSheet& sheet, std::span<const DrawingView> views, double paper_scale);

}  // namespace cad
