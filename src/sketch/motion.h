#pragma once
// What can still move in a solved sketch, and how. The remaining freedom of the linearised
// driving relations is split into independent motions, cluster by cluster of coupled entities;
// each motion is named (a slide, a turn or a growth about a centre, a change of size, a free
// motion), given advice on what would hold it, and arrows on the points it moves. Only reads the
// sketch.

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sketch/sketch.h"

namespace cad::sketch {

// ---- motion handles ----------------------------------------------------------------------
// The movable quantities of an entity's parameter block; columns are offsets within the block.

namespace motion_handle {
// A point whose x is at `column` and y right after it.
struct Point {
    PointRole role;
    std::size_t column = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
// A direction vector (x, y) that turns and grows with the entity but does not slide.
struct Axis {
    std::size_t column = 0;
    friend bool operator==(const Axis&, const Axis&) = default;
};
// One parameter: a length grows with the entity, any other scalar stays.
struct Scalar {
    std::size_t column = 0;
    bool is_length = false;
    friend bool operator==(const Scalar&, const Scalar&) = default;
};
}  // namespace motion_handle

using MotionHandle = std::variant<motion_handle::Point, motion_handle::Axis, motion_handle::Scalar>;

std::vector<MotionHandle> motion_handles(const EntityGeo& geo);

// ---- motions -----------------------------------------------------------------------------

namespace motion_kind {
struct SlideX {
    friend bool operator==(const SlideX&, const SlideX&) = default;
};
struct SlideY {
    friend bool operator==(const SlideY&, const SlideY&) = default;
};
// `direction` is a unit vector with x >= 0.
struct Slide {
    Vec2 direction{};
    friend bool operator==(const Slide&, const Slide&) = default;
};
// `centre_point` is the fixed or moving point that sits at the centre, when there is one.
struct Rotate {
    Vec2 centre{};
    std::optional<PointRef> centre_point;
    friend bool operator==(const Rotate&, const Rotate&) = default;
};
struct Scale {
    Vec2 centre{};
    std::optional<PointRef> centre_point;
    friend bool operator==(const Scale&, const Scale&) = default;
};
struct Resize {
    friend bool operator==(const Resize&, const Resize&) = default;
};
struct Free {
    friend bool operator==(const Free&, const Free&) = default;
};
}  // namespace motion_kind

using MotionKind = std::variant<motion_kind::SlideX, motion_kind::SlideY, motion_kind::Slide, motion_kind::Rotate,
                                motion_kind::Scale, motion_kind::Resize, motion_kind::Free>;

// The displacement of one point, scaled so that the motion's longest arrow has length 1 and
// oriented so that slides point to +X, +Y or along their direction, turns run counter-clockwise
// and growths point outwards.
struct MotionArrow {
    PointRef point;
    Vec2 direction{};
    friend bool operator==(const MotionArrow&, const MotionArrow&) = default;
};

struct SketchMotion {
    MotionKind kind;
    std::string label;
    std::string advice;
    std::vector<MotionArrow> arrows;
    std::size_t index = 0;  // position in the list of the analysis
    friend bool operator==(const SketchMotion&, const SketchMotion&) = default;
};

// ---- classification of one motion vector -------------------------------------------------

// One entity of a cluster: its parameter values and where its block starts among the cluster's
// columns.
struct MotionMember {
    Entity entity;
    SketchEntityId id;
    std::vector<double> values;
    std::size_t first_column = 0;
};

struct MotionPoint {
    PointRef point;
    Vec2 position{};
    friend bool operator==(const MotionPoint&, const MotionPoint&) = default;
};

// ---- analysis ----------------------------------------------------------------------------

// The free motions of a sketch whose driving relations hold at its current geometry: empty when
// nothing can move, when there is nothing to move, or when the relations are not met.
std::vector<SketchMotion> analyse_motion(const Sketch& sketch);

}  // namespace cad::sketch
