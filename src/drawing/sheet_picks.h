#pragma once
// What a click on a sheet picks, as the drawing tools keep it between clicks: an edge end, a
// straight edge or a circle of a view, and an edge of a view. Plain values naming a view by its id
// and an edge by its index in the view; the picks and the dimensions made from them read the
// views (drawing_edge_picks.h, drawing_dimension_picks.h).

#include <cstdint>

#include "drawing/drawing_ir.h"

namespace cad {

// A pick of the Dimension tool on the sheet: an edge end, a straight edge, or a circle or arc.
enum class DrawingPickKind : std::uint8_t { Vertex = 0, Edge = 1, Circle = 2 };
struct DrawingPick {
    DrawingPickKind kind = DrawingPickKind::Vertex;
    ViewId view = 0;
    std::uint64_t edge = 0;
    std::uint64_t point = 0;  // the end of a vertex pick; 0 otherwise
    friend bool operator==(const DrawingPick&, const DrawingPick&) = default;
};

// An edge of a view, named by the view's id and the edge's index.
struct ViewEdgeRef {
    ViewId view = 0;
    std::uint64_t edge = 0;
    friend bool operator==(const ViewEdgeRef&, const ViewEdgeRef&) = default;
};

}  // namespace cad
