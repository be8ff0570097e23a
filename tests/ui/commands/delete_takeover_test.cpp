// Deleting a feature that the later features only seemed to use, on the bracket rebuilt by the
// real kernel (support/hole_bracket.h): the round's edge, the pocket's face and the bottom face a
// bore is cut up to were picked on Hole2's result, and deleting Hole2 hands them to Hole1, whose
// result holds the same edge and faces, while a round of Hole2's own hole rim still loses its
// edge. Covered: the hand-overs and the plan's failing features with and without the last
// rebuild's outcomes, the "Confirm Delete" rows that name only the feature that really fails, the
// deletion in one undo step and the rebuild after it (every feature ok, the volume of the bracket
// without Hole2, the dangling round's text naming Hole2, not its id), and Undo giving the
// references back to Hole2.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "document/deletion_plan.h"
#include "document/feature_deps.h"
#include "document/history.h"
#include "document/reference_takeover.h"
#include "document/undo.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/hole_bracket.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/commands/confirm_delete.h"
#include "ui/commands/delete_routing.h"
#include "ui/state/app_state.h"
#include "ui/state/delete_targets.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

class DeleteTakeover : public cad::test::TempDirTest {
protected:
    // The bracket open in its own tab and rebuilt; false when the worker did not settle.
    // With `bore`, Cut2 also drills a Ø4 hole at (90, 50) from the top down to the bottom face,
    // picked (Up To Face) on Hole2's result.
    bool open(bool rim_round, bool bore = false) {
        bracket = cad::test::hole_bracket(rim_round);
        if (bore) {
            sketch::Sketch circle = sketch::new_sketch();
            sketch::add_entity(circle, sketch::Entity{.geo = sketch::Circle{.center = {90, 50}, .radius = 2}});
            const PlaneRef top =
                plane_ref::Offset{.base = Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}), .distance = 20};
            const SketchId sketch = add_sketch(bracket.part, SketchNode{"Sketch6", std::move(circle), top, false});
            const GeometryRef bottom{
                .owning_feature = bracket.hole2,
                .kind = TopoKind::Face,
                .hint = TopoHint{.point = {50, 30, 0}, .direction = Vec3{0, 0, -1}, .measure = 5717}};
            cut2 = insert_feature_node(
                bracket.part, "Cut2",
                ExtrudeCut{.sketch = sketch, .reverse = true, .end = extrude_end::UpToFace{bottom}});
        }
        auto rebuilt = cad::test::rebuilt_state(dir.path(), bracket.part);
        if (!rebuilt) return false;
        state = std::move(*rebuilt);
        return true;
    }
    const FeatureNode& node(const FeatureId& id) const { return *find_feature(state.active_session().part, id); }
    const GeometryRef& fillet_edge(const FeatureId& id) const { return std::get<Fillet>(node(id).def).edges.front(); }
    const GeometryRef& cut_face() const {
        const SketchId sketch = std::get<ExtrudeCut>(node(bracket.cut1).def).sketch;
        return std::get<plane_ref::Face>(state.active_session().part.sketches.at(sketch).plane.as_variant()).value;
    }
    double volume() {
        double total = 0;
        for (const BodyEntry& body : state.active_session().rebuild_result().bodies)
            total += state.services.kernel->mass_properties(body.shape)->volume;
        return total;
    }
    std::vector<std::string> consequences() const {
        std::vector<std::string> rows;
        for (const ConfirmDeleteRow& row :
             confirm_delete_body(state.active_session().part, state.active_session().rebuild_result().feature_results,
                                 *state.active_session().pending_delete())
                 .rows)
            if (row.consequence) rows.push_back(row.text);
        return rows;
    }

    cad::test::HoleBracket bracket;
    FeatureId cut2;
    AppState state = test::test_app_state(dir);
};

TEST_F(DeleteTakeover, AnEarlierFeatureTakesOverWhatTheDeletedOneOnlyPassedOn) {
    ASSERT_TRUE(open(true, true));
    ASSERT_TRUE(state.active_session().rebuild_errors.empty());
    const DeleteTarget hole2[] = {DeleteTarget::feature(bracket.hole2)};
    const FeatureOutcomes& outcomes = state.active_session().rebuild_result().feature_results;

    const DeletePlan plan = apply_confirmed_delete(state.active_session().part, outcomes, hole2, false, false);
    EXPECT_EQ(plan.features, std::vector<FeatureId>{bracket.hole2});
    EXPECT_EQ(plan.failing_features, std::vector<FeatureId>{bracket.fillet2}) << "only the rim round loses its edge";
    ASSERT_EQ(plan.takeovers.size(), 3u);
    EXPECT_EQ(plan.takeovers[0].from, fillet_edge(bracket.fillet1));
    EXPECT_EQ(plan.takeovers[1].from, std::get<extrude_end::UpToFace>(std::get<ExtrudeCut>(node(cut2).def).end).value);
    EXPECT_EQ(plan.takeovers[2].from, cut_face());
    for (const ReferenceTakeover& t : plan.takeovers) {
        EXPECT_EQ(t.to.owning_feature, bracket.hole1);
        EXPECT_EQ(t.to.kind, t.from.kind);
    }
    EXPECT_FALSE(earlier_holder(state.active_session().part, outcomes, {bracket.hole2}, fillet_edge(bracket.fillet2)));

    // Without a rebuild to read nothing is handed over, and every user of Hole2 is said to fail.
    EXPECT_EQ(
        apply_confirmed_delete(state.active_session().part, FeatureOutcomes{}, hole2, false, false).failing_features,
        (std::vector<FeatureId>{bracket.fillet1, bracket.cut1, bracket.fillet2, cut2}));
    // Deleting the child features takes only the one that fails.
    EXPECT_EQ(apply_confirmed_delete(state.active_session().part, outcomes, hole2, false, true).features,
              (std::vector<FeatureId>{bracket.hole2, bracket.fillet2}));
    // With Hole1 deleted as well, Extrude1 holds the edge and the face.
    const DeleteTarget both[] = {DeleteTarget::feature(bracket.hole1), DeleteTarget::feature(bracket.hole2)};
    const DeletePlan deeper = apply_confirmed_delete(state.active_session().part, outcomes, both, false, false);
    ASSERT_EQ(deeper.takeovers.size(), 3u);
    for (const ReferenceTakeover& t : deeper.takeovers) EXPECT_EQ(t.to.owning_feature, bracket.extrude);
}

// A reference point at the centre of the bottom face, picked on Hole2's result: the point's own
// face reference is handed over as the features' face lists are, and the point does not fail.
TEST_F(DeleteTakeover, AReferencePointsFaceIsHandedOverToo) {
    bracket = cad::test::hole_bracket(false);
    const GeometryRef bottom{.owning_feature = bracket.hole2,
                             .kind = TopoKind::Face,
                             .hint = TopoHint{.point = {50, 30, 0}, .direction = Vec3{0, 0, -1}, .measure = 5717}};
    const FeatureId point = insert_feature_node(bracket.part, "Point1",
                                                ReferencePoint{.source = reference_point_source::FaceCenter{bottom}});
    auto rebuilt = cad::test::rebuilt_state(dir.path(), bracket.part);
    ASSERT_TRUE(rebuilt);
    state = std::move(*rebuilt);
    ASSERT_TRUE(state.active_session().rebuild_errors.empty());

    const DeleteTarget hole2[] = {DeleteTarget::feature(bracket.hole2)};
    const DeletePlan plan = apply_confirmed_delete(
        state.active_session().part, state.active_session().rebuild_result().feature_results, hole2, false, false);
    EXPECT_TRUE(plan.failing_features.empty());
    const auto handed = std::ranges::find(plan.takeovers, bottom, &ReferenceTakeover::from);
    ASSERT_NE(handed, plan.takeovers.end());
    EXPECT_EQ(handed->to.owning_feature, bracket.hole1);
    EXPECT_EQ(std::ranges::find(plan.failing_features, point), plan.failing_features.end());
}

TEST_F(DeleteTakeover, ConfirmDeleteNamesOnlyWhatFailsAndTheRebuildKeepsTheRest) {
    ASSERT_TRUE(open(true));
    state.active_session().selection = {SelectionItem::feature(bracket.hole2)};
    cmd_delete_selection(state);
    ASSERT_TRUE(state.active_session().pending_delete());
    EXPECT_EQ(consequences(), (std::vector<std::string>{"Sketch3 \u2014 absorbed sketch, kept as a sketch",
                                                        "Fillet2 \u2014 child feature, fails to rebuild"}));

    answer_confirm_delete(state, DeleteAnswer::Yes);
    EXPECT_EQ(state.status_text, "Deleted 1 item; 1 dependent feature now reports rebuild errors");
    EXPECT_EQ(fillet_edge(bracket.fillet1).owning_feature, bracket.hole1);
    EXPECT_EQ(cut_face().owning_feature, bracket.hole1);
    ASSERT_TRUE(cad::test::settle(state));
    for (const FeatureId& id : {bracket.extrude, bracket.hole1, bracket.fillet1, bracket.cut1})
        EXPECT_TRUE(std::holds_alternative<feature_status::Ok>(node(id).status)) << node(id).name;
    const auto* failed = std::get_if<feature_status::Error>(&node(bracket.fillet2).status);
    ASSERT_TRUE(failed);
    // The gone feature is named as the user knew it, never by its id.
    EXPECT_EQ(failed->message, "reference could not be resolved: referenced feature 'Hole2' does not exist");

    // The rim round goes too: what stays is the bracket without Hole2.
    state.active_session().selection = {SelectionItem::feature(bracket.fillet2)};
    cmd_delete_selection(state);
    answer_confirm_delete(state, DeleteAnswer::Yes);
    ASSERT_TRUE(cad::test::settle(state));
    EXPECT_TRUE(state.active_session().rebuild_errors.empty());
    EXPECT_NEAR(volume(), cad::test::kBracketWithoutHole2Volume, 0.01);

    // Undo, twice: Hole2 is back and the references name it again.
    ASSERT_TRUE(undo(state.active_session().part_history(), state.active_session().part));
    ASSERT_TRUE(undo(state.active_session().part_history(), state.active_session().part));
    ASSERT_TRUE(find_feature(state.active_session().part, bracket.hole2));
    EXPECT_EQ(fillet_edge(bracket.fillet1).owning_feature, bracket.hole2);
    EXPECT_EQ(cut_face().owning_feature, bracket.hole2);
}

}  // namespace
}  // namespace cad::ui
