#pragma once
// What the Smart Dimension tool makes of a sketch: what a click finds, the measurement it starts,
// the dimension a label click makes of it, the dimension already measuring the same thing, where
// a label offset is measured from, and how the new dimension lands (driving when it adds to what
// the relations fix, driven when they already fix it, refused when it conflicts). Pure functions
// over the sketch, any thread.

#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/sketch.h"

namespace cad {

// What the Smart Dimension tool found under the pointer: nothing, an entity or a point.
using DimensionPick = std::variant<std::monostate, SketchEntityId, sketch::PointRef>;

// A measurement chosen by the Smart Dimension tool, waiting for the click that places its label.
namespace dimension_target {
struct Points {
    sketch::PointRef a, b;
    friend bool operator==(const Points&, const Points&) = default;
};
struct ParallelLines {
    SketchEntityId a, b;
    friend bool operator==(const ParallelLines&, const ParallelLines&) = default;
};
struct Circular {
    SketchEntityId entity;
    friend bool operator==(const Circular&, const Circular&) = default;
};
struct LineAngle {
    SketchEntityId a, b;
    friend bool operator==(const LineAngle&, const LineAngle&) = default;
};
}  // namespace dimension_target
using DimensionTarget = std::variant<dimension_target::Points, dimension_target::ParallelLines,
                                     dimension_target::Circular, dimension_target::LineAngle>;

// The modifier keys that steer a placement.
struct DimensionModifiers {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
};

struct DimensionOrientation {
    bool horizontal = false;
    bool vertical = false;
    bool diameter = false;
    friend bool operator==(const DimensionOrientation&, const DimensionOrientation&) = default;
};

inline constexpr std::string_view kDimensionNeedsDistinctLines =
    "Select two distinct nonzero-length lines; coincident lines have zero spacing";
inline constexpr std::string_view kDimensionAngleNeedsLines =
    "Angle needs two nonparallel, nonzero-length lines; select endpoints for spacing";
inline constexpr std::string_view kDimensionConflicts =
    "Dimension not added: it conflicts with existing sketch constraints";

// What the tool finds under the pointer, given its first pick and whether a measurement waits
// for its label.
DimensionPick dimension_pick(const sketch::Sketch& sketch, const DimensionPick& first_pick, bool target_waiting,
                             Vec2 pointer, double tolerance);
std::optional<sketch::PointRef> nearest_dimension_point(const sketch::Sketch& sketch, Vec2 pointer, double tolerance);
// What a click on one entity measures: a length, a circle's size, an ellipse axis (the one the
// pointer lies nearer to; the major one without a pointer), a text's height; none for a point.
std::optional<DimensionTarget> entity_dimension_target(const sketch::Sketch& sketch, const SketchEntityId& id,
                                                       std::optional<Vec2> pointer);
bool lines_nonparallel(const sketch::Sketch& sketch, const SketchEntityId& a, const SketchEntityId& b);
// The angle or the spacing of two lines; none for coincident, equal or degenerate ones.
std::optional<DimensionTarget> line_pair_target(const sketch::Sketch& sketch, const SketchEntityId& a,
                                                const SketchEntityId& b);
DimensionOrientation dimension_orientation_flags(const sketch::Sketch& sketch, const DimensionTarget& target,
                                                 Vec2 pointer, DimensionModifiers keys);
// The dimension a label click makes of the target and the point its label offset is measured
// from.
std::optional<std::pair<sketch::Constraint, Vec2>> make_dimension_constraint(const sketch::Sketch& sketch,
                                                                             const DimensionTarget& target,
                                                                             DimensionOrientation orientation);
// Where the label offset of an existing dimension is measured from.
std::optional<Vec2> dimension_anchor_points(const sketch::Sketch& sketch, const sketch::Constraint& relation);
// The dimension of the sketch that already measures what `relation` would.
std::optional<ConstraintId> find_existing_dimension(const sketch::Sketch& sketch, const sketch::Constraint& relation);

// How a dimension placed with its label at a point lands in the sketch.
namespace dimension_landing {
// The sketch already measures it: that dimension, and its label's new offset.
struct Existing {
    ConstraintId id;
    Vec2 label_offset{};
};
// The sketch with the new dimension (and the Parallel relation a spacing needs), its label placed.
struct Added {
    sketch::Sketch sketch;
    ConstraintId id;
    bool driving = true;
};
// Nothing placed; the reason is empty when the target measures nothing.
struct Refused {
    std::string_view reason;
};
}  // namespace dimension_landing
using DimensionLanding =
    std::variant<dimension_landing::Existing, dimension_landing::Added, dimension_landing::Refused>;

DimensionLanding land_dimension(const sketch::Sketch& sketch, const DimensionTarget& target, Vec2 label,
                                DimensionOrientation orientation);

}  // namespace cad
