#pragma once
// Small decisions of sketch mode's pointer work that several tools share: whether a drag may
// start on what lies under the pointer and what it moves, whether a relation the tools would add
// is already there in another form, the best of the snap candidates offered for one pointer
// position, the labels of the context toolbar and the failure texts of projecting model edges.
// Pure functions over the sketch; UI thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/sketch.h"

namespace cad::ui {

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

// One snap candidate at a screen position; a lower priority number is preferred.
struct SnapCandidate {
    double distance = 0.0;
    std::uint8_t priority = 0;
    Vec3 target{};
    double x = 0.0;
    double y = 0.0;
    std::uint8_t kind = 0;
};
// Candidates may be restricted to one side of a plane: with `keep_below` those more than 1e-7
// above it (along the normal of x_axis cross y_axis) are ignored, else those more than 1e-7 below.
struct SnapSide {
    Vec3 origin{};
    Vec3 x_axis{};
    Vec3 y_axis{};
    bool keep_below = false;
};
struct SnapChooser {
    double cursor_x = 0.0;
    double cursor_y = 0.0;
    double max_distance = 0.0;  // candidates at this screen distance or farther are ignored
    std::optional<SnapSide> side;
    std::optional<SnapCandidate> best;
};
// Keeps the candidate when it beats the best so far: lower priority, then nearer, then smaller
// screen x, then smaller y.
void offer_snap_candidate(SnapChooser& chooser, double x, double y, const Vec3& point, std::uint8_t priority,
                          std::uint8_t kind);

// The items of the sketch context toolbar, by their fixed codes.
enum class ContextToolbarItem : std::uint8_t {
    MakeHorizontal = 0,
    MakeVertical,
    MakeParallel,
    MakePerpendicular,
    MakeEqual,
    MakeTangent,
    MakeCoincident,
    MakeConcentric,
    MakeCollinear,
    MakeMidpoint,
    MakeOnLine,
    MakeOnCurve,
    MakeSymmetric,
    Fix,
    Unfix,
    SmartDimension,
    Radius,
    Diameter,
    Construction,
    Delete,
    ExitSketch,
};
inline constexpr std::size_t kContextToolbarItemCount = 21;
static_assert(static_cast<std::size_t>(ContextToolbarItem::ExitSketch) + 1 == kContextToolbarItemCount);
std::string context_toolbar_item_label(ContextToolbarItem item);

// Why a model edge could not be projected into the sketch.
std::string_view convert_no_rebuilt_geometry_text();  // its feature has no rebuilt result
std::string_view convert_edge_missing_text();         // the edge is gone from the rebuilt result
std::string_view convert_kind_mismatch_text();        // the curve is not the kind the entity needs

}  // namespace cad::ui
