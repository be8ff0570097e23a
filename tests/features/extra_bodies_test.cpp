// Covers, through whole rebuilds on the real kernel: the two pieces of a split are two bodies
// that Delete Body, Keep Body and a Combine's tool lookup tell apart (the body kept, deleted or
// combined is the right piece, told by its volume), and the answer stays the same when the
// part is rebuilt again from its cache and from scratch. Also: a body lookup of a weldment's
// id, which all its members share, answers the first member.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/rebuild.h"
#include "features/extrude_eval.h"
#include "part_harness.h"

namespace cad {
namespace {

class SplitBodies : public ::testing::Test {
protected:
    test::PartHarness h;
    RebuildState state = new_rebuild_state();
    BodyId block;  // the block 0..10 on every axis; after the split, its upper piece (600)
    BodyId lower;  // the split's second piece, below z = 4 (400)

    void SetUp() override {
        ExtrudeBoss boss;
        boss.sketch = h.rect_sketch(test::xy_plane(), {0, 0}, {10, 10});
        boss.distance = 10;
        block = body_id_of(h.add("Block", std::move(boss)));
        const FeatureId split =
            h.add("Split", SplitBody{.body = block, .plane = test::offset_plane(test::xy_plane(), 4)});
        lower = body_id_of(split);
    }

    // The live bodies after a rebuild, each with its volume.
    std::vector<std::pair<BodyId, double>> rebuild(bool parallel) {
        const RebuildReport report = parallel ? rebuild_part(h.doc, *h.kernel, feature_evaluator(), state)
                                              : rebuild_part_sequential(h.doc, *h.kernel, feature_evaluator(), state);
        for (const FeatureError& e : report.errors) ADD_FAILURE() << e.message;
        std::vector<std::pair<BodyId, double>> out;
        for (const BodyEntry& entry : state.bodies) out.emplace_back(entry.body, std::round(h.volume(entry.shape)));
        return out;
    }
};

TEST_F(SplitBodies, DeleteAndKeepTellThePiecesApart) {
    using Live = std::vector<std::pair<BodyId, double>>;
    EXPECT_EQ(rebuild(false), (Live{{block, 600}, {lower, 400}}));
    struct Case {
        const char* name;
        DeleteKeepBody def;
        Live live;
    };
    const Case cases[] = {
        {"delete the second piece", {.bodies = {lower}}, {{block, 600}}},
        {"delete the first piece", {.bodies = {block}}, {{lower, 400}}},
        {"keep the second piece", {.bodies = {lower}, .keep = true}, {{lower, 400}}},
        {"keep the first piece", {.bodies = {block}, .keep = true}, {{block, 600}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FeatureId id = h.add(c.name, c.def);
        EXPECT_EQ(rebuild(false), c.live);
        // Again from the cache, then with every feature built anew.
        EXPECT_EQ(rebuild(false), c.live);
        for (const FeatureNode& node : h.doc.features) h.doc.features_to_rebuild.insert(node.id);
        EXPECT_EQ(rebuild(false), c.live);
        h.doc.features.pop_back();
        state = new_rebuild_state();
    }
}

TEST_F(SplitBodies, CombineFindsTheSecondPieceAsItsTool) {
    using Live = std::vector<std::pair<BodyId, double>>;
    ExtrudeBoss far_block;
    far_block.sketch = h.rect_sketch(test::xy_plane(), {20, 0}, {30, 10});
    far_block.distance = 1;
    far_block.merge_result = false;
    const BodyId far = body_id_of(h.add("Far", std::move(far_block)));
    h.add("Combine", Combine{.op = CombineOp::Add, .target_body = far, .tool_bodies = {lower}});
    for (bool parallel : {true, false}) {
        SCOPED_TRACE(parallel ? "parallel" : "sequential");
        state = new_rebuild_state();
        EXPECT_EQ(rebuild(parallel), (Live{{block, 600}, {far, 500}}));
    }
}

TEST(WeldmentBodies, LookupOfTheSharedIdAnswersTheFirstMember) {
    test::PartHarness h;
    const FeatureId weldment = h.add("Weldment", Weldment{});
    const BodyId id = body_id_of(weldment);
    h.outcomes[weldment] =
        FeatureOutcome{.body = ShapeHandle{11}, .extra_shapes = {ShapeHandle{12}, ShapeHandle{13}}, .body_id = id};
    const FeatureId probe = h.add("Probe", Combine{});
    EXPECT_EQ(body_list(h.context(), h.node(probe), id), ShapeHandle{11});
}

}  // namespace
}  // namespace cad
