#pragma once
// The relation and fixed-geometry badges a sketch gives: the glyph kinds with their names and
// explanations, where a mark attaches to an entity (its anchor and the direction there), which
// relations share a badge (same spot, same kind), how the badges of one spot stack, and the
// texts a badge shows. The interface places the badges on the screen and paints them. Pure; any
// thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/sketch.h"

namespace cad {

// The glyphs drawn beside constrained geometry, in this order.
enum class RelationGlyphKind : std::uint8_t {
    Horizontal = 0,
    Vertical = 1,
    Parallel = 2,
    Perpendicular = 3,
    Tangent = 4,
    Equal = 5,
    Coincident = 6,
    Concentric = 7,
    Collinear = 8,
    Midpoint = 9,
    PointOnCircle = 10,
    OnCurve = 11,
    OnLine = 12,
    Symmetric = 13,
};
inline constexpr std::size_t kRelationGlyphKindCount = 14;
// "Horizontal", "Point on circle", ...; empty past the last kind.
std::string_view relation_glyph_name(RelationGlyphKind kind);
std::string relation_glyph_hover_text(RelationGlyphKind kind);
// "the line stays level with the sketch X axis", ...; empty past the last kind.
std::string_view relation_glyph_explanation(RelationGlyphKind kind);

// Where badges and other marks attach: a line's midpoint, the top of a circle, an arc's middle,
// the end of an ellipse's major axis, a conic's control point, the middle of a spline's display
// polyline, a point's or text's position.
std::optional<Vec2> entity_anchor_point(const sketch::Sketch& sketch, const SketchEntityId& entity);
// The unit direction of the entity at its anchor; none for points, texts and conics, and where
// the direction has no length.
std::optional<Vec2> entity_anchor_tangent(const sketch::Sketch& sketch, const SketchEntityId& entity);

// "{n} {group} relations here:" and one "- {label}" line per relation, for stacked badges;
// `group` is a relation glyph kind (0 Horizontal ... 13 Symmetric).
std::string relation_group_text(const sketch::Sketch& sketch, std::uint8_t group, const std::vector<ConstraintId>& ids);
// None for fewer than two relations; else "{n} {kind} relations here:" and a "- {label}" line
// per relation, in order.
std::optional<std::string> relation_cluster_tooltip(const sketch::Sketch& sketch, std::uint8_t kind,
                                                    std::span<const ConstraintId> relations);

// Per glyph, in order: (how many earlier glyphs share its spot, how many glyphs are there in all).
// Spots are compared at a millionth of a millimetre.
std::vector<std::pair<std::uint64_t, std::uint64_t>> glyph_stack_positions(std::span<const Vec2> positions);

// The relations that share one spot (a millionth of a millimetre) and one kind.
struct BadgeGroup {
    std::array<std::int64_t, 2> key{};  // the spot in millionths of a millimetre
    RelationGlyphKind kind = RelationGlyphKind::Horizontal;
    std::vector<ConstraintId> relations;  // each once, in the sketch's relation order
    std::size_t places = 0;               // how many badge places were merged into it
    Vec2 position{};                      // of its first place
    std::optional<Vec2> tangent;          // of its first place
    std::size_t slot = 0;                 // its number among the badges on its spot
    std::size_t stack = 1;                // how many badges share its spot
};

struct FixedBadge {
    SketchEntityId entity;
    Vec2 position{};
    std::optional<Vec2> tangent;
    std::size_t slot = 0;  // after the relation groups on the same spot
    std::size_t stack = 1;
};

struct BadgeLayout {
    std::vector<BadgeGroup> groups;
    std::vector<FixedBadge> fixed;
};

// Every badge of the sketch. Dimensions give none, nor does a Coincident that joins an end of
// one entity to an end of another (an ordinary corner), nor a place whose point is unknown; the
// sketch's origin is not offered as fixed geometry. Stack sizes count the relation and the
// fixed badges of a spot together, so that the whole stack is spread around the anchor.
BadgeLayout relation_badge_layout(const sketch::Sketch& sketch);

// The relation a click on the group picks: the one after the selected relation when that is one
// of the group's (round to the first), else the first.
ConstraintId next_badge_relation(const BadgeGroup& group, const std::optional<ConstraintId>& selected);
// The explanation of a relation by its own kind; empty for the dimensions.
std::string_view relation_explanation(const sketch::Constraint& relation);
// The hover text of a group for the active tool.
std::string badge_hover_text(const sketch::Sketch& sketch, const BadgeGroup& group, bool select_tool);
// The hover text of a group for the active tool.
std::string badge_hover_text(const sketch::Sketch& sketch, const BadgeGroup& group, bool select_tool);

}  // namespace cad
