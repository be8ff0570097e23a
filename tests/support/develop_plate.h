#pragma once
// A Base Flange plate to develop into its flat pattern, with bend records written by hand the way
// the rebuild leaves them: a 100 x 50 rectangle on the top plane, 2 mm thick (bend radius 1,
// K-factor 0.44), growing up so its top face is at z = 2. A 90-degree bend of radius 1 then
// develops BA = pi/2 * (1 + 0.44 * 2). Needs only the document model.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "sheet_metal/flat_pattern_develop.h"
#include "support/sheet_part.h"

namespace cad::test {

inline constexpr double kPlateAllowance = std::numbers::pi / 2 * 1.88;

struct DevelopPlate {
    Document part = new_part_document("Plate");
    FeatureId base;

    explicit DevelopPlate(FlangeDirection direction = FlangeDirection::Up, double relief = 0);

    FeatureId add(std::string name, FeatureDef def);

    // A bend record of `feature` on the edge of `owner` (the base when not given) whose midpoint,
    // length and direction are these.
    BendRecord& record(const FeatureId& feature, Vec3 point, double measure, std::optional<Vec3> direction = {},
                       double angle = std::numbers::pi / 2, double radius = 1,
                       std::optional<FeatureId> owner = std::nullopt, std::uint32_t index_at_creation = 0);

    // An edge flange on a base edge with its record; `length` of straight wall, bend outside the edge.
    FeatureId edge_flange(std::string name, Vec3 midpoint, double length, double wall = 10,
                          FlangeRelief relief = FlangeRelief::None);

    SketchId circles(std::string name, std::vector<Vec2> centres, double radius = 2, double height = 0);

    std::expected<FlatPattern, CadError> develop() const;
};

// Points of `loop` as a sorted list, so loops can be compared whatever their start and direction.
std::vector<Vec2> sorted_points(std::vector<Vec2> points, double grid = 1e-9);

}  // namespace cad::test
