// The decision before a pass of what is built and what keeps its outcome, with the clean-up of
// features that became inactive and of bodies that come back.

#include <gtest/gtest.h>

#include <algorithm>

#include "document/rebuild_reuse.h"
#include "rebuild_engine_fixtures.h"

namespace cad::test {
namespace {

using RebuildReuse = RebuildEngine;

TEST_F(RebuildReuse, FirstBuildBuildsEveryActiveFeatureWithoutMarking) {
    boss("A");
    const FeatureId b = boss("B");
    boss("C");
    find_feature(doc, b)->suppressed = true;
    doc.features_to_rebuild.clear();
    for (auto& node : doc.features) node.status = feature_status::Ok{};
    EXPECT_EQ(reuse_and_invalidate(doc, state), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(doc.features_to_rebuild.empty());
    EXPECT_EQ(statuses(doc), (std::vector<std::string>{"Ok", "Suppressed", "Ok"}));
}

TEST_F(RebuildReuse, SuppressingABuiltFeatureMarksEverythingAfterIt) {
    const FeatureId a = boss("A");
    const FeatureId b = fillet("B", a);
    const FeatureId c = boss("C");
    const FeatureId d = boss("D");
    sequential();
    find_feature(doc, d)->status = feature_status::Error{"old"};
    state.meshes[b] = BodyMesh{};
    doc.bends.push_back(with<BendRecord>([&](BendRecord& r) { r.feature = b; }));

    find_feature(doc, b)->suppressed = true;
    EXPECT_EQ(reuse_and_invalidate(doc, state), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(statuses(doc), (std::vector<std::string>{"Ok", "Suppressed", "Dirty", "Error:old"}));
    EXPECT_EQ(queued(doc), (std::vector<std::size_t>{3, 4}));
    EXPECT_FALSE(state.outcomes.contains(b));
    EXPECT_FALSE(state.meshes.contains(b));
    EXPECT_TRUE(doc.bends.empty());

    // Again, without an outcome left: only the status is set, and nothing after it is marked.
    doc.features_to_rebuild.clear();
    find_feature(doc, c)->status = feature_status::Ok{};
    (void)c;
    const auto flags = reuse_and_invalidate(doc, state);
    EXPECT_EQ(flags, (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(doc.features_to_rebuild.empty());
}

TEST_F(RebuildReuse, RollingBackAboveACombineMarksFromItsEarliestToolCreator) {
    const FeatureId a = boss("A");
    const FeatureId b = boss("B");
    const FeatureId c = boss("C");
    combine("Combine1", a, {c, b});
    sequential();
    doc.rollback_index = 3;
    const auto flags = reuse_and_invalidate(doc, state);
    // B, the earlier of the two tool creators, and everything after it come back.
    EXPECT_EQ(flags, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(queued(doc), (std::vector<std::size_t>{2, 3, 4}));
    // And the bodies really come back in the pass.
    sequential();
    EXPECT_EQ(live_bodies(), (std::vector<BodyId>{body_id_of(a), body_id_of(b), body_id_of(c)}));
}

TEST_F(RebuildReuse, OutcomeOfAMovedOrDeletedCreatorIsRebuiltWithEverythingAfter) {
    const FeatureId a = boss("A");
    const FeatureId b = fillet("B", a);
    boss("C");
    sequential();
    state.outcomes.at(b).body_id = BodyId::new_id();  // its creator is gone
    EXPECT_EQ(reuse_and_invalidate(doc, state), (std::vector<bool>{false, true, true}));
}

TEST_F(RebuildReuse, DirtyFeatureInErrorKeepsItsStatus) {
    const FeatureId a = boss("A");
    sequential();
    find_feature(doc, a)->status = feature_status::Error{"bad"};
    doc.features_to_rebuild.insert(a);
    EXPECT_EQ(reuse_and_invalidate(doc, state), std::vector<bool>{true});
    EXPECT_EQ(status_of(doc, a), "Error:bad");
}

// Editing a Combine, or a feature between a tool's creator and the Combine, builds the Combine
// again. Its tool's creator must be built again too: its cached outcome lost the body when the
// Combine consumed it, so reusing it would leave the Combine without its tool.
TEST_F(RebuildReuse, RebuildingACombineRebuildsItsToolCreators) {
    const FeatureId a = boss("A");
    const FeatureId b = boss("B");
    const FeatureId x = boss("X");
    const FeatureId c = combine("Combine1", a, {b});
    for (const FeatureId& edited : {c, x}) {
        for (bool parallel_pass : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "edited " << (edited == c ? "combine" : "between")
                                              << (parallel_pass ? " parallel" : " sequential"));
            state = new_rebuild_state();
            doc.features_to_rebuild.clear();
            sequential();
            doc.features_to_rebuild.insert(edited);
            builder.clear_calls();
            const RebuildReport report = parallel_pass ? parallel() : sequential();
            EXPECT_TRUE(report.errors.empty()) << report.errors.front().message;
            EXPECT_EQ(status_of(doc, c), "Ok");
            EXPECT_EQ(report.skipped, 1u);  // only A, before the tool's creator, is reused
            auto built = builder.built_names();
            std::sort(built.begin(), built.end());  // B and X may build side by side
            EXPECT_EQ(built, (std::vector<std::string>{"B", "Combine1", "X"}));
            EXPECT_EQ(live_bodies(), (std::vector<BodyId>{body_id_of(a), body_id_of(x)}));
            expect_held_shapes_alive();
        }
    }
    (void)b;
}

TEST_F(RebuildReuse, EditAfterTheCombineStillReusesTheStrippedCreators) {
    const FeatureId a = boss("A");
    const FeatureId b = boss("B");
    combine("Combine1", a, {b});
    const FeatureId f = fillet("F", a);
    sequential();
    doc.features_to_rebuild.insert(f);
    builder.clear_calls();
    const RebuildReport report = sequential();
    EXPECT_TRUE(report.errors.empty());
    EXPECT_EQ(builder.built_names(), std::vector<std::string>{"F"});
    EXPECT_EQ(live_bodies(), std::vector<BodyId>{body_id_of(a)});
}

}  // namespace
}  // namespace cad::test
