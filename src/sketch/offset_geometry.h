#pragma once
// The geometric core of the sketch offset: the offset of one chain item before its ends are known,
// the corner where two consecutive offset items meet, the offset of an open chain's free ends, the
// test of one copy for degenerate geometry and the self-intersection test of the finished copies.
// Reads the sketch and computes; nothing here changes it. Callers are the chain offset in
// sketch/chains.h and previews on the UI thread.

#include <expected>
#include <variant>
#include <vector>

#include "cad_core/error.h"
#include "sketch/sketch.h"

namespace cad::sketch {

// One line or arc of an ordered chain. The chain runs through it from its entry point to its exit
// point: start to end, or end to start when reversed.
struct ChainItem {
    SketchEntityId segment;
    bool reversed = false;
    friend bool operator==(const ChainItem&, const ChainItem&) = default;
};

enum class ChainEnd : std::uint8_t { Entry, Exit };

// The unbounded carrier of an offset line: point is the exit point moved along the left normal,
// direction the unit direction of travel.
struct OffsetLine {
    Vec2 point{};
    Vec2 direction{};
    friend bool operator==(const OffsetLine&, const OffsetLine&) = default;
};
// The offset circle of an arc; start and end are the source arc's ends, which carry its span.
struct OffsetArc {
    double radius = 0.0;
    Vec2 center{};
    Vec2 start{};
    Vec2 end{};
    friend bool operator==(const OffsetArc&, const OffsetArc&) = default;
};
using OffsetPrimitive = std::variant<OffsetLine, OffsetArc>;

// The entry and exit points of an item (which must be a line or an arc of the sketch).
Vec2 chain_item_point(const Sketch& sketch, const ChainItem& item, ChainEnd which);

// A positive d offsets to the left of travel: a forward arc shrinks by d, a reversed one grows.
// Errors: "offset: zero-radius arc in chain", "offset: distance exceeds an arc's radius",
// "offset: zero-length line in chain".
std::expected<OffsetPrimitive, CadError> offset_chain_segment(const Sketch& sketch, const ChainItem& item, double d);
// The corner of the offset chain near the source corner `corner`, where `previous` (offset a) ends
// and the next item (offset b) begins. Errors: "offset: adjacent lines are parallel; the offset
// chain opens up", "offset: adjacent concentric arcs have different radii", "offset: offset
// curves do not meet (try a smaller distance)".
std::expected<Vec2, CadError> offset_join_point(const Sketch& sketch, const ChainItem& previous,
                                                const OffsetPrimitive& a, const OffsetPrimitive& b, Vec2 corner,
                                                double d);
// The entry or exit point of an item moved by d, along the normal for a line, radially for an arc.
Vec2 offset_free_end_point(const Sketch& sketch, const ChainItem& item, ChainEnd which, double d);
// Finite, non-degenerate lines, circles and arcs (whose end radii agree within 1e-6 relative);
// anything else: "offset: degenerate or non-finite geometry".
std::expected<void, CadError> validate_offset_geometry(const EntityGeo& geo);
// Neighbouring copies may meet only at their shared vertex ("offset: result self-intersects at a
// chain join"), other pairs nowhere ("offset: result self-intersects").
std::expected<void, CadError> check_offset_self_intersection(const std::vector<EntityGeo>& copies,
                                                             const std::vector<Vec2>& vertices, bool closed);

}  // namespace cad::sketch
