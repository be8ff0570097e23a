/*
 * Builds a plate part step by step and develops it on request. The constructor sets the sheet
 * parameters before adding the base flange, whose id the later steps fall back on as the owner of
 * bent edges. Features and bend records are separate entries in the part: `add` inserts only the
 * feature, while `edge_flange` writes both.
 */
#include "support/develop_plate.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace cad::test {

DevelopPlate::DevelopPlate(FlangeDirection direction, double relief) {
    part.sheet_params = sheet_params(2, 1, 0.44, Relief::Rect, relief, relief);
    base = add_base_flange(part, {0, 0}, {100, 50}, direction);
}

FeatureId DevelopPlate::add(std::string name, FeatureDef def) {
    return insert_feature_node(part, name, std::move(def));
}

// Returns the element inside part.bends, so changes made through it edit the plate's own record.
BendRecord& DevelopPlate::record(const FeatureId& feature, Vec3 point, double measure, std::optional<Vec3> direction,
                                 double angle, double radius, std::optional<FeatureId> owner,
                                 std::uint32_t index_at_creation) {
    // The K-factor repeats the 0.44 of the constructor's sheet parameters. With the default angle
    // and radius on 2 mm stock the bend develops pi/2 * 1.88, about 2.953 mm, which is
    // kPlateAllowance.
    part.bends.push_back(BendRecord{.feature = feature,
                                    .edge_ref = GeometryRef{.owning_feature = owner.value_or(base),
                                                            .kind = TopoKind::Edge,
                                                            .hint = TopoHint{.point = point,
                                                                             .direction = direction,
                                                                             .measure = measure,
                                                                             .index_at_creation = index_at_creation}},
                                    .angle = angle,
                                    .radius = radius,
                                    .k_factor = 0.44,
                                    .allowance_override_mm = std::nullopt});
    return part.bends.back();
}

FeatureId DevelopPlate::edge_flange(std::string name, Vec3 midpoint, double length, double wall, FlangeRelief relief) {
    const FeatureId id = add(std::move(name), EdgeFlange{.edge = edge_hint(base, midpoint, length),
                                                         .angle_deg = 90,
                                                         .length_mm = wall,
                                                         .position = EdgeFlangePosition::BendOutside,
                                                         .relief = relief,
                                                         .length_reference = FlangeLengthReference::StraightWall,
                                                         .options = {}});
    // Needs the id from the insertion above. The default angle of pi/2 agrees with angle_deg = 90,
    // so a change to one must be made to the other.
    record(id, midpoint, length);
    return id;
}

SketchId DevelopPlate::circles(std::string name, std::vector<Vec2> centres, double radius, double height) {
    std::vector<sketch::EntityGeo> geos;
    for (const Vec2& c : centres) geos.emplace_back(sketch::Circle{.center = c, .radius = radius});
    return add_sketch_at(part, std::move(name), height, std::move(geos));
}

std::expected<FlatPattern, CadError> DevelopPlate::develop() const {
    return develop_sheet_metal(part, document_plane_resolver());
}

std::vector<Vec2> sorted_points(std::vector<Vec2> points, double grid) {
    for (Vec2& p : points) {
        // Snaps to the grid before sorting, so that rounding noise cannot change the order: at
        // 1e-9, x values 1 and 1.0000000001 become equal. A grid of 0 would give NaN, which
        // std::sort cannot order.
        p[0] = std::round(p[0] / grid) * grid;
        p[1] = std::round(p[1] / grid) * grid;
    }
    std::sort(points.begin(), points.end());
    return points;
}

}  // namespace cad::test
