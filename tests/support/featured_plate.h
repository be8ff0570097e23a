#pragma once
// A plate with a history a user edits in the middle: a 120 x 80 x 10 mm plate centred on the
// origin ("Extrude1"), its four vertical corner edges rounded with r8 ("Fillet1"), four through
// holes of diameter 10 ("Hole1"), a boss of diameter 12 and height 5 on the top face ("Boss1"),
// patterned three times 25 mm apart along x ("LPattern1"), and a 1 mm chamfer round the boss's top
// edge ("Chamfer1"). Hole1 comes early, so an edit of it rebuilds most of the part. Header-only
// and needs only the document model; the tests and benchmarks that rebuild it link the kernel.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/history.h"
#include "sketch/builders.h"
#include "sketch/edit.h"

namespace cad::test {

struct FeaturedPlate {
    Document part;
    FeatureId hole;  // "Hole1"
};

inline FeaturedPlate featured_plate(std::string name = "Plate") {
    FeaturedPlate out{new_part_document(std::move(name)), {}};
    Document& part = out.part;
    constexpr double hx = 60, hy = 40, thickness = 10;

    sketch::Sketch outline = sketch::new_sketch();
    sketch::add_corner_rectangle(outline, {-hx, -hy}, {hx, hy});
    ExtrudeBoss plate;
    plate.sketch =
        add_sketch(part, SketchNode{"Sketch1", std::move(outline), plane_ref::Reference{RefPlane::XY}, false});
    plate.distance = thickness;
    const FeatureId extrude = insert_feature_node(part, "Extrude1", std::move(plate));

    Fillet fillet;
    std::uint32_t index = 0;
    for (const double x : {-hx, hx}) {
        for (const double y : {-hy, hy}) {
            fillet.edges.push_back(GeometryRef{.owning_feature = extrude,
                                               .kind = TopoKind::Edge,
                                               .hint = TopoHint{.point = {x, y, thickness / 2},
                                                                .direction = std::nullopt,
                                                                .measure = thickness,
                                                                .index_at_creation = index++}});
        }
    }
    fillet.radius = 8;
    insert_feature_node(part, "Fillet1", std::move(fillet));

    const PlaneRef top =
        plane_ref::Offset{.base = Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})), .distance = thickness};
    sketch::Sketch points = sketch::new_sketch();
    for (const Vec2& c : {Vec2{-40, -25}, Vec2{40, -25}, Vec2{-40, 25}, Vec2{40, 25}})
        sketch::add_entity(points, sketch::Entity{.geo = sketch::Point{c}});
    const SketchId points_id = add_sketch(part, SketchNode{"Sketch2", std::move(points), top, false});
    out.hole = insert_feature_node(
        part, "Hole1", Hole{.sketch = points_id, .kind = hole_kind::Through{.diameter = 10}, .wizard = std::nullopt});

    sketch::Sketch circle = sketch::new_sketch();
    sketch::add_entity(circle, sketch::Entity{.geo = sketch::Circle{{-25, 0}, 6}});
    ExtrudeBoss boss;
    boss.sketch = add_sketch(part, SketchNode{"Sketch3", std::move(circle), top, false});
    boss.distance = 5;
    const FeatureId boss_id = insert_feature_node(part, "Boss1", std::move(boss));

    LinearPattern pattern;
    pattern.feature = boss_id;
    pattern.direction = {1, 0, 0};
    pattern.count = 3;
    pattern.spacing = 25;
    insert_feature_node(part, "LPattern1", std::move(pattern));

    // The seed boss's top circle, found again by a point on it and its length.
    Chamfer chamfer;
    chamfer.edges.push_back(GeometryRef{.owning_feature = boss_id,
                                        .kind = TopoKind::Edge,
                                        .hint = TopoHint{.point = {-19, 0, thickness + 5},
                                                         .direction = std::nullopt,
                                                         .measure = 2 * 3.14159265358979 * 6,
                                                         .index_at_creation = 0}});
    chamfer.distance = 1;
    insert_feature_node(part, "Chamfer1", std::move(chamfer));
    return out;
}

}  // namespace cad::test
