// What a dimension's value is and which values it takes: the value kind of every relation kind,
// the range of each kind at its edges, the solve state in words, and the extent of a sketch (the
// origin left out, circles and arcs by their discs, nothing to frame for a lone point).
#include "sketch/dimension_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "sketch/edit.h"

namespace cad {
namespace {

using K = DimensionValueClass;

// The ids belong to no sketch: the kind follows from the type of the relation alone. Distance is a
// Length, which must be above zero, while the horizontal, vertical and line distances are Offsets,
// which may be zero: points at (0, 0) and (0, 5) are apart yet have a horizontal distance of 0.
TEST(SketchDimensionValues, EachRelationKindHasItsValueKind) {
    const SketchEntityId a = SketchEntityId::new_id(), b = SketchEntityId::new_id();
    const sketch::PointRef p{a, sketch::PointRoleKind::Start}, q{b, sketch::PointRoleKind::End};
    struct Case {
        const char* what;
        sketch::Constraint relation;
        std::optional<K> kind;
    };
    const Case cases[] = {
        {"distance", sketch::Distance{p, q, 5}, K::Length},
        {"horizontal distance", sketch::HorizontalDistance{p, q, 5}, K::Offset},
        {"vertical distance", sketch::VerticalDistance{p, q, 5}, K::Offset},
        {"line distance", sketch::LineDistance{a, b, 5}, K::Offset},
        {"radius", sketch::Radius{a, 2}, K::Radius},
        {"diameter", sketch::Diameter{a, 4}, K::Diameter},
        {"angle", sketch::Angle{a, b, 1}, K::Angle},
        {"a relation carries no value", sketch::Parallel{a, b}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(dimension_value_class(c.relation), c.kind) << c.what;
}

// Each limit is tried at the value itself and, for several kinds, a hair to one side, so a
// tolerance slipped into a check would show. Angles are in radians although the message speaks of
// degrees: the double nearest pi passes, and the next double above it is refused. For a Length,
// zero and a negative value give different messages.
TEST(SketchDimensionValues, RangesAtTheirEdges) {
    const double pi = std::numbers::pi;
    struct Case {
        double value;
        K kind;
        const char* error;  // null when the value fits
    };
    const Case cases[] = {
        {1e-9, K::Length, nullptr},
        {0, K::Length, "length must be greater than zero"},
        {-1e-9, K::Length, "length cannot be negative"},
        {0, K::Offset, nullptr},
        {-1e-9, K::Offset, "length cannot be negative"},
        {0, K::Radius, "radius must be greater than zero"},
        {1e-9, K::Radius, nullptr},
        {0, K::Diameter, "diameter must be greater than zero"},
        {0, K::Angle, nullptr},
        {pi, K::Angle, nullptr},
        {std::nextafter(pi, 4.0), K::Angle, "angle must be between 0 and 180 degrees"},
        {-1e-12, K::Angle, "angle must be between 0 and 180 degrees"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> got = dimension_range_error(c.value, c.kind);
        // The two outcomes are compared separately because building a std::string from a null
        // pointer is undefined behaviour.
        if (c.error) EXPECT_EQ(got, std::optional<std::string>(c.error)) << c.value;
        else EXPECT_EQ(got, std::nullopt) << c.value;
    }
}

TEST(SketchDimensionValues, TheSolveStatusReadsAsASentence) {
    EXPECT_EQ(solve_status_sentence(sketch::UnderConstrained{3}),
              "the sketch is under defined (3 degrees of freedom left)");
    // One degree is the singular case, which a sentence that simply appends an "s" would get
    // wrong.
    EXPECT_EQ(solve_status_sentence(sketch::UnderConstrained{1}),
              "the sketch is under defined (1 degree of freedom left)");
    EXPECT_EQ(solve_status_sentence(sketch::FullyConstrained{}), "the sketch is fully defined");
    EXPECT_EQ(solve_status_sentence(sketch::OverConstrained{}), "the sketch is over defined");
}

TEST(SketchDimensionValues, TheExtentFramesTheEntitiesButNotTheOrigin) {
    sketch::Sketch s = sketch::new_sketch();
    EXPECT_EQ(sketch_extent(s), std::nullopt) << "only the origin";
    // Placed away from (0, 0) on purpose: if the origin counted, the two points would span a 3 by
    // 4 box and give an extent of 5 instead of none.
    sketch::add_entity(s, sketch::Entity{sketch::Point{{3, 4}}});
    EXPECT_EQ(sketch_extent(s), std::nullopt) << "a lone point has no size to frame";
    sketch::add_entity(s, sketch::Entity{sketch::Line{{0, 0}, {6, 8}}});
    // The extent is the diagonal of the box around the entities. The line spans 6 by 8, which
    // gives 10, and the point at (3, 4) lies inside that box and adds nothing.
    EXPECT_DOUBLE_EQ(*sketch_extent(s), 10.0);
    sketch::add_entity(s, sketch::Entity{sketch::Circle{{20, 0}, 2}});
    // The box now runs from 0 to 22 and from -2 to 8, so it is 22 by 10. Taking the circle by its
    // centre alone would give 20 by 8.
    EXPECT_DOUBLE_EQ(*sketch_extent(s), std::hypot(22.0, 10.0)) << "the circle by its disc, 18 to 22 and -2 to 2";
}

}  // namespace
}  // namespace cad
