// The Smart Dimension rules without the tool:
// - where the label click lies decides horizontal, vertical or aligned, the keys override it,
//   and a circle (not an arc) is sized by its diameter unless Alt is held;
// - how a dimension lands: a free length drives, a length the relations fix is driven, a
//   length already dimensioned returns that dimension with the label's new offset, a spacing
//   brings its Parallel relation, parallel lines refuse an angle.
#include "sketch/dimension_placement.h"

#include <gtest/gtest.h>

#include "sketch_test_util.h"

namespace cad {
namespace {

using namespace sketch::test;
using sketch::PointRoleKind;

using DimensionRules = sketch::test::SketchFixture;

TEST_F(DimensionRules, TheLabelPositionChoosesTheOrientation) {
    const SketchEntityId a = add(point({0, 0}));
    const SketchEntityId b = add(point({3, 3}));
    const DimensionTarget diagonal = dimension_target::Points{pos(a), pos(b)};
    const SketchEntityId c = add(point({10, 0}));
    const DimensionTarget level = dimension_target::Points{pos(a), pos(c)};
    struct Case {
        const DimensionTarget* target;
        Vec2 pointer;
        DimensionModifiers keys;
        bool horizontal, vertical;
    };
    const Case cases[] = {
        {&diagonal, {1.5, 10}, {}, true, false},    // straight above, within the x range
        {&diagonal, {10, 1.5}, {}, false, true},    // to the right, within the y range
        {&diagonal, {1.5, 1.5}, {}, false, false},  // inside the box: aligned
        {&diagonal, {10, 10}, {}, false, false},    // off a corner: aligned
        {&level, {5, 10}, {}, false, false},        // level points: always aligned
        {&level, {5, 10}, {.ctrl = true}, false, true},
        {&level, {5, 10}, {.ctrl = true, .shift = true}, true, false},
    };
    for (const Case& k : cases) {
        const DimensionOrientation o = dimension_orientation_flags(s, *k.target, k.pointer, k.keys);
        EXPECT_EQ(o.horizontal, k.horizontal) << k.pointer[0] << "," << k.pointer[1];
        EXPECT_EQ(o.vertical, k.vertical) << k.pointer[0] << "," << k.pointer[1];
    }
    const SketchEntityId round = add(circle({0, 50}, 4));
    const SketchEntityId bow = add(arc({0, 80}, {4, 80}, {0, 84}));
    EXPECT_TRUE(dimension_orientation_flags(s, dimension_target::Circular{round}, {}, {}).diameter);
    EXPECT_FALSE(dimension_orientation_flags(s, dimension_target::Circular{round}, {}, {.alt = true}).diameter);
    EXPECT_FALSE(dimension_orientation_flags(s, dimension_target::Circular{bow}, {}, {}).diameter);
}

TEST_F(DimensionRules, HowADimensionLands) {
    const SketchEntityId free_line = add(line({0, 0}, {40, 0}));
    const DimensionTarget length = dimension_target::Points{start(free_line), end(free_line)};
    DimensionLanding first = land_dimension(s, length, {20, 10}, {});
    auto* added = std::get_if<dimension_landing::Added>(&first);
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->driving);
    const auto* distance = std::get_if<sketch::Distance>(&added->sketch.constraints.at(added->id));
    ASSERT_TRUE(distance);
    EXPECT_NEAR(distance->value, 40.0, 1e-9);
    expect_near(added->sketch.label_offsets.at(added->id), {0, 10});  // from the line's middle (20, 0)

    // Asked again of the sketch that has it: the same dimension, its label moved.
    const ConstraintId placed = added->id;
    s = std::move(added->sketch);
    const DimensionLanding again = land_dimension(s, length, {25, -5}, {});
    const auto* existing = std::get_if<dimension_landing::Existing>(&again);
    ASSERT_TRUE(existing);
    EXPECT_EQ(existing->id, placed);
    expect_near(existing->label_offset, {5, -5});

    // Both ends fixed: the length is already known, so it lands driven.
    const SketchEntityId held = add(line({0, 20}, {30, 20}, true));
    const DimensionLanding driven = land_dimension(s, dimension_target::Points{start(held), end(held)}, {15, 30}, {});
    ASSERT_TRUE(std::holds_alternative<dimension_landing::Added>(driven));
    EXPECT_FALSE(std::get<dimension_landing::Added>(driven).driving);

    // Two nearly parallel free lines: the spacing brings a Parallel relation along.
    const SketchEntityId p = add(line({0, 50}, {40, 50}));
    const SketchEntityId q = add(line({0, 55}, {40, 55}));
    const DimensionLanding spacing = land_dimension(s, dimension_target::ParallelLines{p, q}, {50, 52}, {});
    const auto* with_spacing = std::get_if<dimension_landing::Added>(&spacing);
    ASSERT_TRUE(with_spacing);
    const auto parallels =
        std::count_if(with_spacing->sketch.constraints.begin(), with_spacing->sketch.constraints.end(),
                      [&](const auto& kv) { return std::holds_alternative<sketch::Parallel>(kv.second); });
    EXPECT_EQ(parallels, 1);
    EXPECT_NEAR(std::get<sketch::LineDistance>(with_spacing->sketch.constraints.at(with_spacing->id)).value, 5.0, 1e-9);

    const DimensionLanding no_angle = land_dimension(s, dimension_target::LineAngle{p, q}, {50, 52}, {});
    ASSERT_TRUE(std::holds_alternative<dimension_landing::Refused>(no_angle));
    EXPECT_EQ(std::get<dimension_landing::Refused>(no_angle).reason, kDimensionAngleNeedsLines);
}

}  // namespace
}  // namespace cad
