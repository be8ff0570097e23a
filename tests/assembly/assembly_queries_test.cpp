// Assembly queries: same-name components and positions compared byte for byte; the instance
// numbers that names of one base use; the unsuppressed mates; the valid body positions; and the
// sweep-and-prune filter with its boundary and not-a-number cases.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "assembly/assembly_queries.h"
#include "assembly/mate_rules.h"
#include "support/fixed_ids.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::fixed_id;

using cad::test::kNaN;

// Names go in exactly as written, with duplicates and odd suffixes kept, which the tests below
// depend on. The document serves only to create the components and is dropped once its list has
// been copied out.
std::vector<ComponentInstance> components_named(std::initializer_list<const char*> names) {
    AssemblyDoc doc = new_assembly_document("Asm");
    for (const char* name : names) new_component_instance(doc, name, RelativePath{"p.cadpart"});
    return doc.components;
}

TEST(SameNames, ComparedByteForByteInListOrder) {
    const std::vector<ComponentInstance> components =
        components_named({"Bracket", "bracket", "Bracket", "Bracket<1>", "Bracket "});
    // The component asked about is part of its own result, so a caller that wants just the others
    // has to leave it out.
    EXPECT_EQ(same_name_components(components, components[0]),
              (std::vector<ComponentId>{components[0].id, components[2].id}));
    // The number suffix counts as part of the name here: "Bracket<1>" does not group with
    // "Bracket". Splitting off the suffix is left to used_instance_numbers.
    EXPECT_EQ(same_name_components(components, components[3]), (std::vector<ComponentId>{components[3].id}));
    EXPECT_EQ(same_name_positions(components, "Bracket"), (std::vector<std::size_t>{0, 2}));
    EXPECT_TRUE(same_name_positions(components, "BRACKET").empty());
    EXPECT_TRUE(same_name_positions({}, "Bracket").empty());
}

TEST(UsedInstanceNumbers, OnlyNamesThatSplitWithThatBase) {
    // A suffix counts when it is closed and holds plain digits that fit in 32 bits. Empty
    // brackets, a letter, a plus sign and an unclosed bracket are passed over, and 4294967296 is
    // one past the largest value. A name without a suffix uses no number, while 0 is accepted.
    const std::vector<ComponentInstance> components = components_named(
        {"Bracket", "Bracket", "Bracket<1>", "Bracket<>", "Bracket<x>", "Bracket<+3>", "<3>", "Bracket<3", "Bracket<0>",
         "Bracket<4294967296>", "Bracket<1>", "bracket<5>", "Bracket <6>", "A<1><2>", "Bracket<9>"});
    EXPECT_EQ(used_instance_numbers(components, "Bracket"), (std::set<std::uint32_t>{0, 1, 9}));
    // The last bracket pair is the one split off, so "A<1><2>" has the base "A<1>" and the number
    // 2. That is why the base "A" finds nothing below.
    EXPECT_EQ(used_instance_numbers(components, "A<1>"), (std::set<std::uint32_t>{2}));
    EXPECT_EQ(used_instance_numbers(components, "Bracket "), (std::set<std::uint32_t>{6}));
    EXPECT_TRUE(used_instance_numbers(components, "A").empty());
}

TEST(ActiveMates, TheUnsuppressedOnesInListOrder) {
    std::vector<MateDef> mates = mates_to_origin(fixed_id<ComponentId>(0x2b), "Plate");
    mates[1].suppressed = true;
    const std::vector<const MateDef*> active = active_mates(mates);
    // The result points into mates instead of copying, so it is valid only while that vector lives
    // and is not resized.
    EXPECT_EQ(active, (std::vector<const MateDef*>{&mates[0], &mates[2]}));
    for (MateDef& m : mates) m.suppressed = true;
    EXPECT_TRUE(active_mates(mates).empty());
}

TEST(InterferenceFilters, ValidPositionsAndSweepAndPrune) {
    EXPECT_EQ(valid_body_positions({true, false, true, true, false}), (std::vector<std::size_t>{0, 2, 3}));
    EXPECT_TRUE(valid_body_positions({}).empty());

    // Entry 0 is the current one; along y its minimum is 5.
    const std::vector<ShapeBounds> bounds{
        {{0, 5, 0}, {1, 9, 1}},     // 0: current
        {{0, 0, 0}, {1, 4.99, 1}},  // 1: ends before: removed
        {{0, 0, 0}, {1, 5, 1}},     // 2: ends exactly at the minimum: kept
        {{0, 2, 0}, {1, 20, 1}},    // 3: overlaps: kept
        {{0, 0, 0}, {1, kNaN, 1}},  // 4: not a number: removed
        {{0, -9, 0}, {1, -8, 1}},   // 5: far below: removed
    };
    // Listed out of index order on purpose, so that a filter which sorts its survivors would fail.
    std::vector<std::size_t> active{5, 3, 4, 2, 1};
    // The arguments after the bounds are the axis, 1 for y, and the current entry. A candidate
    // stays when its maximum is at least the current minimum: 5 >= 5 keeps entry 2, 4.99 drops
    // entry 1, and a comparison with not-a-number is false.
    sweep_prune_candidates(active, bounds, 1, 0);
    EXPECT_EQ(active, (std::vector<std::size_t>{3, 2})) << "kept candidates keep their order";

    std::vector<ShapeBounds> nan_current = bounds;
    nan_current[0].min[1] = kNaN;
    active = {2, 3};
    sweep_prune_candidates(active, nan_current, 1, 0);
    EXPECT_TRUE(active.empty()) << "a not-a-number minimum removes every candidate";

    active = {1, 2, 3, 4, 5};
    // Entry 4 survives this time, since its not-a-number value lies in y and only the chosen axis
    // is read.
    sweep_prune_candidates(active, bounds, 0, 0);
    EXPECT_EQ(active, (std::vector<std::size_t>{1, 2, 3, 4, 5})) << "along x every entry reaches 0";
}

}  // namespace
}  // namespace cad
