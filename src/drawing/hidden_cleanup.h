#pragma once
// Clean-up of the "HIDDEN" layers of a composed sheet, so that a printed page shows no dashed
// lines a section or shaded view should not have, none drawn over solid lines and none drawn twice. They
// change only the sheet they are given (the composer's copy). Sheet millimetres throughout.

#include <span>
#include <vector>

#include "drawing/drawing_ir.h"
#include "drawing/view_edge_lists.h"

namespace cad {

// Distance from `p` to the closest point of the segment a-b; a segment shorter than 1e-12 is
// measured from its start.
double point_segment_distance(Point2 p, Point2 a, Point2 b);

// Removes from every "HIDDEN" layer the polylines whose points equal, exactly, a hidden edge
// of a section view.
void drop_section_hidden_lines(DrawingSheet& sheet, const std::vector<DrawingView>& views);

// Removes the lines and polylines of `entities` whose segments, each sampled at 0, 0.25, 0.5,
// 0.75 and 1, lie within `tolerance` of some reference segment at every sample. Arcs, circles,
// texts and empty polylines stay; so does everything when there is no reference segment.
void remove_covered_hidden_entities(std::vector<DrawingEntity>& entities, std::span<const SheetSegment> reference,
                                    double tolerance);

// Removes hidden lines and polylines that lie along "VISIBLE" lines all the way (within 0.001).
void drop_hidden_under_visible(DrawingSheet& sheet);

// Removes hidden lines and polylines lying along longer hidden ones of the same layer: of a
// line drawn twice, or of a short one on a long one, only the longest is kept.
void drop_covered_hidden_lines(DrawingSheet& sheet);

}  // namespace cad
