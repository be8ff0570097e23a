// A sketch turned into the one-layer sheet of a DXF export: what each kind of entity becomes,
// the arc angles, sampled curves, text strokes, and the messages naming the first bad value.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "../support/fixed_ids.h"
#include "file_io/sketch_dxf_sheet.h"
#include "support/special_values.h"

namespace cad {
namespace {

namespace de = drawing_entity;
namespace sk = sketch;
using cad::test::kInf;
using cad::test::kNaN;

// Ids are numbered from 1 in the order of the list, so identifier order equals list order and the
// expected results can be listed the same way. The counter is one byte, which limits a sketch to
// 255 entities before ids repeat.
sk::Sketch sketch_of(std::vector<sk::Entity> entities) {
    sk::Sketch s;
    std::uint8_t n = 1;
    for (sk::Entity& e : entities) s.entities[test::fixed_id<SketchEntityId>(n++)] = std::move(e);
    return s;
}

sk::Entity entity(sk::EntityGeo geo, bool construction = false) {
    return sk::Entity{std::move(geo), construction, false};
}

TEST(SketchDxfSheet, ConstructionAndPointsGiveAnEmptyLayer) {
    // The construction line ends at infinity and still causes no error, so it is skipped before
    // its values are checked. Text made of blanks gives no strokes. The layer itself remains, with
    // no entities.
    auto sheet = curves_to_drawing(sketch_of(
        {entity(sk::Point{{1, 2}}), entity(sk::Line{{0, 0}, {kInf, 0}}, true), entity(sk::Text{{0, 0}, 5, "   "})}));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->layers, (std::vector<Layer>{Layer{"Sketch", {}}}));
}

TEST(SketchDxfSheet, EntitiesInIdentifierOrder) {
    // Arcs run counter-clockwise and the end angle is raised by a full turn when it is not above
    // the start. From (0, 10) to (10, 0) the angles are pi / 2 and 0, which gives pi / 2 to 2 pi.
    // Equal ends at pi give pi to 3 pi.
    auto sheet = curves_to_drawing(sketch_of({
        entity(sk::Line{{0, 0}, {10, 0}}), entity(sk::Circle{{5, 5}, 2}), entity(sk::Arc{{0, 0}, {10, 0}, {0, 10}}),
        entity(sk::Arc{{0, 0}, {0, 10}, {10, 0}}),
        entity(sk::Arc{{0, 0}, {10, 0}, {0, 3}}),     // the end off the circle: radius from the start
        entity(sk::Arc{{0, 0}, {-10, 0}, {-10, 0}}),  // equal ends: a full turn
    }));
    ASSERT_TRUE(sheet);
    constexpr double kPi = std::numbers::pi;
    EXPECT_EQ(sheet->layers[0].entities,
              (std::vector<DrawingEntity>{
                  de::Line{{0, 0}, {10, 0}}, de::Circle{{5, 5}, 2}, de::Arc{{0, 0}, 10, 0, kPi / 2, false},
                  de::Arc{{0, 0}, 10, kPi / 2, 2 * kPi, false}, de::Arc{{0, 0}, 10, 0, kPi / 2, false},
                  de::Arc{{0, 0}, 10, kPi, 3 * kPi, false}}));
}

TEST(SketchDxfSheet, SampledCurvesAndTextStrokes) {
    auto sheet = curves_to_drawing(sketch_of({
        entity(sk::Spline{{{0, 0}, {10, 0}}}),
        entity(sk::Spline{{{0, 0}, {10, 0}, {10, 10}}}),
        entity(sk::Ellipse{{0, 0}, {10, 0}, 5}),
        entity(sk::Conic{{0, 0}, {5, 5}, {10, 0}, 0.5}),
        entity(sk::Text{{0, 0}, 5, "L"}),
    }));
    ASSERT_TRUE(sheet);
    const std::vector<DrawingEntity>& e = sheet->layers[0].entities;
    // The checks below index the first four entities, and the fifth shows that the letter left at
    // least one stroke.
    ASSERT_GE(e.size(), 5u);
    auto poly = [&](std::size_t i) { return std::get<de::Polyline>(e[i]); };
    // An open curve has 64 steps for each span between control points plus the starting point: 65
    // for two points, 2 * 64 + 1 = 129 for three. The closed ellipse has 64, as its first point is
    // not repeated.
    EXPECT_EQ(poly(0).points.size(), 65u);
    EXPECT_FALSE(poly(0).closed);
    EXPECT_EQ(poly(1).points.size(), 129u);
    EXPECT_EQ(poly(1).points.front(), (Point2{0, 0}));
    EXPECT_EQ(poly(1).points.back(), (Point2{10, 10}));
    EXPECT_EQ(poly(2).points.size(), 64u);
    EXPECT_TRUE(poly(2).closed);
    EXPECT_EQ(poly(3).points.size(), 65u);
    EXPECT_EQ(poly(3).points.back(), (Point2{10, 0}));
    for (std::size_t i = 4; i < e.size(); ++i) EXPECT_TRUE(std::holds_alternative<de::Line>(e[i]));
}

TEST(SketchDxfSheet, FirstBadValueIsNamed) {
    struct Case {
        std::vector<sk::Entity> entities;
        std::string message;
    };
    const std::string p = "DXF drawing conversion: ";
    // Cases with two faults fix the order of checks: start before end, center before radius.
    // Control points are counted from 0, so the third one is number 2. In the last case the circle
    // comes before the bad line by id and is the one reported.
    const std::vector<Case> cases{
        {{entity(sk::Line{{kNaN, 0}, {kInf, 0}})}, p + "line start is not finite"},
        {{entity(sk::Line{{0, 0}, {kInf, 0}})}, p + "line end is not finite"},
        {{entity(sk::Circle{{0, kInf}, 0})}, p + "circle center is not finite"},
        {{entity(sk::Circle{{0, 0}, -1})}, p + "circle radius must be finite and positive"},
        {{entity(sk::Arc{{0, 0}, {0, kNaN}, {1, 0}})}, p + "arc start is not finite"},
        {{entity(sk::Arc{{0, 0}, {0, 0}, {1, 0}})}, p + "arc radius must be finite and positive"},
        {{entity(sk::Ellipse{{0, 0}, {kNaN, 0}, 1})}, p + "ellipse major axis is not finite"},
        {{entity(sk::Ellipse{{0, 0}, {1, 0}, kInf})}, p + "ellipse minor radius must be finite and positive"},
        {{entity(sk::Conic{{0, 0}, {kInf, 0}, {1, 0}, 1})}, p + "conic control is not finite"},
        {{entity(sk::Conic{{0, 0}, {1, 1}, {1, 0}, 0})}, p + "conic weight must be positive and finite"},
        {{entity(sk::Spline{{{0, 0}}})}, p + "spline needs at least two control points"},
        {{entity(sk::Spline{{{0, 0}, {1, 0}, {kInf, 0}}})}, p + "spline control point 2 is not finite"},
        {{entity(sk::Text{{0, 0}, 0, "A"})}, p + "text height must be positive and finite"},
        {{entity(sk::Line{{0, 0}, {1, 0}}), entity(sk::Circle{{0, 0}, 0}), entity(sk::Line{{kNaN, 0}, {1, 0}})},
         p + "circle radius must be finite and positive"},
    };
    for (const Case& c : cases) {
        auto sheet = curves_to_drawing(sketch_of(c.entities));
        // A conversion that succeeds has no error to look at, so the test stops here and names the
        // message it expected.
        ASSERT_FALSE(sheet) << c.message;
        EXPECT_EQ(sheet.error().text(), c.message);
        EXPECT_EQ(sheet.error().kind(), CadError::Kind::Other);
    }
}

}  // namespace
}  // namespace cad
