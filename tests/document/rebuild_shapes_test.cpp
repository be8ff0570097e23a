// Shapes of outcomes that a rebuild replaces or drops go back to the kernel; shapes that any
// outcome or live body still holds stay.

#include <gtest/gtest.h>

#include <algorithm>

#include "rebuild_engine_fixtures.h"

namespace cad::test {
namespace {

class RebuildShapes : public RebuildEngine {
public:
    std::vector<FeatureId> ids;

    // A part with a chain on one body, a tool body combined into it, a fillet that shares its
    // input's shape, and a weldment with members.
    void make_part() {
        const FeatureId a = boss("A");
        ids.push_back(a);
        ids.push_back(fillet("B", a));
        const FeatureId c = boss("C");
        ids.push_back(c);
        ids.push_back(combine("Combine1", a, {c}));
        ids.push_back(passthrough("Same1", a));
        ids.push_back(fillet("D", a));
        const FeatureId w = add("Weldment1", Weldment{});
        builder.scripts[w].extra_boxes = 2;
        ids.push_back(w);
    }
};

TEST_F(RebuildShapes, LiveShapeCountStaysFlatOverAHundredRebuilds) {
    make_part();
    for (bool parallel_pass : {false, true}) {
        SCOPED_TRACE(parallel_pass ? "parallel" : "sequential");
        parallel_pass ? parallel() : sequential();
        const std::size_t after_first = kernel->live_shapes();
        for (int round = 0; round < 100; ++round) {
            doc.features_to_rebuild.insert(ids[static_cast<std::size_t>(round) % ids.size()]);
            const RebuildReport report = parallel_pass ? parallel() : sequential();
            ASSERT_TRUE(report.errors.empty()) << report.errors.front().message;
            ASSERT_EQ(kernel->live_shapes(), after_first) << "round " << round;
        }
        expect_held_shapes_alive();
    }
}

TEST_F(RebuildShapes, EveryLiveShapeIsHeldByTheState) {
    make_part();
    sequential();
    doc.features_to_rebuild.insert(ids[0]);
    sequential();
    // Nothing leaks: what the kernel still stores is exactly what the state refers to.
    std::vector<ShapeHandle> held;
    for (const auto& [id, outcome] : state.outcomes) {
        if (outcome.body) held.push_back(*outcome.body);
        held.insert(held.end(), outcome.extra_shapes.begin(), outcome.extra_shapes.end());
    }
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    auto live = kernel->live_handles();
    std::sort(live.begin(), live.end());
    EXPECT_EQ(live, held);
}

TEST_F(RebuildShapes, SharedInputStaysWhileAnotherOutcomeHoldsIt) {
    const FeatureId a = boss("A");
    const FeatureId p = passthrough("Same1", a);
    sequential();
    const ShapeHandle shared = *state.outcomes.at(a).body;
    ASSERT_EQ(state.outcomes.at(p).body, shared);

    // The pass-through fillet is built again and drops its old outcome, which held A's shape.
    doc.features_to_rebuild.insert(p);
    sequential();
    EXPECT_TRUE(kernel->topology(shared).has_value());
    EXPECT_EQ(kernel->live_shapes(), 1u);

    // It now fails and passes its input on: the shape is still shared.
    builder.scripts[p].failure = "no edge";
    doc.features_to_rebuild.insert(p);
    sequential();
    EXPECT_TRUE(kernel->topology(shared).has_value());

    // A is built again: its old shape is held by nothing any more and goes.
    builder.scripts[p].failure.reset();
    doc.features_to_rebuild.insert(a);
    sequential();
    EXPECT_FALSE(kernel->topology(shared).has_value());
    EXPECT_EQ(kernel->live_shapes(), 1u);
    expect_held_shapes_alive();
}

TEST_F(RebuildShapes, SuppressedFeatureAndConsumedToolGiveTheirShapesBack) {
    const FeatureId a = boss("A");
    const FeatureId b = fillet("B", a);
    const FeatureId c = boss("C");
    combine("Combine1", b, {c});
    sequential();
    // A's box, B's, and the combined result; C's box went when it was consumed.
    EXPECT_EQ(kernel->live_shapes(), 3u);
    const ShapeHandle fillet_shape = *state.outcomes.at(b).body;

    find_feature(doc, b)->suppressed = true;
    const RebuildReport report = sequential();
    // The combine now targets a suppressed feature's body and fails; B's shape is gone.
    EXPECT_EQ(report.errors.size(), 1u);
    EXPECT_FALSE(kernel->topology(fillet_shape).has_value());
    expect_held_shapes_alive();
}

}  // namespace
}  // namespace cad::test
