// The right-click menu of a component in the assembly tree:
// - its rows for a component outside the selection (no counts), for one of three selected (the
//   four selection rows say "(3 selected)"), for a suppressed part and a sub-assembly (Edit
//   Part disabled with its reason), and while isolated ("Exit Isolate" without a hover);
// - its actions: the selection rows act on all targets, the others on the clicked component;
//   Explode View is one undo step; Delete goes through the delete confirmation or, without
//   one, deletes the targets as one step; Isolate of a single target selects it alone first.
#include <gtest/gtest.h>

#include <algorithm>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_undo.h"
#include "document/undo.h"
#include "support/assembly_session.h"
#include "ui/assembly/component_context_menu.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/commands/delete_routing.h"
#include "ui/state/delete_targets.h"

namespace cad::ui {
namespace {

// Checks the context menu from two sides: the row builder, which turns the session and a set of
// facts about the clicked component into entries, and the action runner, which changes the
// assembly. The fixture inserts four components into the session's assembly and keeps their ids,
// so tests address them by index. Most tests select the first three and leave the fourth outside,
// then compare a click on either side of that border. Delete spans two calls: the action only
// files a request, and `run_delete_requests` carries it out or raises the question.
class ComponentMenuTest : public cad::test::AssemblySessionTest {
protected:
    void SetUp() override {
        for (const char* name : {"A", "B", "C", "D"})
            ids.push_back(
                insert_component(state.active_session().assembly(), name, RelativePath{"parts/Block.cadpart"}));
    }
    // Dereferences the lookup directly, so the component at this index must still be in the
    // assembly; once a test deletes one, its index is no longer usable here.
    ComponentInstance& component(std::size_t i) { return *find_component(state.active_session().assembly(), ids[i]); }
    // Builds the facts afresh from the document on each call, so an earlier action's effect is
    // seen by the next one. The literal false marks the component as a part; a test that wants a
    // sub-assembly sets that flag on its own copy.
    ComponentMenuFacts facts(std::size_t i) {
        const ComponentInstance& c = component(i);
        return {c.id, c.fixed, false, c.suppressed, c.visible};
    }
    // The selection is one primary id plus a set of further ones, and the primary is not repeated
    // in the set. The menu's count is therefore 1 + 2 = 3.
    void select_first_three() {
        assembly_tab_state(state.active_session()).selected_component = ids[0];
        assembly_tab_state(state.active_session()).selected_components = {ids[1], ids[2]};
    }
    // Keeps the entries' order, so comparing the result with a list checks the row order as well
    // as the texts.
    std::vector<std::string> labels(const std::vector<ContextMenuEntry>& entries) {
        std::vector<std::string> out;
        for (const ContextMenuEntry& e : entries) out.push_back(e.label);
        return out;
    }
    // The reference points into the vector passed in, so callers hold the rows in a named local
    // and finish with an entry before assigning new rows.
    const ContextMenuEntry& entry(const std::vector<ContextMenuEntry>& entries, std::string_view label) {
        const auto it = std::ranges::find(entries, label, &ContextMenuEntry::label);
        EXPECT_NE(it, entries.end()) << label;
        return *it;
    }
    void run(std::size_t i, ComponentContextAction action) { run_component_context_action(state, facts(i), action); }

    // Filled in insertion order: indices 0 to 3 are A to D.
    std::vector<ComponentId> ids;
};

TEST_F(ComponentMenuTest, RowsForOneComponentAndForASelection) {
    select_first_three();
    // D is not selected: every row is about D alone.
    EXPECT_EQ(labels(component_context_entries(state.active_session(), facts(3))),
              (std::vector<std::string>{"Explode View", "Fix", "Duplicate", "Mate to Origin", "Open Part", "Edit Part",
                                        "Hide", "Isolate", "Suppress", "Delete"}));
    // B is in the set of further components, not the primary, and still the count covers all
    // three.
    EXPECT_EQ(labels(component_context_entries(state.active_session(), facts(1))),
              (std::vector<std::string>{"Explode View", "Fix", "Duplicate", "Mate to Origin", "Open Part", "Edit Part",
                                        "Hide (3 selected)", "Isolate (3 selected)", "Suppress (3 selected)",
                                        "Delete (3 selected)"}));

    const std::vector<ContextMenuEntry> rows = component_context_entries(state.active_session(), facts(3));
    EXPECT_EQ(entry(rows, "Fix").hover, "Hold this part where it is in the assembly");
    EXPECT_EQ(entry(rows, "Edit Part").hover, "Edit this part in place, with the rest of the assembly around it");
    // An empty disabled reason means the row can be used; the next test covers the two cases that
    // fill it.
    EXPECT_FALSE(entry(rows, "Edit Part").disabled_hover);
    EXPECT_EQ(entry(rows, "Isolate").hover,
              "Show only this selection until Exit Isolate \u2014 a view filter, nothing is hidden in the document");
    EXPECT_EQ(entry(rows, "Suppress").hover,
              "Suppressed components are excluded from the scene, mates, and interference checks (hiding only "
              "affects display)");
}

TEST_F(ComponentMenuTest, RowsFollowTheComponentsState) {
    // Only this local copy is altered and the component in the document stays as inserted, so the
    // changed rows can come only from the facts passed in.
    ComponentMenuFacts f = facts(0);
    f.fixed = true;
    f.suppressed = true;
    f.visible = false;
    // Exploding belongs to the whole assembly and is not among the facts, so it has to be set in
    // the document.
    state.active_session().assembly().exploded_view.exploded = true;
    std::vector<ContextMenuEntry> rows = component_context_entries(state.active_session(), f);
    EXPECT_EQ(labels(rows),
              (std::vector<std::string>{"Collapse View", "Float", "Duplicate", "Mate to Origin", "Open Part",
                                        "Edit Part", "Show", "Isolate", "Unsuppress", "Delete"}));
    EXPECT_EQ(entry(rows, "Float").hover, "Let this part move again, where its mates allow");
    EXPECT_EQ(entry(rows, "Edit Part").disabled_hover, "Unsuppress the part to edit it in context");

    // Cleared first so that the reason checked next is the sub-assembly's, not the one for
    // suppression.
    f.suppressed = false;
    f.is_subassembly = true;
    rows = component_context_entries(state.active_session(), f);
    EXPECT_EQ(entry(rows, "Edit Part").disabled_hover, "Edit Part edits a part; open the sub-assembly to edit it");
    // Looked up by position because the label itself is what changes: row 4 reads "Open Part" for
    // a part.
    EXPECT_EQ(rows[4].label, "Open Sub-assembly");

    select_first_three();
    // Isolates A alone while three are selected. Without isolation this row would read "Isolate (3
    // selected)", so the plain label shows that isolation decides it.
    assembly_tab_state(state.active_session()).isolated_components = std::set<ComponentId>{ids[0]};
    rows = component_context_entries(state.active_session(), facts(0));
    EXPECT_EQ(rows[7].label, "Exit Isolate") << "no count while isolated";
    EXPECT_FALSE(rows[7].hover);
}

TEST_F(ComponentMenuTest, SelectionRowsActOnEveryTargetOthersOnTheClickedOne) {
    select_first_three();
    run(1, ComponentContextAction::ShowOrHide);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(component_is_visible(state.active_session().assembly(), ids[i])) << i;
    EXPECT_TRUE(component_is_visible(state.active_session().assembly(), ids[3]));

    // The components are hidden by now, which does not stop suppression from reaching all three.
    run(1, ComponentContextAction::SuppressOrUnsuppress);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(component(i).suppressed) << i;
    EXPECT_FALSE(component(3).suppressed);

    // Outside the selection only the clicked component changes, whatever is selected.
    run(3, ComponentContextAction::ShowOrHide);
    EXPECT_FALSE(component_is_visible(state.active_session().assembly(), ids[3]));
    // B was suppressed two actions earlier; hiding D must not disturb that.
    EXPECT_TRUE(component(1).suppressed);

    // Three components are still selected here, so a duplicate that followed the selection would
    // add three instead of one.
    const std::size_t before = state.active_session().assembly().components.size();
    run(1, ComponentContextAction::Duplicate);
    EXPECT_EQ(state.active_session().assembly().components.size(), before + 1) << "one copy, of the clicked component";
}

TEST_F(ComponentMenuTest, ExplodeViewIsOneUndoStep) {
    run(0, ComponentContextAction::ToggleExploded);
    EXPECT_TRUE(state.active_session().assembly().exploded_view.exploded);
    // Comparing the whole list also shows that the fixture's inserts left no undo steps of their
    // own.
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"explode view"});
    ASSERT_TRUE(assembly_undo(state.active_session().assembly_history(), state.active_session().assembly()));
    EXPECT_FALSE(state.active_session().assembly().exploded_view.exploded);
}

TEST_F(ComponentMenuTest, DeleteAsksOrDeletesTheTargets) {
    select_first_three();
    state.confirm_delete = true;
    run(2, ComponentContextAction::Delete);
    EXPECT_FALSE(state.active_session().pending_delete()) << "asked once the frame's panels are drawn";
    run_delete_requests(state);  // where the frame ends
    // Stops the test here if nothing is pending, because the loop below dereferences it.
    ASSERT_TRUE(state.active_session().pending_delete());
    std::vector<std::string> names;
    for (const auto& c : state.active_session().pending_delete()->candidates) names.push_back(c.name);
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(state.active_session().assembly().components.size(), 4u) << "nothing goes before the answer";

    // Drops the question unanswered; all four components and the selection of A, B and C remain
    // for the next part.
    state.active_session().pending_delete().reset();
    state.confirm_delete = false;
    // D lies outside the selection, so it goes alone: 4 components become 3.
    run(3, ComponentContextAction::Delete);
    EXPECT_EQ(state.active_session().assembly().components.size(), 4u) << "deleted once the panels are drawn";
    run_delete_requests(state);
    EXPECT_EQ(state.active_session().assembly().components.size(), 3u);
    EXPECT_FALSE(find_component(state.active_session().assembly(), ids[3]));
    // A is the primary of the selection that is still in place, so B and C go with it: 3 become 0.
    run(0, ComponentContextAction::Delete);
    run_delete_requests(state);
    EXPECT_EQ(state.active_session().assembly().components.size(), 0u) << "the three selected, as one step";
    // Four components went in two steps, and the label is singular or plural by the number of
    // targets.
    EXPECT_EQ(undo_labels(), (std::vector<std::string>{"delete component", "delete components"}));
}

TEST_F(ComponentMenuTest, IsolateAndExitIsolate) {
    select_first_three();
    run(3, ComponentContextAction::IsolateOrExit);
    EXPECT_EQ(assembly_tab_state(state.active_session()).selected_component, ids[3])
        << "a single target is selected alone first";
    EXPECT_TRUE(assembly_tab_state(state.active_session()).selected_components.empty());
    // The isolated set holds D only, nothing from the selection it replaced.
    EXPECT_EQ(assembly_tab_state(state.active_session()).isolated_components, (std::set<ComponentId>{ids[3]}));

    run(3, ComponentContextAction::IsolateOrExit);
    // Leaving isolation empties the optional itself; an empty set inside it would still count as
    // isolating.
    EXPECT_FALSE(assembly_tab_state(state.active_session()).isolated_components);
    EXPECT_EQ(state.status_text, "Exit Isolate \u2014 all components shown");

    // Needed again because isolating D replaced the selection with D alone.
    select_first_three();
    run(2, ComponentContextAction::IsolateOrExit);
    EXPECT_EQ(assembly_tab_state(state.active_session()).isolated_components,
              (std::set<ComponentId>{ids[0], ids[1], ids[2]}));
    // C was clicked, yet A stays primary: with several targets the click does not reselect.
    EXPECT_EQ(assembly_tab_state(state.active_session()).selected_component, ids[0]) << "the selection stays as it was";
}

}  // namespace
}  // namespace cad::ui
