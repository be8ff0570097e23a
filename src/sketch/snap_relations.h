#pragma once
// What a creation tool's clicks snapped to, turned into relations on the geometry it added so
// that the geometry stays where it snapped when the sketch is solved.

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "geometry/vertex_ref.h"
#include "sketch/sketch.h"

namespace cad::sketch {

// A point of the geometry just created: a role of the first new entity, or a corner of a chain
// (0: start of the first entity, 1: its end, 2: end of the second, 3 and above: end of the third).
struct NewPointRef {
    struct ByRole {
        PointRole role;
        friend bool operator==(const ByRole&, const ByRole&) = default;
    };
    struct ByVertexIndex {
        std::uint32_t index = 0;
        friend bool operator==(const ByVertexIndex&, const ByVertexIndex&) = default;
    };
    std::variant<ByRole, ByVertexIndex> form;
    static NewPointRef role(PointRole r) { return {ByRole{r}}; }
    static NewPointRef vertex(std::uint32_t i) { return {ByVertexIndex{i}}; }
    friend bool operator==(const NewPointRef&, const NewPointRef&) = default;
};

enum class SnapAxis : std::uint8_t { Horizontal, Vertical };

namespace snap {
struct LineAxis {
    SnapAxis axis;
};
struct OriginAxis {
    NewPointRef point;
    SnapAxis axis;
};
struct AtPoint {
    PointRef target;
    NewPointRef point;
};
struct TangentTo {
    NewPointRef point;
    SketchEntityId curve;
};
struct OnLine {
    NewPointRef point;
    SketchEntityId line;
};
struct AtMidpoint {
    NewPointRef point;
    SketchEntityId line;
};
struct OnCircle {
    NewPointRef point;
    SketchEntityId circle;
};
// The vertex lives in its own allocation so that the other variants stay small; it is shared
// read-only so that relation lists can be copied and filtered by the tools.
struct AtModelVertex {
    NewPointRef point;
    std::shared_ptr<const VertexRef> vertex;
};
}  // namespace snap

using SnapRelation = std::variant<snap::LineAxis, snap::OriginAxis, snap::AtPoint, snap::TangentTo, snap::OnLine,
                                  snap::AtMidpoint, snap::OnCircle, snap::AtModelVertex>;

// Adds the relations the snaps ask for to the entities just added (in the tool's order). A snap
// that cannot be applied is skipped.
void apply_snap_relations(Sketch& sketch, const std::vector<SnapRelation>& relations,
                          const std::vector<SketchEntityId>& new_entities);

struct SnapResult;

// Drops the relations that would tie a joined end of chained geometry a second time: its
// coincidences, and its tangency when `tangency_too`.
void drop_joined_end(std::vector<SnapRelation>& relations, PointRole role, bool tangency_too);

// Adds the relations a polyline vertex's record gives the segment ending there. Its start is held
// by the previous segment, so only the first segment keeps the start's snaps (never a
// coincidence, which the first vertex's own record adds); the closing segment's end is held by the
// first segment (`closing` is the first vertex's record); a closing segment level with a start
// held on the origin would be level twice.
void polyline_segment_inferences(Sketch& sketch, const SketchEntityId& line, const SnapResult& record,
                                 const SnapResult* closing, bool first_line);

}  // namespace cad::sketch
