// The combined path on its own: the sweep that decides whether tools keep apart (a long item
// must still be checked against items past a neighbour it does not meet), the element rule,
// rounds of tools on the real kernel giving the one-at-a-time body and history, and every way
// the path gives up leaving the store as it was (with an intermediate body already made), and
// the running cut of the fallbacks releasing what it replaces but never its start.

#include <gtest/gtest.h>

#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "features/combined_cuts.h"
#include "geometry/profile.h"
#include "geometry/reference_resolve.h"
#include "part_harness.h"

namespace cad {
namespace {

using test::PartHarness;

ShapeBounds box(Vec3 min, Vec3 max) { return ShapeBounds{min, max}; }

TEST(CombinedCuts, BoxesKeepApartOnlyWhenNoPairMeets) {
    struct Case {
        const char* name;
        std::vector<ShapeBounds> boxes;
        bool apart;
    };
    const std::vector<Case> cases = {
        {"none", {}, true},
        {"apart along z only", {box({0, 0, 0}, {1, 1, 1}), box({0, 0, 2}, {1, 1, 3})}, true},
        {"closer than the gap", {box({0, 0, 0}, {1, 1, 1}), box({1 + 5e-7, 0, 0}, {2, 1, 1})}, false},
        {"just past the gap", {box({0, 0, 0}, {1, 1, 1}), box({1 + 2e-6, 0, 0}, {2, 1, 1})}, true},
        // The long box overlaps both others along x; the first of them is apart in y, the second
        // meets it: the sweep must not stop at the first.
        {"long box past a neighbour",
         {box({3, 0, 0}, {4, 1, 1}), box({0, 0, 0}, {10, 1, 1}), box({1, 5, 0}, {2, 6, 1})},
         false},
        {"a row", {box({0, 0, 0}, {1, 1, 1}), box({20, 0, 0}, {21, 1, 1}), box({10, 0, 0}, {11, 1, 1})}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(boxes_keep_apart(c.boxes), c.apart) << c.name;
}

TEST(CombinedCuts, EveryElementKeptMeansOneImageEach) {
    const ShapeHistory kept{.faces = {{0, {0}}, {1, {3}}}, .edges = {{0, {2}}}};
    const ShapeHistory split{.faces = {{0, {0, 4}}, {1, {3}}}, .edges = {{0, {2}}}};
    const ShapeHistory removed{.faces = {{0, {0}}, {1, {3}}}, .edges = {{0, {}}}};
    const ShapeHistory no_edges{.faces = {{0, {0}}}, .edges = {}};
    EXPECT_TRUE(keeps_every_element(kept));
    EXPECT_FALSE(keeps_every_element(split));
    EXPECT_FALSE(keeps_every_element(removed));
    EXPECT_FALSE(keeps_every_element(no_edges));
    EXPECT_FALSE(keeps_every_element(ShapeHistory{}));
}

// A 100 x 100 x 10 plate and round bores through it.
class CombinedRounds : public ::testing::Test {
protected:
    PartHarness h;
    ShapeHandle plate{};

    void SetUp() override {
        h.block({0, 0}, {100, 100}, 10, "Plate");
        plate = *h.body;
    }

    // Bores of radius 2 through the plate at the centres, owned by the list.
    OwnedShapes bores(const std::vector<Vec2>& centres) {
        OwnedShapes out(*h.kernel);
        const Plane mid{{0, 0, 5}, {1, 0, 0}, {0, 1, 0}};
        for (const Vec2& c : centres) {
            auto tool = h.kernel->extrude(circle_profile(mid, c, 2), ExtrudeParams{.distance = 20, .symmetric = true});
            EXPECT_TRUE(tool.has_value());
            if (tool) out.add(*tool);
        }
        return out;
    }

    // Round 0: all tools but the last; round 1: the last.
    static RoundTools leading_then_last(const OwnedShapes& tools) {
        return [&tools](std::size_t round) -> std::optional<std::span<const ShapeHandle>> {
            const std::span<const ShapeHandle> all = tools.handles();
            return round == 0 ? all.first(all.size() - 1) : all.last(1);
        };
    }
};

TEST_F(CombinedRounds, RoundsGiveTheOneAtATimeBodyAndHistory) {
    const OwnedShapes tools = bores({{10, 10}, {30, 10}, {50, 10}, {70, 10}});
    const std::size_t before = h.kernel->live_shapes();
    auto combined =
        boolean_in_rounds(*h.kernel, plate, BooleanOp::Cut, 2, leading_then_last(tools), ElementRule::KeepEvery);
    ASSERT_TRUE(combined);
    EXPECT_EQ(h.kernel->live_shapes(), before + 1);

    RunningCut in_turn(*h.kernel, plate);
    for (ShapeHandle tool : tools.handles()) {
        auto step = h.kernel->boolean_with_report(in_turn.get(), tool, BooleanOp::Cut);
        ASSERT_TRUE(step);
        in_turn.follow(step->result, std::move(step->body));
    }
    auto [body, history] = in_turn.take();
    const OwnedShape reference(*h.kernel, body);
    EXPECT_EQ(h.kernel->live_shapes(), before + 2);
    EXPECT_EQ(*h.kernel->topology(combined->body.get()), *h.kernel->topology(reference.get()));
    ASSERT_TRUE(history);
    EXPECT_EQ(combined->history, *history);
    EXPECT_NEAR(h.volume(combined->body.get()), 100000 - 4 * std::numbers::pi * 4 * 10, 1e-6);
}

TEST_F(CombinedRounds, GivingUpLeavesTheStoreAsItWas) {
    const OwnedShapes tools = bores({{10, 10}, {30, 10}, {50, 10}});
    // A bore across the plate's edge splits edges of the body it meets.
    const OwnedShapes notches = bores({{10, 50}, {30, 50}, {0, 80}});
    const RoundTools second_round_missing = [&](std::size_t round) -> std::optional<std::span<const ShapeHandle>> {
        if (round == 0) return tools.handles().first(2);
        return std::nullopt;
    };
    const RoundTools first_round_missing = [](std::size_t) { return std::optional<std::span<const ShapeHandle>>(); };
    const KernelError boom = KernelError::operation_failed("boom");
    struct Case {
        const char* name;
        std::size_t rounds;
        RoundTools tools;
        ElementRule rule;
        const char* failing = nullptr;  // the kernel operation that fails, once
    };
    const std::vector<Case> cases = {
        {"no rounds", 0, leading_then_last(tools), ElementRule::Any},
        {"no tools for the second round", 2, second_round_missing, ElementRule::Any},
        {"an empty round", 2,
         [&](std::size_t round) -> std::optional<std::span<const ShapeHandle>> {
             return round == 0 ? tools.handles() : std::span<const ShapeHandle>();
         },
         ElementRule::Any},
        {"the first round's Boolean fails", 2, leading_then_last(tools), ElementRule::Any, "boolean_many_with_report"},
        {"the last round's Boolean fails", 2, leading_then_last(tools), ElementRule::Any, "boolean_with_report"},
        {"the last round splits an edge", 2, leading_then_last(notches), ElementRule::KeepEvery},
        {"no tools for the first round", 1, first_round_missing, ElementRule::Any},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.failing != nullptr) h.kernel->fail_next(c.failing, boom);
        const std::size_t before = h.kernel->live_shapes();
        EXPECT_FALSE(boolean_in_rounds(*h.kernel, plate, BooleanOp::Cut, c.rounds, c.tools, c.rule));
        EXPECT_EQ(h.kernel->live_shapes(), before);
        h.kernel->clear_failures();
    }
    // The splitting notches pass where the rule allows it.
    const std::size_t before = h.kernel->live_shapes();
    auto allowed = boolean_in_rounds(*h.kernel, plate, BooleanOp::Cut, 2, leading_then_last(notches), ElementRule::Any);
    ASSERT_TRUE(allowed);
    EXPECT_EQ(h.kernel->live_shapes(), before + 1);
}

TEST_F(CombinedRounds, RunningCutReleasesWhatItReplacesButNotItsStart) {
    const OwnedShapes tools = bores({{10, 10}, {30, 10}});
    const std::size_t before = h.kernel->live_shapes();
    {
        RunningCut cut(*h.kernel, plate);
        cut.follow(plate, std::nullopt);  // a step that changed nothing
        EXPECT_EQ(cut.get(), plate);
        for (ShapeHandle tool : tools.handles()) {
            auto step = h.kernel->boolean_with_report(cut.get(), tool, BooleanOp::Cut);
            ASSERT_TRUE(step);
            cut.follow(step->result, std::move(step->body));
            EXPECT_EQ(h.kernel->live_shapes(), before + 1);
        }
        cut.follow(plate, std::nullopt);  // back to the start: the intermediate goes
        EXPECT_EQ(h.kernel->live_shapes(), before);
        auto [body, history] = cut.take();
        EXPECT_EQ(body, plate);
        EXPECT_TRUE(history.has_value());
    }
    EXPECT_EQ(h.kernel->live_shapes(), before);
}

}  // namespace
}  // namespace cad
