#pragma once
// The two corner operations on a whole sketch: a fillet replaces the corner where two lines meet
// by a tangent arc, a chamfer cuts it with a straight line. Both trim the lines back from the
// corner, add the new entity with the relations that hold its shape, and keep what was attached
// to the corner on a construction point left at the former sharp corner. The previews run the
// same operation on a copy and never change the sketch. Nothing here solves except the
// previews, on their copy; the committing caller re-solves.

#include <array>
#include <expected>
#include <string>
#include <utility>
#include <vector>

#include "cad_core/error.h"
#include "sketch/sketch.h"

namespace cad::sketch {

using RelationLabels = std::vector<std::pair<ConstraintId, std::string>>;

struct CornerEditResult {
    SketchEntityId new_entity;         // the fillet arc or the chamfer line
    RelationLabels removed_relations;  // deleted at the corner, with their labels
    RelationLabels moved_relations;    // re-pointed to the corner construction point, with their new labels
    friend bool operator==(const CornerEditResult&, const CornerEditResult&) = default;
};

// Errors: "fillet: the two lines must differ", "fillet: radius must be positive", "fillet: missing
// entity", "fillet: both entities must be lines", "fillet: the two lines do not share an
// endpoint", "fillet: degenerate (zero-length) line", "fillet: corner angle too small for a
// fillet", "fillet: the lines are straight through the corner", "fillet: radius too large for the
// selected lines". Every check comes before the first change.
std::expected<CornerEditResult, CadError> sketch_fillet(Sketch& sketch, const SketchEntityId& first,
                                                        const SketchEntityId& second, double radius);
// The same checks with "chamfer:" texts ("distance must be positive", "corner angle too small
// for a chamfer", "distance too large for the selected lines").
std::expected<CornerEditResult, CadError> sketch_chamfer(Sketch& sketch, const SketchEntityId& first,
                                                         const SketchEntityId& second, double distance);

// The first line, the second line and the new entity as they stand after the operation and a
// re-solve on a copy; the same errors as the operations.
std::expected<std::array<Entity, 3>, CadError> fillet_preview(const Sketch& sketch, const SketchEntityId& first,
                                                              const SketchEntityId& second, double radius);
std::expected<std::array<Entity, 3>, CadError> chamfer_preview(const Sketch& sketch, const SketchEntityId& first,
                                                               const SketchEntityId& second, double distance);

// Deals with the relations at a corner whose two line ends are `first_end` and `second_end`:
// relations tying both ends are removed; relations naming one end are moved onto a construction
// point at `corner` held on both lines (created only when something moves), or removed when the
// move would repeat a relation already kept there. Returns (removed, moved).
std::pair<RelationLabels, RelationLabels> carry_corner_relations(Sketch& sketch, Vec2 corner, const PointRef& first_end,
                                                                 const PointRef& second_end);

// Same variant, equal references (control index included) and equal values.
bool constraints_equal(const Constraint& a, const Constraint& b);

}  // namespace cad::sketch
