// Smart Dimension placement with the real solver:
// - a line's length lands driving and opens the editor; a length the sketch already fixes lands
//   driven; a sketch that cannot be solved refuses the dimension and records nothing;
// - a redundant relation already in the sketch does not make a new, independent dimension read
//   as a conflict;
// - a length already dimensioned is not doubled: the existing one is selected and its label
//   waits to move;
// - two parallel lines get their spacing and a Parallel relation; two lines at 30 degrees an
//   angle; the picks and refusals of the second click.
#include "ui/sketch/sketch_dimension_placement.h"
#include "ui/sketch/sketch_tool_switch.h"

#include <gtest/gtest.h>

#include <numbers>

#include "document/undo.h"
#include "sketch/edit.h"
#include "sketch/solve_entry.h"
#include "sketch_fixture.h"
#include "ui/sketch/sketch_dimension_values.h"
#include "ui/sketch/sketch_tab_state.h"

namespace cad::ui {
namespace {

using sketch::PointRoleKind;

// Drives the Dimension tool straight through its click function with sketch coordinates, without
// frames or a pointer. The first click picks geometry and sets a target, a second one on other
// geometry may change that target, and a click on empty space puts the label down and places the
// dimension. The picks and the target live in the sketch mode, the editor and a waiting label move
// in the tab state, and both last from click to click.
class DimensionPlacement : public test::SketchModeTest {
protected:
    void SetUp() override {
        SketchModeTest::SetUp();
        sketch_mode(state.active_session()).active_tool = SketchTool::Dimension;
    }
    void click(Vec2 p, DimensionModifiers keys = {}) { dimension_tool_click(SketchContext{state}, id, p, 0.5, keys); }
    // Geometry and relations that a test puts straight into the sketch add no undo entry, so this
    // counts what the tool records.
    std::size_t steps() const { return state.active_session().part_history().undo_entries.size(); }
    // Leaves out relations such as Horizontal and Parallel but includes driven dimensions. The
    // order is that of the constraint container, not of placement, so an index is used here just
    // where the size is known to be 1.
    std::vector<sketch::Constraint> dimensions() {
        std::vector<sketch::Constraint> out;
        for (const auto& [cid, c] : sk().constraints)
            if (sketch::is_dimension(c)) out.push_back(c);
        return out;
    }
    SketchModeState& m() { return sketch_mode(state.active_session()); }
    SketchTabState& tab() { return sketch_tab_state(state.active_session()); }
};

TEST_F(DimensionPlacement, ALineLengthLandsDrivingAndOpensTheEditor) {
    const SketchEntityId l = add(sketch::Line{{0, 0}, {40, 0}});
    // One pick on a line does two things: it is already a full target, the line's length, and it
    // stays open as the first half of a pair.
    click({20, 0});
    EXPECT_EQ(m().dimension_first_pick, DimensionPick{l}) << "a line also waits for a second line";
    ASSERT_TRUE(m().dimension_target);
    click({20, 10});
    ASSERT_EQ(dimensions().size(), 1u);
    EXPECT_EQ(dimensions()[0],
              (sketch::Constraint{sketch::Distance{{l, PointRoleKind::Start}, {l, PointRoleKind::End}, 40}}));
    // Whether a dimension drives is not part of the constraint itself but kept in a separate set,
    // so an empty set means the new one drives.
    EXPECT_TRUE(sk().driven.empty());
    EXPECT_EQ(state.status_text, "Dimension placed — type a value, then press Enter");
    ASSERT_EQ(steps(), 1u);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "add dimension");
    ASSERT_TRUE(tab().dimensions.editor);
    EXPECT_EQ(tab().dimensions.editor->text, "40");
    EXPECT_EQ(m().selected_dimension, tab().dimensions.editor->dimension);
    // The label went to (20, 10) and the line's middle is (20, 0), so the stored offset is (0,
    // 10).
    EXPECT_EQ(sk().label_offsets.at(*m().selected_dimension), (Vec2{0, 10}));
    // Placing ends the pick, so the next click starts a new dimension.
    EXPECT_FALSE(m().dimension_target);
    EXPECT_EQ(m().dimension_first_pick, DimensionPick{});
}

TEST_F(DimensionPlacement, AMeasurementTheSketchFixesLandsDriven) {
    const SketchEntityId l = add(sketch::Line{{0, 0}, {40, 0}});
    // Level and 40 long: together these two already fix the horizontal distance between the ends
    // at 40.
    sketch::add_constraint(sk(), sketch::Horizontal{{l, PointRoleKind::Start}, {l, PointRoleKind::End}});
    sketch::add_constraint(sk(), sketch::Distance{{l, PointRoleKind::Start}, {l, PointRoleKind::End}, 40});
    sketch::solve_sketch_after_edit(sk());
    click({20, 0});
    click({20, 10}, {.shift = true});  // the horizontal distance: the length already holds it
    ASSERT_EQ(dimensions().size(), 2u);
    ASSERT_TRUE(m().selected_dimension);
    // The driven dimension is still added, selected and recorded as a step; what it lacks is the
    // editor, since a driven value is measured and not typed.
    EXPECT_TRUE(sk().driven.contains(*m().selected_dimension));
    EXPECT_TRUE(std::holds_alternative<sketch::HorizontalDistance>(sk().constraints.at(*m().selected_dimension)));
    EXPECT_EQ(state.status_text,
              "The sketch already fixes this measurement, so the dimension was placed as driven (reference). Use "
              "Make Driving in Relations to let it drive instead");
    EXPECT_FALSE(tab().dimensions.editor);
    EXPECT_EQ(steps(), 1u);
}

TEST_F(DimensionPlacement, ASketchThatCannotSolveRefusesAndRecordsNothing) {
    // A fixed line held to a length it does not have: nothing can satisfy the sketch.
    const SketchEntityId l = add(sketch::Line{{0, 0}, {30, 0}}, false, true);
    // The line is 30 long and fixed, the distance asks for 50.
    sketch::add_constraint(sk(), sketch::Distance{{l, PointRoleKind::Start}, {l, PointRoleKind::End}, 50});
    add(sketch::Circle{{0, 40}, 10});
    // A full copy, taken before the clicks, to compare the constraints with after the refusal.
    const sketch::Sketch before = sk();
    // The circle has its centre at (0, 40) and radius 10, so this point lies on its rim. Nothing
    // ties the circle to the line, yet its dimension is refused because the sketch as a whole has
    // no solution.
    click({10, 40});
    click({30, 60});
    EXPECT_EQ(state.status_text, "Dimension not added: it conflicts with existing sketch constraints");
    EXPECT_EQ(sk().constraints, before.constraints);
    EXPECT_EQ(steps(), 0u);
    EXPECT_FALSE(tab().dimensions.editor);
    EXPECT_FALSE(m().dimension_target) << "the label click consumed the target";
}

TEST_F(DimensionPlacement, ARedundantRelationAlreadyThereDoesNotMakeANewDimensionConflict) {
    const SketchEntityId l = add(sketch::Line{{0, 0}, {40, 0}});
    // Relations let the same Horizontal in twice: the sketch solves over-constrained.
    for (int i = 0; i < 2; ++i)
        sketch::add_constraint(sk(), sketch::Horizontal{{l, PointRoleKind::Start}, {l, PointRoleKind::End}});
    // Makes sure of the starting point: if the solver did not report the doubled relation, the
    // rest of the test would prove nothing.
    ASSERT_TRUE(std::holds_alternative<sketch::OverConstrained>(sketch::solve_sketch_after_edit(sk()).state));
    click({20, 0});
    click({20, 10});
    ASSERT_TRUE(m().selected_dimension);
    // The two Horizontals leave the length free, so the dimension is neither driven nor refused.
    // The over-constrained state that was there before must not be blamed on it.
    EXPECT_FALSE(sk().driven.contains(*m().selected_dimension)) << "the length adds what the sketch lacked";
    EXPECT_EQ(state.status_text, "Dimension placed — type a value, then press Enter");
    EXPECT_EQ(steps(), 1u);
}

TEST_F(DimensionPlacement, ALengthAlreadyDimensionedIsSelectedAndItsLabelWaitsToMove) {
    const SketchEntityId l = add(sketch::Line{{0, 0}, {40, 0}});
    click({20, 0});
    click({20, 10});
    const ConstraintId first = *m().selected_dimension;
    // Placement left the editor open. This ends it, so that the next two clicks count as a fresh
    // pick and label.
    cancel_transient_edits(SketchContext{state});
    click({20, 0});
    click({20, -30});
    EXPECT_EQ(dimensions().size(), 1u);
    EXPECT_EQ(m().selected_dimension, first);
    ASSERT_TRUE(tab().dimensions.pending_label_move);
    // The new offset is held as pending and shown through the preview, while the stored offset
    // waits for the commit.
    EXPECT_EQ(tab().dimensions.pending_label_move->new_offset, (Vec2{0, -30}));
    EXPECT_EQ(tab().dimensions.label_preview.at(id).at(first), (Vec2{0, -30}));
    EXPECT_EQ(steps(), 1u) << "the move waits for Enter";
    // Enter without typing: nothing changes but the label lands, as its own step.
    ASSERT_TRUE(commit_dimension_edit(SketchContext{state}, id, first, tab().dimensions.editor->text));
    EXPECT_EQ(state.status_text, "Dimension unchanged");
    EXPECT_EQ(sk().label_offsets.at(first), (Vec2{0, -30}));
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "move dimension label");
    // One step for the placement and one for the label; the unchanged value adds none.
    EXPECT_EQ(steps(), 2u);
    (void)l;
}

TEST_F(DimensionPlacement, LinePairsGiveASpacingOrAnAngle) {
    const SketchEntityId a = add(sketch::Line{{0, 0}, {40, 0}});
    const SketchEntityId b = add(sketch::Line{{0, 5}, {40, 5}});
    // The cosine is about 0.866 and the sine 0.5, so the slanted line runs from (0, -20) to about
    // (34.6, 0).
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    const SketchEntityId d = add(sketch::Line{{0, -20}, {40 * c, -20 + 40 * s}});
    click({20, 0});
    click({20, 5});
    // The second pick replaces the first line's length as the target; nothing is placed until the
    // label click.
    ASSERT_EQ(m().dimension_target, (std::optional<DimensionTarget>{dimension_target::ParallelLines{a, b}}));
    click({60, 2});
    const std::vector<sketch::Constraint> placed = dimensions();
    ASSERT_EQ(placed.size(), 1u);
    const auto* spacing = std::get_if<sketch::LineDistance>(&placed[0]);
    ASSERT_TRUE(spacing);
    EXPECT_NEAR(spacing->value, 5.0, 1e-9);
    // A spacing between two lines has a meaning while they stay parallel, so the relation is added
    // along with it, and just once.
    EXPECT_EQ(std::count_if(sk().constraints.begin(), sk().constraints.end(),
                            [](const auto& kv) { return std::holds_alternative<sketch::Parallel>(kv.second); }),
              1);

    cancel_transient_edits(SketchContext{state});
    click({20, 0});
    // The middle of the slanted line, about (17.3, -10), well away from the other two.
    click({20 * c, -20 + 20 * s});
    click({50, -10});
    // The sketch holds the spacing as well by now, so the angle is looked up by its type and not
    // by position.
    const auto angle = std::find_if(sk().constraints.begin(), sk().constraints.end(),
                                    [](const auto& kv) { return std::holds_alternative<sketch::Angle>(kv.second); });
    ASSERT_NE(angle, sk().constraints.end());
    EXPECT_NEAR(std::get<sketch::Angle>(angle->second).value, std::numbers::pi / 6, 1e-6);
    (void)d;
}

TEST_F(DimensionPlacement, SecondClicksThatGiveNothingKeepTheFirstPick) {
    const SketchEntityId a = add(sketch::Line{{0, 0}, {40, 0}});
    const SketchEntityId p = add(sketch::Point{{0, 30}});
    add(sketch::Line{{50, 0}, {90, 0}});  // on the first line's carrier: no spacing
    click({20, 0});
    // Kept to show that the refused second click leaves the whole target as it was, not merely
    // some target.
    const std::optional<DimensionTarget> length = m().dimension_target;
    click({70, 0});
    EXPECT_EQ(state.status_text, "Select two distinct nonzero-length lines; coincident lines have zero spacing");
    EXPECT_EQ(m().dimension_target, length);
    EXPECT_EQ(m().dimension_first_pick, DimensionPick{a});
    cancel_transient_edits(SketchContext{state});
    click({0, 30});
    EXPECT_EQ(m().dimension_first_pick, (DimensionPick{PointRef{p, PointRoleKind::Position}}));
    // The same point again: a distance from a point to itself is refused, and the first pick stays
    // for another try.
    click({0, 30});
    EXPECT_EQ(state.status_text, "Select a different point for the second Smart Dimension pick");
    EXPECT_EQ(m().dimension_first_pick, (DimensionPick{PointRef{p, PointRoleKind::Position}}));
    // This is the first line's end, and the pick yields that end point and not the line.
    click({40, 0});
    EXPECT_EQ(m().dimension_target, (std::optional<DimensionTarget>{dimension_target::Points{
                                        {p, PointRoleKind::Position}, {a, PointRoleKind::End}}}));
    // No click here put a label down, so picking alone leaves no trace in the history.
    EXPECT_EQ(steps(), 0u);
}

}  // namespace
}  // namespace cad::ui
