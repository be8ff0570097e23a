// The relations panel in the real window, clicked through the X server:
// - in sketch mode with two lines selected, the panel's Parallel button adds the relation, its
//   row shows in the panel with its hover text and the lines end up parallel; Coincident on the two ends of one line
//   is refused with its message and no undo step;
// - on a free line, "Remaining freedom" opens on its motions, Fully Define proposes, Apply lands
//   one undo step and leaves the sketch fully defined, and Fully Define then refuses;
// - Reselect subjects on a Parallel refuses a circle for its second line with the kind it needs,
//   then takes another line as one undo step under the relation's own id.
#include <gtest/gtest.h>

#include <cmath>

#include "sketch/edit.h"
#include "sketch/labels.h"
#include "sketch/solve_entry.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/view3d/normal_to.h"

#include "document/undo.h"
#include "main_window_fixture.h"

namespace cad {
namespace {

TEST_F(MainWindow, ParallelFromTheRelationsPanel) {
    shell->ui().access().set_enabled(true);
    OPEN_WINDOW_FOR_KEYS(x, w);
    ui::AppState& state = app->state;
    sketch::Sketch s = sketch::new_sketch();
    const SketchEntityId a = SketchEntityId::new_id(), b = SketchEntityId::new_id();
    s.entities[a] = {sketch::Line{{-50, 0}, {50, 5}}};
    s.entities[b] = {sketch::Line{{-50, 30}, {50, 45}}};
    const SketchId id = open_sketch_on_top(std::move(s));
    sketch_mode(state.active_session()).sketch_selection = {a, b};
    frames(3);

    ASSERT_TRUE(node("Parallel")) << "the panel offers Parallel for two lines";
    // The status line goes on to the rebuild the edit asks for, so the sketch tells what happened.
    ASSERT_TRUE(click(x, *w, "Parallel"));
    const sketch::Sketch& sk = state.active_session().part.sketches.at(id).sketch;
    ASSERT_EQ(sk.constraints.size(), 1u);
    frames(2);
    const std::string label = sketch::constraint_label(sk, sk.constraints.begin()->first);
    const ui::AccessNode* row = node(label);
    ASSERT_TRUE(row) << "the row shows";
    // Beside its badge, the row says what the relation is and what its badge means.
    EXPECT_EQ(row->description, label +
                                    "\nParallel relation\nthe two lines keep the same direction\n\nClick to select "
                                    "it; Delete removes it.");
    const auto& la = std::get<sketch::Line>(sk.entities.at(a).geo);
    const auto& lb = std::get<sketch::Line>(sk.entities.at(b).geo);
    const Vec2 da = la.end - la.start, db = lb.end - lb.start;
    EXPECT_NEAR(da[0] * db[1] - da[1] * db[0], 0.0, 1e-6 * norm(da) * norm(db)) << "the lines are parallel";

    // A relation the panel offers can still be refused once tried: the ends of one line joined.
    const std::size_t steps = state.active_session().part_history().undo_entries.size();
    sketch_mode(state.active_session()).sketch_selection = {sketch::PointRef{a, sketch::PointRoleKind::Start},
                                                            sketch::PointRef{a, sketch::PointRoleKind::End}};
    frames(2);
    ASSERT_TRUE(click(x, *w, "Coincident"));
    EXPECT_EQ(state.status_text,
              "Coincident would flatten this profile (1 entity collapse to nothing) \u2014 nothing was changed");
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps);
    EXPECT_EQ(sk.constraints.size(), 1u);
}

TEST_F(MainWindow, FullyDefineAndRemainingFreedomFromTheRelationsPanel) {
    shell->ui().access().set_enabled(true);
    OPEN_WINDOW_FOR_KEYS(x, w);
    ui::AppState& state = app->state;
    sketch::Sketch s = sketch::new_sketch();
    s.entities[SketchEntityId::new_id()] = {sketch::Line{{10, 5}, {40, 5}}};
    (void)sketch::solve_sketch_after_edit(s);
    const SketchId id = open_sketch_on_top(std::move(s));
    frames(3);

    ASSERT_TRUE(node("Remaining freedom")) << "an under-defined sketch offers its freedom";
    EXPECT_FALSE(node("Select movable geometry")) << "closed at first";
    ASSERT_TRUE(click(x, *w, "Remaining freedom"));
    EXPECT_TRUE(node("4 degrees of freedom remain across 1 movable entities."));
    ASSERT_TRUE(sketch_tab_state(state.active_session()).relations.motion);
    ASSERT_FALSE(sketch_tab_state(state.active_session()).relations.motion->motions.empty());
    const std::string first = "1. " + sketch_tab_state(state.active_session()).relations.motion->motions[0].label;
    ASSERT_TRUE(click(x, *w, first));
    EXPECT_EQ(sketch_tab_state(state.active_session()).relations.motion->selected, 0u) << "the motion is picked";

    const std::size_t steps = state.active_session().part_history().undo_entries.size();
    ASSERT_TRUE(click(x, *w, "Fully Define"));
    ASSERT_TRUE(sketch_tab_state(state.active_session()).relations.fully_define);
    EXPECT_EQ(sketch_tab_state(state.active_session()).relations.fully_define->state,
              ui::FullyDefinePreviewState::Proposal);
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps) << "nothing changes until Apply";
    ASSERT_TRUE(click(x, *w, "Apply"));
    ASSERT_EQ(state.active_session().part_history().undo_entries.size(), steps + 1);
    const sketch::Sketch& sk = state.active_session().part.sketches.at(id).sketch;
    ASSERT_TRUE(sk.solve_state.state);
    EXPECT_TRUE(std::holds_alternative<sketch::FullyConstrained>(*sk.solve_state.state));
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "fully define sketch");
    frames(3);
    EXPECT_FALSE(node("Remaining freedom")) << "the panel shows the sketch fully defined";

    ASSERT_TRUE(click(x, *w, "Fully Define"));
    const std::string refusal = "Fully Define: the sketch is already fully defined; nothing to add.";
    EXPECT_EQ(state.status_text, refusal);
    EXPECT_TRUE(node(refusal));
    ASSERT_TRUE(click(x, *w, "Dismiss"));
    // The panel's message goes; the status line at the window's foot may still read it.
    const float foot = ImGui::GetIO().DisplaySize.y - ui::kStatusBarHeight - 1;
    for (const ui::AccessNode& n : shell->ui().access().nodes()) {
        if (n.label == refusal) {
            EXPECT_TRUE(n.bounds && n.bounds->top >= foot) << "left in the panel";
        }
    }
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps + 1);
}

TEST_F(MainWindow, ReselectSubjectsFromTheRelationsPanel) {
    shell->ui().access().set_enabled(true);
    OPEN_WINDOW_FOR_KEYS(x, w);
    ui::AppState& state = app->state;
    sketch::Sketch s = sketch::new_sketch();
    const SketchEntityId a = SketchEntityId::new_id(), b = SketchEntityId::new_id();
    const SketchEntityId c = SketchEntityId::new_id(), circle = SketchEntityId::new_id();
    s.entities[a] = {sketch::Line{{-50, 0}, {50, 0}}};
    s.entities[b] = {sketch::Line{{-50, 30}, {50, 30}}};
    s.entities[c] = {sketch::Line{{-40, -30}, {40, -20}}};
    s.entities[circle] = {sketch::Circle{{0, 60}, 10}};
    const ConstraintId parallel = sketch::add_constraint(s, sketch::Parallel{a, b});
    (void)sketch::solve_sketch_after_edit(s);
    const SketchId id = open_sketch_on_top(std::move(s));
    sketch_mode(state.active_session()).selected_relation = parallel;
    frames(3);

    ASSERT_TRUE(click(x, *w, "Reselect subjects"));
    EXPECT_EQ(state.status_text, "Reselecting subjects: pick 2 replacement(s) in order (Line, Line), then Apply.");
    const std::size_t steps = state.active_session().part_history().undo_entries.size();
    sketch_mode(state.active_session()).sketch_selection = {a, circle};
    frames(2);
    ASSERT_TRUE(click(x, *w, "Apply"));
    EXPECT_EQ(state.status_text, "Subject 2: needs a Line, not a Circle.");
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps) << "a refusal changes nothing";

    sketch_mode(state.active_session()).sketch_selection = {a, c};
    frames(2);
    ASSERT_TRUE(click(x, *w, "Apply"));
    EXPECT_EQ(state.status_text, "Relation subjects reselected");
    ASSERT_EQ(state.active_session().part_history().undo_entries.size(), steps + 1);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "reselect relation subjects");
    const sketch::Sketch& sk = state.active_session().part.sketches.at(id).sketch;
    ASSERT_TRUE(sk.constraints.contains(parallel)) << "the relation keeps its id";
    EXPECT_EQ(sk.constraints.at(parallel), sketch::Constraint(sketch::Parallel{a, c}));
    const auto& lc = std::get<sketch::Line>(sk.entities.at(c).geo);
    EXPECT_NEAR(lc.end[1] - lc.start[1], 0.0, 1e-6) << "the new subject is made parallel";
}

}  // namespace
}  // namespace cad
