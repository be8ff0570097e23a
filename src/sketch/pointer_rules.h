#pragma once
// Decisions of the sketch's pointer work that several tools share: whether a drag may start on
// what lies under the pointer and what it moves, the extension Extend Entities would make there,
// and whether a relation the tools would add is already there in another form. Pure functions
// over the sketch, any thread.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/sketch.h"

namespace cad {

// What a drag would move, where the pointer was, and the text that refuses it.
struct DragCheck {
    std::vector<SketchEntityId> drag_set;
    Vec2 pointer{};
    std::optional<std::string> message;
};
// Before a drag starts: none without a pointer point or without a curve under it; else the
// selection when it holds that curve (the curve alone otherwise), refused with a message when
// nothing of it may move (fully defined, or fixed).
std::optional<DragCheck> sketch_drag_constraints(std::optional<Vec2> pointer, double tolerance,
                                                 const sketch::Sketch& sketch,
                                                 std::span<const SketchEntityId> selected);

// Extend Entities' preview at the pointer: the curve under it (as nearest_sketch_curve finds it)
// and the geometry it would have extended; none without a curve or when it cannot be extended.
struct ExtendPreview {
    SketchEntityId entity;
    sketch::EntityGeo extended;
};
std::optional<ExtendPreview> sketch_extend_preview(const sketch::Sketch& sketch, Vec2 point, double tolerance);

// A relation between two subjects as the candidates of sketch mode are compared: its two
// subjects and, for a kind that has one, the third entity it stands on (the line of Symmetric).
struct RelationKey {
    sketch::RelationSubject a, b;
    std::optional<SketchEntityId> extra;
};
// The same relation: the third entities agree and the subjects match in order or crosswise.
bool relation_keys_equal(const RelationKey& x, const RelationKey& y);

// Whether two relations state the same thing: the same kind on the same references, pairs
// compared unordered. PointOnCircle and the dimensions are never the same relation here.
bool same_relation(const sketch::Constraint& a, const sketch::Constraint& b);
// Appends the candidate unless the sketch or the pending list already holds the same relation.
void push_unique_relation(const sketch::Sketch& sketch, std::vector<sketch::Constraint>& pending,
                          const sketch::Constraint& candidate);

}  // namespace cad
