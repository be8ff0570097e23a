// The JSON values of pattern definitions and mate sides, each equal to the value the file form
// reads back; and the exact comparison of placements before and after a solve, with the storing
// of solved flexible poses.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "assembly/assembly_values.h"
#include "json/value.h"
#include "support/fixed_ids.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::fixed_id;

using cad::test::kInf;
using cad::test::kNaN;

// Compares the JSON built straight from pattern definitions and mate sides with the same parts
// taken out of whole pattern and mate records, so both routes must agree. Key order, number kinds
// and the null written for a non-finite number are checked too. The later tests work on a small
// assembly document: one edits copies of it and asks whether placements differ, with no tolerance,
// and the last writes flexible poses into it and reads the returned flag as "something was
// replaced".
TEST(AssemblyValues, PatternDefinitionsKeepCountsAsIntegersAndKeysInOrder) {
    const json::JsonValue linear = linear_pattern_def_to_json({{1, 0, 0}, 25, 4}).value();
    std::vector<std::string> keys;
    // Iteration order is recorded, so the comparison below fails on a reordered key as well as on
    // a missing or additional one.
    for (const auto& [key, _] : linear.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"count", "direction", "spacing"}));
    // A comparison of values need not tell 4 from 4.0, so the stored number kinds are asked for
    // directly.
    EXPECT_TRUE(linear["count"].is_number_unsigned());
    EXPECT_TRUE(linear["spacing"].is_number_float());
    EXPECT_EQ(linear["direction"], (json::JsonValue{1.0, 0.0, 0.0}));

    // JSON has no infinity, so the angle turns into null while the count beside it is still
    // written as 6.
    const json::JsonValue circular = circular_pattern_def_to_json({{0, 0, 0}, {0, 0, 1}, kInf, 6}).value();
    EXPECT_TRUE(circular["total_angle_deg"].is_null());
    EXPECT_EQ(circular["count"].get<std::uint32_t>(), 6u);

    const json::JsonValue mirror = mirror_pattern_def_to_json({{0, 0, 5}, {0, 0, 1}}).value();
    EXPECT_EQ(mirror["plane_point"], (json::JsonValue{0.0, 0.0, 5.0}));

    // The pattern record holds the same value under its kind's name.
    const ComponentPattern pattern{fixed_id<PatternId>(1), "Row", fixed_id<ComponentId>(2),
                                   LinearPatternDef{{1, 0, 0}, 25, 4}};
    EXPECT_EQ(component_pattern_to_json(pattern).value()["kind"], (json::JsonValue{{"Linear", linear}}));

    // NaN and infinity both become null, so two such definitions have equal values.
    EXPECT_EQ(linear_pattern_def_to_json({{kNaN, 0, 0}, 1, 2}).value(),
              linear_pattern_def_to_json({{kInf, 0, 0}, 1, 2}).value());
}

TEST(AssemblyValues, AMateSideIsTheComponentIdThenTheEntity) {
    const MateSide side{fixed_id<ComponentId>(0xab, 0x01), EntityRef{MateEntityKind::Axis, "axis:3"}};
    const json::JsonValue value = mate_side_to_json(side).value();
    // Both checks stop the test on failure, since value is const and indexing a const array past
    // its end is not checked.
    ASSERT_TRUE(value.is_array());
    ASSERT_EQ(value.size(), 2u);
    EXPECT_EQ(value[0], fixed_id<ComponentId>(0xab, 0x01).to_string());
    EXPECT_EQ(value[1], entity_ref_to_json(side.second).value());

    // The same value as the mate record's side.
    MateDef mate;
    mate.a = side;
    EXPECT_EQ(mate_record_to_json(mate).value()["a"], value);
}

TEST(PlacementsChanged, ExactComparisonOfTransformsAndFlexiblePoses) {
    AssemblyDoc before = new_assembly_document("A");
    ComponentInstance bracket{.id = fixed_id<ComponentId>(1), .name = "Bracket"};
    bracket.transform.translation = {0.0, 5.0, 0.0};
    ComponentInstance sub{.id = fixed_id<ComponentId>(2), .name = "Sub", .flexible = true};
    sub.flexible_poses[fixed_id<ComponentId>(7)] = Transform{};
    before.components = {bracket, sub};

    struct Case {
        const char* what;
        std::function<void(AssemblyDoc&)> edit;
        bool changed;
    };
    // Numbers compare as with ==: -0.0 equals 0.0, 5.0000001 differs from 5 and NaN differs from
    // 0. The two documents are not treated alike: a component found only in before is ignored,
    // while one found only in after counts as a change.
    const Case cases[] = {
        {"nothing", [](AssemblyDoc&) {}, false},
        {"a name only", [](AssemblyDoc& d) { d.components[0].name = "Other"; }, false},
        {"-0 for +0", [](AssemblyDoc& d) { d.components[0].transform.translation[0] = -0.0; }, false},
        {"a component dropped", [](AssemblyDoc& d) { d.components.pop_back(); }, false},
        {"a translation", [](AssemblyDoc& d) { d.components[0].transform.translation[1] = 5.0000001; }, true},
        {"a rotation", [](AssemblyDoc& d) { d.components[1].transform.rotation[3] = 0.5; }, true},
        {"a NaN", [](AssemblyDoc& d) { d.components[0].transform.translation[2] = kNaN; }, true},
        {"a flexible pose", [](AssemblyDoc& d) { d.components[1].flexible_poses.begin()->second.translation[0] = 1; },
         true},
        {"a flexible pose added",
         [](AssemblyDoc& d) { d.components[1].flexible_poses[fixed_id<ComponentId>(8)] = Transform{}; }, true},
        {"a component with no counterpart",
         [](AssemblyDoc& d) { d.components.push_back({.id = fixed_id<ComponentId>(3)}); }, true},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the edits apart; the dropped component would otherwise
        // be missing when later cases index components[1].
        AssemblyDoc after = before;
        c.edit(after);
        EXPECT_EQ(component_placements_changed(before, after), c.changed) << c.what;
    }
}

TEST(StoreFlexiblePoses, ReplacesOnlyWhatDiffersAndSkipsUnknownComponents) {
    AssemblyDoc doc = new_assembly_document("A");
    ComponentInstance sub{.id = fixed_id<ComponentId>(2), .name = "Sub", .flexible = true};
    sub.flexible_poses[fixed_id<ComponentId>(7)] = Transform{};
    doc.components = {sub};

    // Component 2 is given the poses it already has and component 9 is not in the document, so
    // there is nothing to store and the call must return false.
    std::map<ComponentId, std::map<ComponentId, Transform>> poses{{fixed_id<ComponentId>(2), sub.flexible_poses},
                                                                  {fixed_id<ComponentId>(9), {}}};
    EXPECT_FALSE(store_flexible_poses(doc, poses));
    EXPECT_EQ(doc.components[0].flexible_poses, sub.flexible_poses);

    Transform moved;
    moved.translation = {0, 0, 3};
    poses[fixed_id<ComponentId>(2)][fixed_id<ComponentId>(7)] = moved;
    EXPECT_TRUE(store_flexible_poses(doc, poses));
    EXPECT_EQ(doc.components[0].flexible_poses.at(fixed_id<ComponentId>(7)), moved);
    // The same poses a second time find nothing that differs, so the result is false again.
    EXPECT_FALSE(store_flexible_poses(doc, poses));
}

}  // namespace
}  // namespace cad
