#pragma once
// Balloons: a circle with a BOM item number, with a leader to an anchor on the component.
// Placed automatically at the first of eight positions around the anchor that covers nothing
// already on the sheet except view geometry. Distances are paper millimetres divided by the
// sheet scale; the text height is paper millimetres. Pure functions; any thread.

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include "cad_core/error.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_ir.h"

namespace cad {

struct BalloonRequest {
    Point2 anchor;
    std::uint64_t item = 0;  // 1 or more
    friend bool operator==(const BalloonRequest&, const BalloonRequest&) = default;
};

// The boxes of every entity outside the view layers (HIDDEN, VISIBLE, SECTION_HATCH).
std::vector<SheetBox> balloon_obstacles(const std::vector<Layer>& layers, double scale);

// The balloon at the first free one of the eight positions 12 mm from the anchor (45° first),
// or at 45° when all are blocked.
std::vector<DrawingEntity> place_balloon(Point2 anchor, std::uint64_t item, double scale,
                                         const std::vector<SheetBox>& obstacles);

// Leader (when the anchor is outside the circle), circle, item text centred by the estimate.
std::vector<DrawingEntity> balloon_entities(Point2 anchor, Point2 center, std::uint64_t item, double scale);

// Where a BOM placed over balloons goes instead: the least move up, to the right or down that
// clears every balloon without covering a view; none when it covers no balloon, or when no such
// move is free. The direction's word and the move in sheet millimetres.
struct BomMove {
    std::string_view direction;
    Point2 shift;
    double distance;
};
std::optional<BomMove> bom_clear_of_balloons(const DrawingSheetPage& page);

}  // namespace cad
