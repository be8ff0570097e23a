// Exploded views: offsets sum the pushes of every step that lists a component (twice when listed
// twice), a degenerate direction or zero distance pushes by nothing but still makes an entry, a
// collapsed view and an unlisted component get zero; removing, reordering and switching the view;
// where a component is drawn: its placement pushed while exploded, then its patterns' copies
// unpushed, the identity for a component that is not there.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembly/assembly_explode.h"
#include "assembly/placement.h"
#include "support/fixed_ids.h"

namespace cad {
namespace {

using test::fixed_id;

const ComponentId kC = fixed_id<ComponentId>(0x0c);
const ComponentId kD = fixed_id<ComponentId>(0x0d);
const ComponentId kE = fixed_id<ComponentId>(0x0e);

ExplodedStep step(std::string name, std::vector<ComponentId> components, Vec3 direction, double distance) {
    return ExplodedStep{std::move(name), std::move(components), direction, distance};
}

std::vector<std::string> names(const ExplodedView& view) {
    std::vector<std::string> out;
    for (const ExplodedStep& s : view.steps) out.push_back(s.name);
    return out;
}

// The tolerance absorbs rounding from normalising directions and adding pushes; the loop reports
// which axis differs.
void expect_offset_near(const Vec3& actual, const Vec3& expected) {
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << "component " << i;
}

// Worked sums: kC gets 10 along z from Lift and 4 along x from Slide, giving {4, 0, 10}. kD gets
// the same 10 along z, then Back adds {0, 3, 4} / 5 * -5 = {0, -3, -4}, giving {0, -3, 6}. kE gets
// 1.5 along y for each of its two listings, giving {0, 3, 0}.
TEST(ExplodeOffsets, StepsAddUpPerComponent) {
    ExplodedView view;
    // The direction has length 5 but the expected push is 10, not 50: only the distance sets how
    // far a component moves.
    push_explode_step(view, step("Lift", {kC, kD}, {0, 0, 5}, 10));
    push_explode_step(view, step("Slide", {kC}, {1, 0, 0}, 4));
    push_explode_step(view, step("Back", {kD}, {0, 3, 4}, -5));  // against the direction
    push_explode_step(view, step("Twice", {kE, kE}, {0, 2, 0}, 1.5));
    push_explode_step(view, step("Still", {kE}, {0, 0, 0}, 8));
    push_explode_step(view, step("Zero", {kC}, {1, 1, 1}, 0));
    view.exploded = true;

    const auto offsets = build_explode_offsets(view);
    ASSERT_EQ(offsets.size(), 3u);
    expect_offset_near(offsets.at(kC), {4, 0, 10});
    expect_offset_near(offsets.at(kD), {0, -3, 6});
    expect_offset_near(offsets.at(kE), {0, 3, 0});
    // Compared exactly, without a tolerance, so the single-component lookup has to reach the same
    // sum as the map, bit for bit.
    for (const ComponentId& id : {kC, kD, kE}) EXPECT_EQ(exploded_offset(view, id), offsets.at(id));
    EXPECT_EQ(exploded_offset(view, fixed_id<ComponentId>(0x77)), (Vec3{0, 0, 0})) << "listed by no step";

    // Only the switch changes here; the steps stay, so the map must come out equal while the
    // per-component lookup drops to zero.
    view.exploded = false;
    EXPECT_EQ(build_explode_offsets(view), offsets) << "the map ignores the switch";
    for (const ComponentId& id : {kC, kD, kE}) EXPECT_EQ(exploded_offset(view, id), (Vec3{0, 0, 0})) << "collapsed";
}

TEST(ExplodeOffsets, StepsThatPushNothingStillGiveEntries) {
    ExplodedView view;
    push_explode_step(view, step("No direction", {kC}, {0, 0, 0}, 8));
    // A length of 1e-11 counts as no direction. Normalising it instead would push kD by the full 8
    // along x.
    push_explode_step(view, step("Tiny direction", {kD}, {1e-11, 0, 0}, 8));
    push_explode_step(view, step("No distance", {kE}, {0, 0, 1}, 0));
    const auto offsets = build_explode_offsets(view);
    ASSERT_EQ(offsets.size(), 3u);
    for (const auto& [id, offset] : offsets) EXPECT_EQ(offset, (Vec3{0, 0, 0})) << id.debug();
    EXPECT_TRUE(build_explode_offsets(ExplodedView{}).empty());
}

TEST(ExplodeSteps, RemoveAndMoveRefuseIndicesOutsideTheList) {
    ExplodedView view;
    for (const char* name : {"A", "B", "C"}) push_explode_step(view, step(name, {kC}, {0, 0, 1}, 1));

    struct Move {
        std::size_t from, to;
        bool moved;
        std::vector<std::string> result;
    };
    // The target is the index the step has after the move: 0 to 2 takes A out, leaving B, C, and
    // puts it back last. Moving a step onto itself reports false, as does index 3, one past the
    // last step, on either side.
    const Move moves[] = {
        {0, 2, true, {"B", "C", "A"}},  {2, 0, true, {"C", "A", "B"}},  {1, 0, true, {"B", "A", "C"}},
        {0, 1, true, {"B", "A", "C"}},  {1, 1, false, {"A", "B", "C"}}, {0, 3, false, {"A", "B", "C"}},
        {3, 0, false, {"A", "B", "C"}},
    };
    for (const Move& m : moves) {
        // Each row works on its own copy, so the expected lists all start from A, B, C.
        ExplodedView v = view;
        EXPECT_EQ(move_explode_step(v, m.from, m.to), m.moved) << m.from << " -> " << m.to;
        EXPECT_EQ(names(v), m.result) << m.from << " -> " << m.to;
    }

    EXPECT_FALSE(remove_explode_step(view, 3));
    EXPECT_EQ(names(view), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(remove_explode_step(view, 1));
    EXPECT_EQ(names(view), (std::vector<std::string>{"A", "C"}));
}

TEST(ExplodeSteps, PushKeepsTheStepAsGivenAndTheSwitchNamesItsStep) {
    ExplodedView view;
    // The length-7 direction, the negative distance and the repeated kD would each show a push
    // that tidied its input.
    const ExplodedStep given = step("Lift", {kD, kC, kD}, {0, 0, 7}, -2);
    push_explode_step(view, given);
    ASSERT_EQ(view.steps.size(), 1u);
    EXPECT_EQ(view.steps[0], given) << "ids stay in their order, duplicates kept, the direction not normalised";

    set_view_exploded(view, true);
    EXPECT_TRUE(view.exploded);
    // The label follows the state being switched to, so true gives the explode text.
    EXPECT_EQ(explode_switch_label(true), "explode view");
    set_view_exploded(view, false);
    EXPECT_FALSE(view.exploded);
    EXPECT_EQ(explode_switch_label(false), "collapse view");
}

TEST(ExplodeSteps, WorldPlacementsPushTheComponentButNotItsPatternCopies) {
    AssemblyDoc assembly;
    ComponentInstance seed;
    seed.id = kC;
    seed.transform.translation = {1, 2, 3};
    assembly.components.push_back(seed);
    // The pattern count of 3 includes the seed, which leaves two copies, at x = 1 + 10 and 1 + 20.
    assembly.patterns.push_back(
        ComponentPattern{fixed_id<PatternId>(0x51), "Pattern 1", kC, LinearPatternDef{{1, 0, 0}, 10, 3}});
    push_explode_step(assembly.exploded_view, step("Lift", {kC}, {0, 0, 2}, 8));

    // Collapsed: the stored placement; the two copies 10 and 20 mm along x.
    std::vector<Matrix4> placed = component_world_transforms(assembly, kC);
    // Stops the test before the indexing below could read past the end of a shorter list.
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0], transform_matrix(seed.transform));
    // Elements 12 and 14 of the matrix hold the x and z translation.
    EXPECT_NEAR(placed[1].m[12], 11.0, 1e-12);
    EXPECT_NEAR(placed[2].m[12], 21.0, 1e-12);

    set_view_exploded(assembly.exploded_view, true);
    placed = component_world_transforms(assembly, kC);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_NEAR(placed[0].m[14], 11.0, 1e-12) << "3 mm up, pushed 8 more";
    EXPECT_NEAR(placed[1].m[14], 3.0, 1e-12) << "pattern copies are not pushed";
    // kE was never added to this assembly, so there is no placement to return.
    EXPECT_EQ(component_world_placement(assembly, kE), Matrix4::identity());
    // A zero offset must leave the matrix exactly as it was, not merely close.
    EXPECT_EQ(exploded_placement(placed[1], {0, 0, 0}), placed[1]);
}

}  // namespace
}  // namespace cad
