// Fix, construction and delete on the sketch selection, and what sketch mode forgets after the
// sketch changed under it:
// - fix and release count only what changes, skip entities that follow a model vertex, and
//   record nothing (not even a status) when nothing would change;
// - construction flips an entity selected whole and through a point once;
// - delete takes the relations, dimensions, label offsets and revolve axis that name the entity,
//   keeps everything else, empties the selection; the Delete command in sketch mode does the
//   same without asking, and is available only with something selected;
// - after undo takes a selected line away, the sketch selection, the application selection and
//   the hovered item no longer name it; a selected relation that is gone is dropped.
#include "ui/sketch/sketch_fix_delete.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "document/undo.h"
#include "geometry/vertex_ref.h"
#include "sketch/edit.h"
#include "sketch_fixture.h"
#include "ui/commands/core/app_command_availability.h"
#include "ui/commands/delete_routing.h"
#include "ui/commands/undo_redo.h"
#include "ui/sketch/sketch_input_steps.h"
#include "ui/state/delete_targets.h"

namespace cad::ui {
namespace {

using cad::operator-;
using sketch::PointRoleKind;

class FixDeleteTest : public test::SketchModeTest {
protected:
    std::size_t steps() const { return state.active_session().part_history().undo_entries.size(); }
    std::string last_label() const { return state.active_session().part_history().undo_entries.back().label; }
    void select(std::vector<SketchSelectionItem> items) {
        sketch_mode(state.active_session()).sketch_selection = std::move(items);
    }
};

TEST_F(FixDeleteTest, FixAndReleaseCountWhatChanges) {
    const SketchEntityId a = add(sketch::Line{{0, 0}, {10, 0}});
    const SketchEntityId b = add(sketch::Line{{0, 5}, {10, 5}}, false, true);
    select({a, PointRef{b, PointRoleKind::Start}});
    fix_selected_entities(SketchContext{state}, id, true);
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(last_label(), "fix");
    EXPECT_EQ(state.status_text, "Fixed 1 entity");
    EXPECT_TRUE(sk().entities.at(a).fixed);

    // Both fixed now: fixing again changes nothing and says nothing.
    state.status_text = "before";
    fix_selected_entities(SketchContext{state}, id, true);
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(state.status_text, "before");

    fix_selected_entities(SketchContext{state}, id, false);
    EXPECT_EQ(last_label(), "unfix");
    EXPECT_EQ(state.status_text, "Released 2 entities");
    EXPECT_FALSE(sk().entities.at(a).fixed);
    EXPECT_FALSE(sk().entities.at(b).fixed);
}

TEST_F(FixDeleteTest, EntitiesFollowingAModelVertexAreLeftToIt) {
    const SketchEntityId p = add(sketch::Point{{3, 4}}, false, true);
    sk().vertex_links[p] = VertexRef{};
    select({p});
    state.status_text = "before";
    fix_selected_entities(SketchContext{state}, id, false);
    EXPECT_EQ(steps(), 0u);
    EXPECT_EQ(state.status_text, "before");
    EXPECT_TRUE(sk().entities.at(p).fixed);

    // A missing sketch does nothing either.
    sketch_fix_toggle(SketchContext{state}, SketchId::new_id(), std::vector{p}, false);
    EXPECT_EQ(steps(), 0u);
}

TEST_F(FixDeleteTest, ConstructionFlipsEachSelectedEntityOnce) {
    const SketchEntityId a = add(sketch::Line{{0, 0}, {10, 0}});
    const SketchEntityId b = add(sketch::Line{{0, 5}, {10, 5}}, true);
    select({a, PointRef{a, PointRoleKind::End}, b});
    sketch_steps::sketch_toggle_construction(SketchContext{state}, id);
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(last_label(), "toggle construction");
    EXPECT_TRUE(sk().entities.at(a).construction);
    EXPECT_FALSE(sk().entities.at(b).construction);

    select({});
    sketch_steps::sketch_toggle_construction(SketchContext{state}, id);
    EXPECT_EQ(steps(), 1u) << "an empty selection records nothing";
}

TEST_F(FixDeleteTest, DeleteTakesWhatNamesTheEntityAndKeepsTheRest) {
    const SketchEntityId gone = add(sketch::Line{{0, 0}, {10, 0}});
    const SketchEntityId kept = add(sketch::Line{{0, 5}, {10, 5}});
    const SketchEntityId other = add(sketch::Line{{0, 9}, {10, 12}});
    const ConstraintId level =
        sketch::add_constraint(sk(), sketch::Horizontal{{gone, PointRoleKind::Start}, {gone, PointRoleKind::End}});
    const ConstraintId parallel = sketch::add_constraint(sk(), sketch::Parallel{gone, kept});
    const ConstraintId length =
        sketch::add_constraint(sk(), sketch::Distance{{gone, PointRoleKind::Start}, {gone, PointRoleKind::End}, 10.0});
    sk().label_offsets[length] = {5, 5};
    const ConstraintId stays = sketch::add_constraint(sk(), sketch::Perpendicular{kept, other});
    sk().revolve_axis = gone;
    select({PointRef{gone, PointRoleKind::Start}, gone});
    sketch_mode(state.active_session()).selected_relation = parallel;

    delete_sketch_entities(SketchContext{state}, id);
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(last_label(), "delete sketch entities");
    EXPECT_FALSE(sk().entities.contains(gone));
    EXPECT_TRUE(sk().entities.contains(kept));
    EXPECT_TRUE(sk().entities.contains(other));
    for (const ConstraintId& c : {level, parallel, length}) EXPECT_FALSE(sk().constraints.contains(c));
    EXPECT_TRUE(sk().constraints.contains(stays));
    EXPECT_FALSE(sk().label_offsets.contains(length));
    EXPECT_FALSE(sk().revolve_axis.has_value());
    EXPECT_TRUE(sketch_mode(state.active_session()).sketch_selection.empty());

    // The frame's first step forgets the relation the delete took along.
    sketch_steps::prune_constraint_references(SketchContext{state}, id);
    EXPECT_FALSE(sketch_mode(state.active_session()).selected_relation.has_value());

    delete_sketch_entities(SketchContext{state}, id);
    EXPECT_EQ(steps(), 1u) << "nothing selected, nothing recorded";
}

TEST_F(FixDeleteTest, TheDeleteCommandDeletesTheSketchSelectionWithoutAsking) {
    state.confirm_delete = true;
    EXPECT_FALSE(is_command_available(state, AppCommand(CommandKind::Delete)));
    const SketchEntityId line = add(sketch::Line{{0, 0}, {10, 0}});
    select({line});
    ASSERT_TRUE(is_command_available(state, AppCommand(CommandKind::Delete)));
    cmd_delete_selection(state);
    EXPECT_FALSE(state.active_session().pending_delete().has_value());
    EXPECT_FALSE(sk().entities.contains(line));
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(last_label(), "delete sketch entities");
}

TEST_F(FixDeleteTest, UndoForgetsTheEntitiesItTookAway) {
    const SketchEntityId kept = add(sketch::Point{{1, 1}});
    const SketchEntityId line = add(sketch::Line{{0, 0}, {10, 0}});
    // The line came with an undo step of its own.
    sketch::Sketch without = sk();
    sketch::remove_entity(without, line);
    const sketch::Sketch with = sk();
    sk() = without;
    record_undo_and_apply(state.active_session().part_history(), "add sketch geometry", state.active_session().part,
                          [&](Document& d) { d.sketches.at(id).sketch = with; });
    select({line, PointRef{line, PointRoleKind::End}, kept});
    state.active_session().selection = {SelectionItem::sketch_entity(id, line), SelectionItem::sketch(id)};
    state.active_session().hovered = SelectionItem::sketch_entity(id, line);

    cmd_undo(state);
    ASSERT_FALSE(sk().entities.contains(line));
    EXPECT_EQ(sketch_mode(state.active_session()).sketch_selection, std::vector<SketchSelectionItem>{kept});
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(state.active_session().selection.front().kind, SelectionKind::Sketch);
    EXPECT_FALSE(state.active_session().hovered.has_value());
}

}  // namespace
}  // namespace cad::ui
