#pragma once
// Labels at sketch points for the tests: the numbering of coincident points, the sharing of
// label directions at coincident anchors, and the projection of label points that is all or
// nothing.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "cad_core/vec.h"
#include "geometry/profile.h"
#include "ui/kit/geometry.h"
#include "ui/sketch/sketch_point_keys.h"

namespace cad {
struct Camera;
}

namespace cad::test {

using ui::Pos2;
using ui::Rect;

// For each point, how many earlier points of the list share its key (0 for the first at a spot).
std::vector<std::uint64_t> coincident_point_numbers(std::span<const Vec2> points);

// A label's anchor and, when it has one, the side its label is pushed towards.
struct LabelAnchor {
    Vec2 position{};
    bool has_direction = false;
    Vec2 direction{};
};
// The keys of the anchors without a direction, and the first direction given at each key.
struct AnchorDirectionTables {
    std::set<PointKey> without_direction;
    std::map<PointKey, Vec2> first_direction;
};
AnchorDirectionTables anchor_direction_tables(std::span<const LabelAnchor> anchors);
// Per anchor: an anchor sharing its position with one without direction takes the first
// direction given there (or none); every other anchor keeps its own.
std::vector<std::pair<bool, Vec2>> share_anchor_directions(std::span<const LabelAnchor> anchors,
                                                           const AnchorDirectionTables& tables);

// Each point moved by `offset` and projected; nothing at all when any one does not project.
std::optional<std::vector<Pos2>> project_label_points(std::span<const Vec2> points, Vec2 offset, const Plane& frame,
                                                      const Camera& camera, const Rect& view);

}  // namespace cad::test
