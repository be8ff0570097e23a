// Deleting features and sketches of a part (the plan itself: tests/document/deletion_plan_test.cpp):
// the Delete command's targets
// and availability (refused while the feature is open for editing; in an assembly, the selected
// components), the "Confirm Delete" answers (Yes, No, Yes to All, Cancel, Don't ask again),
// deleting at once with confirmation off, the refusal of the sketch being edited, the undo labels,
// and the window's texts as the options change.
#include "ui/commands/delete_routing.h"
#include "ui/assembly/core/assembly_tab_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_fixture.h"
#include "document/assembly_doc.h"
#include "document/deletion_plan.h"
#include "document/history.h"
#include "document/undo.h"
#include "support/deletion_part.h"
#include "support/generated_drawing_mode.h"
#include "support/temp_dir.h"
#include "ui/commands/command_availability.h"
#include "ui/commands/command_executor.h"
#include "ui/commands/confirm_delete.h"
#include "ui/drawing/core/drawing_files.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/part/feature_edit.h"
#include "ui/state/delete_targets.h"
#include "ui/state/session_results.h"
#include "ui/state/ui_settings.h"

namespace cad::ui {
namespace {

using K = CommandKind;

using cad::test::DeletionPart;

// Gives each test a new application state whose active session holds the sample part. The tests
// name features and sketches by the ids kept in part and make their changes through state.
class DeleteRouting : public cad::test::TempDirTest {
protected:
    // Also called from inside a test to start each table case afresh, so it has to replace the
    // whole state and not add to what is there.
    void SetUp() override {
        state = test::test_app_state(dir);
        state.active_session().part = part.doc;
    }
    // Replaces the whole selection; nothing from an earlier call remains.
    void select(std::initializer_list<SelectionItem> items) { state.active_session().selection = items; }
    // Returns the names in the document's feature order, so comparing the result checks the order
    // as well as which features are left.
    std::vector<std::string> feature_names() const {
        std::vector<std::string> out;
        for (const FeatureNode& n : state.active_session().part.features) out.push_back(n.name);
        return out;
    }
    DeletionPart part;
    AppState state;
};

TEST_F(DeleteRouting, TheSelectionGivesEachPartTargetOnceAndMakesDeleteAvailable) {
    EXPECT_FALSE(is_command_available(state, K::Delete));
    EXPECT_EQ(delete_unavailable_reason_text(state), "Select a feature or sketch in the feature tree to delete it");

    // Six items leave three targets: the face is not deletable here, the second b3 is a duplicate,
    // and the new id belongs to no feature. The targets keep the order in which the selection
    // first names them.
    select({SelectionItem::feature(part.b3), SelectionItem::face({}, 2), SelectionItem::sketch(part.t1),
            SelectionItem::feature(part.b3), SelectionItem::sketch(part.s3),
            SelectionItem::feature(FeatureId::new_id())});
    EXPECT_TRUE(is_command_available(state, K::Delete));
    const std::vector<DeleteTarget> targets = part_delete_targets(state.active_session());
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_TRUE(same_delete_target(targets[0], DeleteTarget::feature(part.b3)));
    EXPECT_TRUE(same_delete_target(targets[1], DeleteTarget::sketch_3d(part.t1))) << "a 3D sketch by its id";
    EXPECT_TRUE(same_delete_target(targets[2], DeleteTarget::sketch(part.s3)));

    // A tree row acts on the whole selection only when it is part of it.
    EXPECT_EQ(tree_item_delete_targets(state.active_session(), DeleteTarget::sketch(part.s3)).size(), 3u);
    EXPECT_EQ(tree_item_delete_targets(state.active_session(), DeleteTarget::feature(part.e1)).size(), 1u);

    // The selection is unchanged and still holds deletable items, so the new reason comes from the
    // editor mode alone, which outranks the selection.
    state.active_session().editor_mode = EditorMode::Sketch3d;
    EXPECT_EQ(delete_unavailable_reason_text(state), "Exit the 3D sketch to delete feature tree items");
}

// Follows one component from selection through the question to its removal. The mates and the
// pattern are added only after the question is open, so the window's rows must come from the
// assembly as it is when the body is built.
TEST_F(DeleteRouting, InAnAssemblyTheSelectedComponentsAreAskedAboutAndDeleted) {
    state.active_session().editor_mode = EditorMode::Assembly;
    const ComponentId plate =
        new_component_instance(state.active_session().assembly(), "plate", RelativePath{"plate.cadpart"});
    const ComponentId pin =
        new_component_instance(state.active_session().assembly(), "pin", RelativePath{"pin.cadpart"});
    // Two components exist by now, but none is selected, and that alone keeps Delete unavailable.
    EXPECT_FALSE(is_command_available(state, K::Delete));
    EXPECT_EQ(delete_unavailable_reason_text(state), "Select a component to delete it");

    // The selected component is kept in the assembly tab's state and not in the session's
    // selection list that the part tests fill.
    assembly_tab_state(state.active_session()).selected_component = pin;
    EXPECT_TRUE(is_command_available(state, K::Delete));
    execute_app_command(state, AppCommand(K::Delete));
    ASSERT_TRUE(state.active_session().pending_delete()) << "Delete asks first";
    ASSERT_EQ(state.active_session().pending_delete()->candidates.size(), 1u);
    EXPECT_TRUE(same_delete_target(state.active_session().pending_delete()->candidates[0].target,
                                   DeleteTarget{DeleteTargetKind::Component, pin.bytes()}));
    EXPECT_EQ(state.active_session().pending_delete()->candidates[0].name, "pin");
    // The window names the mates and patterns that go with the component.
    AssemblyDoc& assembly = state.active_session().assembly();
    // Fills in only the id, the name and the two components. The entity references stay empty,
    // because the window's text depends on which components a mate joins.
    const auto mate = [](std::string name, ComponentId a, ComponentId b) {
        MateDef m;
        m.id = MateId::new_id();
        m.name = std::move(name);
        m.a = {a, {}};
        m.b = {b, {}};
        return m;
    };
    assembly.mates.push_back(mate("Concentric1", plate, pin));
    // Joins plate to itself and never touches pin, so it must be missing from the rows expected
    // below, while Concentric1 is listed because one of its sides is pin.
    assembly.mates.push_back(mate("Coincident2", plate, plate));
    assembly.patterns.push_back(ComponentPattern{PatternId::new_id(), "Pins", pin, LinearPatternDef{}});
    // In each expected row the first flag marks the item now being asked about and the second
    // marks a consequence of deleting it.
    EXPECT_EQ(confirm_delete_body(state.active_session().part, {}, *state.active_session().pending_delete(), nullptr,
                                  &assembly)
                  .rows,
              (std::vector<ConfirmDeleteRow>{{"pin (Component)", true, false},
                                             {"Concentric1 \u2014 mate, deleted", false, true},
                                             {"Pins \u2014 component pattern, deleted", false, true}}));
    // pin is the only candidate, so this one answer ends the question and runs the deletion.
    answer_confirm_delete(state, DeleteAnswer::Yes);
    ASSERT_EQ(state.active_session().assembly().components.size(), 1u);
    EXPECT_EQ(state.active_session().assembly().components[0].id, plate);
}

// The components go first: a mate of a deleted component goes with it, not as a step of its own.
TEST_F(DeleteRouting, ComponentsGoBeforeTheirMates) {
    state.active_session().editor_mode = EditorMode::Assembly;
    const ComponentId plate =
        new_component_instance(state.active_session().assembly(), "plate", RelativePath{"plate.cadpart"});
    const ComponentId pin =
        new_component_instance(state.active_session().assembly(), "pin", RelativePath{"pin.cadpart"});
    MateDef mate;
    mate.id = MateId::new_id();
    mate.name = "Coincident1";
    mate.kind = mate_kind::Coincident{};
    mate.a = {plate, EntityRef{MateEntityKind::Plane, "origin:top"}};
    mate.b = {pin, EntityRef{MateEntityKind::Plane, "origin:top"}};
    state.active_session().assembly().mates.push_back(mate);

    // The mate is put first on purpose. Taken in this order it would be deleted as a step of its
    // own, followed by another for the component; the checks below allow one undo entry.
    const std::vector<DeleteTarget> targets = {DeleteTarget{DeleteTargetKind::Mate, mate.id.bytes()},
                                               DeleteTarget{DeleteTargetKind::Component, pin.bytes()}};
    execute_delete_targets(state, targets, false, false);
    EXPECT_TRUE(state.active_session().assembly().mates.empty());
    ASSERT_EQ(state.active_session().assembly().components.size(), 1u);
    EXPECT_EQ(state.active_session().assembly_history().undo_entries.size(), 1u) << "one step, the components'";
    // The status counts the component alone; the mate that went with it is not mentioned, although
    // it was a target too.
    EXPECT_EQ(state.status_text, "Deleted component");
}

// In a drawing the Delete command asks about a selected view as about anything else; a selected
// dimension goes at once.
TEST_F(DeleteRouting, ADrawingViewIsAskedAboutBeforeItGoes) {
    // The view's id, 4, is what selected_view is set to below; the two must match for Delete to
    // find the view.
    DrawingView front;
    front.id = 4;
    front.name = "Front";
    front.edges.push_back(ViewEdge{{{10, 10}, {60, 10}}, true, std::nullopt, std::nullopt});
    enter_drawing_state(state.active_session(), drawing_mode_from_views({}, {front}, std::nullopt), std::nullopt);
    state.confirm_delete = true;
    drawing_mode_state(state.active_session()).selected_view = 4;
    ASSERT_TRUE(is_command_available(state, K::Delete));
    execute_app_command(state, AppCommand(K::Delete));
    ASSERT_TRUE(state.active_session().pending_delete()) << "Delete asks first";
    ASSERT_EQ(state.active_session().pending_delete()->candidates.size(), 1u);
    // The question shows the view's name in capitals, although the view itself is named "Front".
    EXPECT_EQ(state.active_session().pending_delete()->candidates[0].name, "FRONT");
    EXPECT_EQ(drawing_mode_state(state.active_session()).working.views.size(), 1u) << "nothing gone yet";
    answer_confirm_delete(state, DeleteAnswer::Yes);
    EXPECT_TRUE(drawing_mode_state(state.active_session()).working.views.empty());
}

// Each case asks about Boss3, Sketch3 and Fillet1, in that order. Yes, No, Yes deletes Boss3 and
// Fillet1, hence "delete 2 items". No followed by Yes to All keeps Boss3 and takes the remaining
// two. Cancel throws away the two Yes answers given before it.
TEST_F(DeleteRouting, AnswersDecideWhatIsDeletedAndInOneUndoStep) {
    using A = DeleteAnswer;
    struct Case {
        std::vector<A> answers;
        // Ticking this has an effect only if something is deleted in the end: the Cancel case and
        // the all-No case tick it as well, and confirmation stays on.
        bool dont_ask_again;
        std::vector<std::string> features_left;
        std::string label;  // empty: no step
        bool confirm_after;
    } cases[] = {
        {{A::Yes, A::No, A::Yes}, false, {"Extrude1", "Cut1", "Boss4", "Sweep1"}, "delete 2 items", true},
        {{A::Yes, A::Yes, A::Cancel}, true, {"Extrude1", "Cut1", "Fillet1", "Boss3", "Boss4", "Sweep1"}, "", true},
        {{A::No, A::No, A::No}, true, {"Extrude1", "Cut1", "Fillet1", "Boss3", "Boss4", "Sweep1"}, "", true},
        {{A::No, A::YesToAll}, false, {"Extrude1", "Cut1", "Boss3", "Boss4", "Sweep1"}, "delete 2 items", true},
        {{A::YesToAll}, true, {"Extrude1", "Cut1", "Boss4", "Sweep1"}, "delete 3 items", false},
    };
    for (const Case& c : cases) {
        // Brings back the full part, an empty history and a fresh confirmation setting, so that no
        // case sees what the one before it deleted.
        SetUp();
        select({SelectionItem::feature(part.b3), SelectionItem::sketch(part.s3), SelectionItem::feature(part.f1)});
        dispatch_app_command(state, K::Delete);
        ASSERT_TRUE(state.active_session().pending_delete()) << c.label;
        state.active_session().pending_delete()->dont_ask_again = c.dont_ask_again;
        // The question must still be open before each answer and closed after the last, so a case
        // has to list exactly as many answers as it takes to finish. Yes to All finishes at once,
        // whatever is left.
        for (A a : c.answers) {
            ASSERT_TRUE(state.active_session().pending_delete());
            answer_confirm_delete(state, a);
        }
        EXPECT_FALSE(state.active_session().pending_delete());
        // These are features only, so the fate of Sketch3 shows in the label's count instead: in
        // the last case two features are gone, yet the label says 3 items.
        EXPECT_EQ(feature_names(), c.features_left) << c.label;
        if (c.label.empty()) {
            EXPECT_TRUE(state.active_session().part_history().undo_entries.empty());
        } else {
            // However many items were accepted, they share one undo entry, so a single Undo can
            // bring them all back.
            ASSERT_EQ(state.active_session().part_history().undo_entries.size(), 1u);
            EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, c.label);
            EXPECT_TRUE(state.active_session().rebuild_pending);
        }
        // Checked in the running state here and in the settings file next, because the two could
        // disagree if the change were made in only one of them.
        EXPECT_EQ(state.confirm_delete, c.confirm_after) << c.label;
        EXPECT_EQ(load_ui_settings(state.settings_path).confirm_delete, c.confirm_after)
            << "only a deletion that ends the confirmation saves the setting";
    }
}

// The body is a snapshot built from the part, the rebuild results and the pending question. It has
// to be built again after each answer or changed option before its texts are read.
TEST_F(DeleteRouting, TheWindowNamesTheQuestionTheAnswersAndTheConsequences) {
    select({SelectionItem::feature(part.b3), SelectionItem::sketch(part.s3), SelectionItem::feature(part.e1)});
    cmd_delete_selection(state);
    ASSERT_TRUE(state.active_session().pending_delete());
    ConfirmDeleteBody body =
        confirm_delete_body(state.active_session().part, state.active_session().rebuild_result().feature_results,
                            *state.active_session().pending_delete());
    EXPECT_EQ(body.heading, "Are you sure you want to delete the following items? Now: 'Boss3' (1 of 3)");
    EXPECT_TRUE(body.dependant_options);
    // Boss3 shares its sketch with Boss4: it stays a sketch, and nothing depends on Boss3.
    EXPECT_EQ(body.rows,
              (std::vector<ConfirmDeleteRow>{{"Boss3 (Feature)", true, false},
                                             {"Sketch4 \u2014 absorbed sketch, kept as a sketch", false, true},
                                             {"Sketch3 (Sketch)", false, false},
                                             {"Extrude1 (Feature)", false, false}}));

    // Yes to Boss3 and No to Sketch3 move the question on to Extrude1. Nothing is deleted yet; the
    // rows of the answered items only tell what will become of them.
    answer_confirm_delete(state, DeleteAnswer::Yes);
    answer_confirm_delete(state, DeleteAnswer::No);
    body = confirm_delete_body(state.active_session().part, state.active_session().rebuild_result().feature_results,
                               *state.active_session().pending_delete());
    EXPECT_EQ(body.heading, "Are you sure you want to delete the following items? Now: 'Extrude1' (3 of 3)");
    EXPECT_EQ(body.rows[0].text, "Boss3 (Feature) \u2014 will be deleted");
    EXPECT_EQ(body.rows[1].text, "Sketch3 (Sketch) \u2014 kept");
    EXPECT_EQ(body.rows[2].text, "Extrude1 (Feature)");
    // Only the consequences of the item now asked about are listed. Sketch4, shown while the
    // question was at Boss3, is therefore absent, although Boss3 has been accepted.
    const std::vector<std::string> off = {"Sketch1 \u2014 absorbed sketch, kept as a sketch",
                                          "Cut1 \u2014 child feature, fails to rebuild",
                                          "Fillet1 \u2014 child feature, fails to rebuild"};
    std::vector<std::string> shown;
    // The first three rows are the candidates themselves, so the consequences start at index 3.
    for (std::size_t i = 3; i < body.rows.size(); ++i) shown.push_back(body.rows[i].text);
    EXPECT_EQ(shown, off);

    // The options change the consequences in the same frame.
    state.active_session().pending_delete()->delete_absorbed = true;
    state.active_session().pending_delete()->delete_children = true;
    body = confirm_delete_body(state.active_session().part, state.active_session().rebuild_result().feature_results,
                               *state.active_session().pending_delete());
    // The list is used a second time, and without clearing it the new texts would follow the three
    // old ones.
    shown.clear();
    for (std::size_t i = 3; i < body.rows.size(); ++i) shown.push_back(body.rows[i].text);
    // Sketch2 joins the list only now: once the children go too, a sketch absorbed by one of them
    // becomes a consequence as well. With the children kept, it was not affected.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Sketch1 \u2014 absorbed sketch, deleted", "Cut1 \u2014 child feature, deleted",
                         "Fillet1 \u2014 child feature, deleted", "Sketch2 \u2014 absorbed sketch, deleted"}));

    // One candidate asks the one-item question.
    state.active_session().pending_delete().reset();
    // The earlier question had to be closed first, because a request made while one is open is
    // dropped and the heading would still be the old one.
    select({SelectionItem::feature(part.w1)});
    cmd_delete_selection(state);
    EXPECT_EQ(confirm_delete_body(state.active_session().part, state.active_session().rebuild_result().feature_results,
                                  *state.active_session().pending_delete())
                  .heading,
              "Are you sure you want to delete 'Sweep1'?");
}

// Deletes Extrude1, on which Cut1 and Fillet1 depend, with no chance to choose options. The
// defaults apply: the children stay in the tree, and the absorbed sketch is kept and made visible.
TEST_F(DeleteRouting, WithoutConfirmationDeleteRunsAtOnceLeavingDependantsAndReleasingSketches) {
    state.confirm_delete = false;
    select({SelectionItem::feature(part.e1)});
    dispatch_app_command(state, K::Delete);
    EXPECT_FALSE(state.active_session().pending_delete());
    EXPECT_EQ(feature_names(), (std::vector<std::string>{"Cut1", "Fillet1", "Boss3", "Boss4", "Sweep1"}));
    EXPECT_TRUE(state.active_session().part.sketches.at(part.s1).visible)
        << "the absorbed sketch is shown as a plain sketch";
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "delete feature");
    // Deleting Extrude1 would leave the selection pointing at a feature that is gone, so it moves
    // to Cut1, the feature that followed it.
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_TRUE(same_selection_item(state.active_session().selection.front(), SelectionItem::feature(part.c1)))
        << "the next row takes the selection";

    // One Undo must restore both the feature and the hidden state of its sketch; otherwise Sketch1
    // would stay visible beside the feature that absorbs it.
    dispatch_app_command(state, K::Undo);
    EXPECT_EQ(feature_names().front(), "Extrude1");
    EXPECT_FALSE(state.active_session().part.sketches.at(part.s1).visible);
}

// A refused target does not stop the others: Sketch3 is left out with a message, and the question
// opens for Boss4 alone.
TEST_F(DeleteRouting, TheSketchBeingEditedIsRefusedAndTheRestGoesOn) {
    state.active_session().editor_mode = EditorMode::Sketch;
    state.active_session().active_sketch = part.s3;
    const DeleteTarget targets[] = {DeleteTarget::sketch(part.s3), DeleteTarget::feature(part.b4)};
    // True means that at least one candidate was left to ask about, so a true result can come
    // together with a refusal in the status text.
    ASSERT_TRUE(collect_delete_candidates(state, targets));
    EXPECT_EQ(state.status_text, "Cannot delete Sketch3: Exit Sketch before deleting it");
    ASSERT_EQ(state.active_session().pending_delete()->candidates.size(), 1u);
    EXPECT_EQ(state.active_session().pending_delete()->candidates[0].name, "Boss4");

    // While a confirmation is open every other request is dropped.
    const DeleteTarget other[] = {DeleteTarget::feature(part.e1)};
    // A dropped request returns false and leaves the open question as it was, with Boss4 still its
    // one candidate.
    EXPECT_FALSE(collect_delete_candidates(state, other));
    EXPECT_EQ(state.active_session().pending_delete()->candidates.size(), 1u);

    // Only the drawing's sheets refuse without a drawing: there are fewer than two.
    state.active_session().pending_delete().reset();
    const DeleteTarget sheet[] = {{DeleteTargetKind::DrawingSheet, {}, 0}};
    // The sheet was the only target and it is refused, so no candidate is left and the result is
    // false, unlike the mixed request above.
    EXPECT_FALSE(collect_delete_candidates(state, sheet));
    EXPECT_EQ(state.status_text, "Cannot remove the drawing's only sheet");
}

TEST_F(DeleteRouting, AFeatureOpenForEditingIsNotDeletedAndAMerelySelectedOneIs) {
    // Cut1 is both selected and, from the next line on, open for editing. Only the second blocks
    // Delete, as the end of the test shows by cancelling the edit and deleting again.
    select({SelectionItem::feature(part.c1)});
    ASSERT_TRUE(edit_feature_from_tree(PartContext{state}, part.c1));
    EXPECT_EQ(delete_unavailable_reason_text(state), "Accept or cancel the open feature page first");
    EXPECT_FALSE(is_command_available(state, K::Delete));
    cmd_delete_selection(state);  // the Delete key, whatever the menu shows
    EXPECT_FALSE(state.active_session().pending_delete()) << "no Confirm Delete for the open feature";
    EXPECT_EQ(state.status_text, "Accept or cancel the open feature page first");
    // The tree row's Delete asks only about what is not open.
    const DeleteTarget rows[] = {DeleteTarget::feature(part.c1), DeleteTarget::feature(part.b4)};
    // The command above left this same message in the status, so it is cleared to prove that the
    // next call writes it itself.
    state.status_text.clear();
    ASSERT_TRUE(collect_delete_candidates(state, rows));
    EXPECT_EQ(state.status_text, "Accept or cancel the open feature page first");
    ASSERT_EQ(state.active_session().pending_delete()->candidates.size(), 1u);
    EXPECT_EQ(state.active_session().pending_delete()->candidates[0].name, "Boss4");
    // Closes the question about Boss4; while it stayed open, the delete request at the end of the
    // test would be dropped.
    state.active_session().pending_delete().reset();

    ASSERT_TRUE(cancel_feature_edit(PartContext{state}, part.c1));
    // No reason at all means that Delete is available; cancelling the edit is enough, without
    // selecting Cut1 again.
    EXPECT_EQ(delete_unavailable_reason_text(state), std::nullopt);
    cmd_delete_selection(state);
    ASSERT_TRUE(state.active_session().pending_delete());
    EXPECT_EQ(state.active_session().pending_delete()->candidates[0].name, "Cut1");
}

TEST(DeleteLabels, OneItemIsNamedByItsKindSeveralAreCounted) {
    using T = DeleteTarget;
    // One id serves both the plain and the 3D sketch targets, so only the kind of the target can
    // tell them apart in the labels and in the comparison at the end.
    const SketchId s = SketchId::new_id();
    struct Case {
        std::vector<T> targets;
        std::string label;
    } cases[] = {
        {{T::feature(FeatureId::new_id())}, "delete feature"},
        {{T::sketch(s)}, "delete sketch"},
        {{T::sketch_3d(s)}, "delete 3D sketch"},
        {{T::sketch(s), T::feature(FeatureId::new_id())}, "delete 2 items"},
    };
    // The kind's name is used only for a single target; a sketch together with a feature already
    // becomes "delete 2 items".
    for (const Case& c : cases) EXPECT_EQ(part_delete_label(c.targets), c.label);
    // A view and a sheet are told apart by number, every other kind by its id.
    EXPECT_TRUE(same_delete_target({DeleteTargetKind::DrawingView, {}, 3}, {DeleteTargetKind::DrawingView, {1}, 3}));
    EXPECT_FALSE(same_delete_target(T::sketch(s), T::sketch_3d(s)));
}

}  // namespace
}  // namespace cad::ui
