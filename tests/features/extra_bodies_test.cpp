// Covers, through whole rebuilds on the real kernel: the two pieces of a split are two bodies
// that Delete Body, Keep Body and a Combine's tool lookup tell apart (the body kept, deleted or
// combined is the right piece, told by its volume), and the answer stays the same when the
// part is rebuilt again from its cache and from scratch. Also: a weldment's members are bodies of
// their own ids, stable over rebuilds, that the body lookup, Delete Body, Keep Body and a
// Combine's tool tell apart (each member told by its length).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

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
        h.add(c.name, c.def);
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

TEST(WeldmentBodies, LookupOfAMembersIdAnswersThatMember) {
    test::PartHarness h;
    const FeatureId weldment = h.add("Weldment", Weldment{});
    const BodyId id = body_id_of(weldment);
    h.outcomes[weldment] =
        FeatureOutcome{.body = ShapeHandle{11}, .extra_shapes = {ShapeHandle{12}, ShapeHandle{13}}, .body_id = id};
    const FeatureId probe = h.add("Probe", Combine{});
    EXPECT_EQ(body_list(h.context(), h.node(probe), id), ShapeHandle{11});
    EXPECT_EQ(body_list(h.context(), h.node(probe), weldment_member_body_id(weldment, 1)), ShapeHandle{12});
    EXPECT_EQ(body_list(h.context(), h.node(probe), weldment_member_body_id(weldment, 2)), ShapeHandle{13});
}

// Three square tubes 10 x 10 (wall 1, section 36) along a chain of lines of 100, 50 and 20 on the
// top plane; each member is swept along its whole line, so they overlap at the corners.
class WeldmentMembers : public ::testing::Test {
protected:
    test::PartHarness h;
    RebuildState state = new_rebuild_state();
    FeatureId weldment;
    BodyId first, second, third;

    void SetUp() override {
        sketch::Sketch path = sketch::new_sketch();
        // The members follow the path's chain, which starts from the line of the smallest id: the
        // ids are drawn in ascending order so that the chain runs 100, 50, 20 in every run.
        std::array ids{SketchEntityId::new_id(), SketchEntityId::new_id(), SketchEntityId::new_id()};
        std::ranges::sort(ids);
        std::size_t next = 0;
        for (const auto& [a, b] : {std::pair{Vec2{0, 0}, Vec2{100, 0}}, std::pair{Vec2{100, 0}, Vec2{100, 50}},
                                   std::pair{Vec2{100, 50}, Vec2{120, 50}}})
            path.entities.emplace(ids[next++], sketch::Entity{.geo = sketch::Line{a, b}});
        weldment = h.add(
            "Weldment",
            Weldment{.path_sketch = h.sketch_on(test::xy_plane(), std::move(path)),
                     .profile = {
                         .kind = WeldmentProfileKind::SquareTube, .width_mm = 10, .height_mm = 10, .thickness_mm = 1}});
        first = weldment_member_body_id(weldment, 0);
        second = weldment_member_body_id(weldment, 1);
        third = weldment_member_body_id(weldment, 2);
    }

    std::vector<std::pair<BodyId, double>> rebuild(bool parallel) {
        const RebuildReport report = parallel ? rebuild_part(h.doc, *h.kernel, feature_evaluator(), state)
                                              : rebuild_part_sequential(h.doc, *h.kernel, feature_evaluator(), state);
        for (const FeatureError& e : report.errors) ADD_FAILURE() << e.message;
        std::vector<std::pair<BodyId, double>> out;
        for (const BodyEntry& entry : state.bodies) out.emplace_back(entry.body, std::round(h.volume(entry.shape)));
        return out;
    }
};

TEST_F(WeldmentMembers, EachMemberIsABodyOfItsOwnThatOperationsTellApart) {
    using Live = std::vector<std::pair<BodyId, double>>;
    const Live members{{first, 3600}, {second, 1800}, {third, 720}};
    EXPECT_EQ(first, body_id_of(weldment));
    EXPECT_NE(second, third);
    for (bool parallel : {false, true}) {
        SCOPED_TRACE(parallel ? "parallel" : "sequential");
        state = new_rebuild_state();
        EXPECT_EQ(rebuild(parallel), members);
        for (const auto& [body, volume] : members) EXPECT_EQ(feature_owning_body(state, h.doc, body), weldment);
        // Rebuilt from the cache and from scratch, each member keeps its id.
        EXPECT_EQ(rebuild(parallel), members);
        h.doc.features_to_rebuild.insert(weldment);
        EXPECT_EQ(rebuild(parallel), members);
    }

    struct Case {
        const char* name;
        DeleteKeepBody def;
        Live live;
    };
    const Case cases[] = {
        {"delete the second member", {.bodies = {second}}, {{first, 3600}, {third, 720}}},
        {"keep the third member", {.bodies = {third}, .keep = true}, {{third, 720}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.add(c.name, c.def);
        for (bool parallel : {false, true}) {
            state = new_rebuild_state();
            EXPECT_EQ(rebuild(parallel), c.live) << (parallel ? "parallel" : "sequential");
        }
        h.doc.features.pop_back();
    }

    // The third member joined to the second: their union, less the corner they share.
    h.add("Combine", Combine{.op = CombineOp::Add, .target_body = second, .tool_bodies = {third}});
    for (bool parallel : {false, true}) {
        SCOPED_TRACE(parallel ? "parallel" : "sequential");
        state = new_rebuild_state();
        const Live live = rebuild(parallel);
        ASSERT_EQ(live.size(), 2u);
        EXPECT_EQ(live[0], (std::pair{first, 3600.0}));
        EXPECT_EQ(live[1].first, second);
        EXPECT_GT(live[1].second, 1800);
        EXPECT_LT(live[1].second, 2520);
    }
}

}  // namespace
}  // namespace cad
