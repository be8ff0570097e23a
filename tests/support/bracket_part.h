#pragma once
// The bracket the drawing tests make drawings of: a 100 x 60 x 20 mm plate centred on the origin
// from z = 0 up, its four vertical corner edges rounded with r5, two through holes of diameter
// 10 at (-35, 15) and (35, 15), two of diameter 6 at (-35, -15) and (35, -15), and a 20 x 20 x 5
// mm pocket cut into the top face about the centre. Built through the features a user would
// use; header-only, needs only the document model.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "sketch/builders.h"
#include "sketch/edit.h"

namespace cad::test {

inline constexpr double kBracketLength = 100;
inline constexpr double kBracketWidth = 60;
inline constexpr double kBracketThickness = 20;
inline constexpr double kBracketRound = 5;
inline constexpr double kBracketPocket = 20;
inline constexpr double kBracketPocketDepth = 5;
// The holes' centres: the large ones on the line y = 15, the small ones on y = -15.
inline constexpr double kBracketHoleX = 35;
inline constexpr double kBracketHoleY = 15;

inline Document bracket_part(std::string name = "Bracket") {
    Document part = new_part_document(std::move(name));
    const double hx = kBracketLength / 2;
    const double hy = kBracketWidth / 2;
    sketch::Sketch outline = sketch::new_sketch();
    sketch::add_corner_rectangle(outline, {-hx, -hy}, {hx, hy});
    ExtrudeBoss boss;
    boss.sketch =
        add_sketch(part, SketchNode{"Sketch1", std::move(outline), plane_ref::Reference{RefPlane::XY}, false});
    boss.distance = kBracketThickness;
    const FeatureId plate = insert_feature_node(part, "Extrude1", std::move(boss));

    Fillet fillet;
    std::uint32_t index = 0;
    for (const double x : {-hx, hx})
        for (const double y : {-hy, hy})
            fillet.edges.push_back(GeometryRef{.owning_feature = plate,
                                               .kind = TopoKind::Edge,
                                               .hint = TopoHint{.point = {x, y, kBracketThickness / 2},
                                                                .direction = std::nullopt,
                                                                .measure = kBracketThickness,
                                                                .index_at_creation = index++}});
    fillet.radius = kBracketRound;
    insert_feature_node(part, "Fillet1", std::move(fillet));

    const PlaneRef top = plane_ref::Offset{.base = Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})),
                                           .distance = kBracketThickness};
    auto holes = [&](const char* sketch_name, const char* feature_name, double y, double diameter) {
        sketch::Sketch points = sketch::new_sketch();
        for (const double x : {-kBracketHoleX, kBracketHoleX})
            sketch::add_entity(points, sketch::Entity{.geo = sketch::Point{{x, y}}});
        const SketchId sketch = add_sketch(part, SketchNode{sketch_name, std::move(points), top, false});
        insert_feature_node(
            part, feature_name,
            Hole{.sketch = sketch, .kind = hole_kind::Through{.diameter = diameter}, .wizard = std::nullopt});
    };
    holes("Sketch2", "Hole1", kBracketHoleY, 10);
    holes("Sketch3", "Hole2", -kBracketHoleY, 6);

    sketch::Sketch pocket = sketch::new_sketch();
    const double p = kBracketPocket / 2;
    sketch::add_corner_rectangle(pocket, {-p, -p}, {p, p});
    ExtrudeCut cut;
    cut.sketch = add_sketch(part, SketchNode{"Sketch4", std::move(pocket), top, false});
    cut.distance = kBracketPocketDepth;
    insert_feature_node(part, "Cut1", std::move(cut));
    return part;
}

// The bracket saved as bracket.cadpart in `dir`.
inline std::filesystem::path saved_bracket_part(const std::filesystem::path& dir) {
    const std::filesystem::path path = dir / "bracket.cadpart";
    auto saved = save_part_file(bracket_part(), path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

}  // namespace cad::test
