// The component tree of the assembly panel:
// - the facts of a row: instance suffixes of namesakes, the constraint mark against the last
//   solve, the state label under suppression, hiding and isolation, the sub-assembly test on
//   the extension, the load error and its warning line;
// - the mate rows of a component in document order with the other side named;
// - in a real frame: a rename is one undo step when the field lets the keyboard go and none
//   when nothing changed, a set-value request renames at once, a click selects (Ctrl adds),
//   and a node opens onto "Mates (0)", which opens onto "No mates".
#include <gtest/gtest.h>

#include <imgui.h>

#include "assembly/assembly_edits.h"
#include "support/assembly_session.h"
#include "ui/assembly/component_tree.h"
#include "ui/assembly/core/assembly_panel_sections.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

// Builds small assemblies by hand and checks the facts computed for each tree row; the derived
// fixture further down then draws the tree in real frames. The helpers write straight into the
// assembly and the tab state, so they add no undo entries and the frame tests count only what the
// user's actions record. Row facts combine the component with the tab's solve report, load errors
// and isolation set, so a test changes one of these and asks for the facts again.
class ComponentTreeTest : public cad::test::AssemblySessionTest {
protected:
    ComponentId add(std::string name, std::string path = "parts/Block.cadpart") {
        const ComponentId id = insert_component(state.active_session().assembly(), "component", RelativePath{path});
        // The name is written after the insert, so the component carries exactly the one given.
        // This is how the tests get namesakes and a name such as "Bolt<1>".
        find_component(state.active_session().assembly(), id)->name = std::move(name);
        return id;
    }
    ComponentInstance& component(const ComponentId& id) {
        return *find_component(state.active_session().assembly(), id);
    }
    // For ids that must have a row: a missing one fails the test, and default facts are returned
    // so that the caller's own checks can still run.
    ComponentRowFacts facts(const ComponentId& id) {
        std::optional<ComponentRowFacts> f = component_row_facts(state, id);
        EXPECT_TRUE(f);
        return f.value_or(ComponentRowFacts{});
    }
    // Both sides refer to the plane "Front", since the rows depend on the components, the kind and
    // the name, and nothing is solved here. Mates are appended, so the order of the calls is the
    // document order.
    MateId mate(std::string name, const ComponentId& a, const ComponentId& b, MateKind kind = mate_kind::Coincident{}) {
        MateDef m;
        m.id = new_mate_id();
        m.name = std::move(name);
        m.kind = kind;
        m.a = {a, EntityRef{MateEntityKind::Plane, "Front"}};
        m.b = {b, EntityRef{MateEntityKind::Plane, "Front"}};
        state.active_session().assembly().mates.push_back(m);
        return m.id;
    }
    // Makes a report as a solve would leave it, with the freedom of one component apart from the
    // overall outcome. The two may disagree, which the constraint cases below make use of.
    static AssemblySolveReport solved(const ComponentId& id, std::uint64_t dof, AssemblySolveOutcome outcome) {
        AssemblySolveReport report;
        report.outcome = outcome;
        report.component_dof = {{id, dof}};
        return report;
    }
};

TEST_F(ComponentTreeTest, SuffixesTellNamesakesApart) {
    const ComponentId bolt1 = add("Bolt");
    const ComponentId plate = add("Plate");
    const ComponentId bolt2 = add("Bolt");
    // Numbering counts namesakes in the order they were added and skips the plate between them:
    // the first Bolt is <1> and the second <2>.
    EXPECT_EQ(facts(bolt1).suffix, "<1>");
    EXPECT_EQ(facts(bolt2).suffix, "<2>");
    EXPECT_EQ(facts(bolt2).label, "Bolt<2>");
    // A name used once gets no suffix, so its label is the bare name.
    EXPECT_EQ(facts(plate).suffix, std::nullopt);
    EXPECT_EQ(facts(plate).label, "Plate");
    EXPECT_FALSE(component_row_facts(state, ComponentId::new_id())) << "a component that is gone has no row";

    // The tree gathers every row in one pass; its labels are the ones asked for one by one.
    add("Bolt<1>");
    const std::vector<ComponentRowFacts> all = component_tree_facts(state);
    ASSERT_EQ(all.size(), 4u);
    // Compares the one-pass result with the single-row lookup for every component, so a change to
    // one path that misses the other fails here.
    for (const ComponentRowFacts& f : all) EXPECT_EQ(f, facts(f.id)) << f.label;
    // The label of this component equals that of the first Bolt, but here the digits are part of
    // the name and there is no suffix. Labels therefore cannot serve as keys; the id can.
    EXPECT_EQ(all[3].label, "Bolt<1>");
    EXPECT_EQ(all[3].suffix, std::nullopt) << "a name that merely looks numbered";
}

TEST_F(ComponentTreeTest, ConstraintMarkFollowsFixAndTheLastSolve) {
    const ComponentId id = add("Plate");
    struct Case {
        const char* what;
        bool fixed;
        bool suppressed;
        std::optional<AssemblySolveReport> report;
        std::optional<std::string> mark;
    };
    // The component's own freedom decides once a solve has succeeded: 0 dof clears the mark even
    // while the assembly as a whole has 3 left. A failed solve is not believed, so its 0 dof still
    // shows "(-)". Fixing gives "(f)" whatever the report says, and suppression removes the mark
    // altogether.
    const std::vector<Case> cases{
        {"no solve yet", false, false, std::nullopt, "(-)"},
        {"solved with freedom left", false, false, solved(id, 2, solve_outcome::UnderConstrained{2}), "(-)"},
        {"solved to 0 dof", false, false, solved(id, 0, solve_outcome::UnderConstrained{3}), std::nullopt},
        {"fully constrained", false, false, solved(id, 0, solve_outcome::FullyConstrained{}), std::nullopt},
        {"a failed solve", false, false, solved(id, 0, solve_outcome::Inconsistent{}), "(-)"},
        {"fixed and fully solved", true, false, solved(id, 0, solve_outcome::FullyConstrained{}), "(f)"},
        {"fixed and suppressed", true, true, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case sets all three inputs, so nothing carries over from the case before.
        component(id).fixed = c.fixed;
        component(id).suppressed = c.suppressed;
        assembly_tab_state(state.active_session()).mate_solve_report = c.report;
        const ComponentRowFacts f = facts(id);
        // Reduces the mark to its text, so that a row without one compares equal to an empty
        // optional.
        EXPECT_EQ(f.mark ? std::optional(f.mark->text) : std::nullopt, c.mark) << c.what;
    }
    // The last case left the component suppressed, which would hide the mark that the next check
    // reads through.
    component(id).suppressed = false;
    component(id).fixed = true;
    EXPECT_EQ(facts(id).mark->hover, "Fixed: this part never moves");
    component(id).fixed = false;
    // With the report gone and the component free, the row falls back to the mark for a part that
    // can still move.
    assembly_tab_state(state.active_session()).mate_solve_report.reset();
    EXPECT_EQ(facts(id).mark->hover, "Under-defined: this part can still move");
}

TEST_F(ComponentTreeTest, StateLabelAndSubAssemblySign) {
    const ComponentId a = add("A");
    const ComponentId b = add("B", "sub/Frame.CADASM");
    const ComponentId c = add("C", "sub/Frame.cadasmx");
    EXPECT_EQ(facts(a).state_label, std::nullopt);
    // Isolating b changes the row of a and not its own, because the label goes to components left
    // out of the set.
    assembly_tab_state(state.active_session()).isolated_components = std::set<ComponentId>{b};
    EXPECT_EQ(facts(a).state_label, "(isolated out)");
    EXPECT_EQ(facts(b).state_label, std::nullopt);
    component(b).visible = false;
    EXPECT_EQ(facts(b).state_label, "(hidden)") << "hidden wins over isolation";
    // By now b is isolated, hidden and suppressed at once. Suppression is named first, then
    // hiding, then isolation.
    component(b).suppressed = true;
    EXPECT_EQ(facts(b).state_label, "(suppressed)");

    EXPECT_TRUE(facts(b).is_subassembly) << "the extension in capitals";
    // The whole extension has to match, whatever its case; a test for the beginning alone would
    // take ".cadasmx" for a sub-assembly.
    EXPECT_FALSE(facts(c).is_subassembly) << "seven letters starting with cadasm";
    EXPECT_FALSE(facts(a).is_subassembly);
}

TEST_F(ComponentTreeTest, LoadErrorOfTheComponent) {
    const ComponentId a = add("A", "parts/Gone.cadpart");
    const ComponentId b = add("B");
    const std::string gone = "The part file Gone.cadpart of A is missing: nothing is at parts/Gone.cadpart";
    // Two records name component a, so the row has to choose one; b has none and must stay without
    // an error.
    assembly_tab_state(state.active_session()).component_errors = {{dir / "parts/Gone.cadpart", gone, a},
                                                                   {dir / "x", "second", a}};
    const ComponentRowFacts f = facts(a);
    EXPECT_EQ(f.load_error, gone) << "the first record of the component";
    // The line shown in the tree is the message behind a warning sign.
    EXPECT_EQ(component_load_error_line(f), "\u26a0 " + gone);
    EXPECT_EQ(facts(b).load_error, std::nullopt);
}

TEST_F(ComponentTreeTest, MateRowsOfAComponent) {
    const ComponentId a = add("A");
    const ComponentId b = add("B");
    const ComponentId c = add("C");
    const MateId ab = mate("Coincident1", a, b);
    // This mate joins b and c only, so it must not show among the rows of a.
    mate("Coincident2", b, c);
    const MateId ca = mate("Distance1", c, a, mate_kind::Distance{10});
    // The last mate in the list is "Distance1", the one just added.
    state.active_session().assembly().mates.back().suppressed = true;

    const std::vector<ComponentMateRow> rows = component_mate_rows(state.active_session(), a);
    // Two of the three mates touch a, once as the first side and once as the second.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].mate, ab);
    EXPECT_FALSE(rows[0].suppressed);
    EXPECT_EQ(rows[0].title, "Coincident1 \u2014 Coincident");
    EXPECT_EQ(rows[0].sides, "\u2194 B");
    // The full text joins title and sides with a space.
    EXPECT_EQ(rows[0].full, "Coincident1 \u2014 Coincident \u2194 B");
    EXPECT_EQ(rows[1].mate, ca);
    EXPECT_TRUE(rows[1].suppressed);
    EXPECT_EQ(rows[1].sides, "\u2194 C") << "the component on the other side, A being side B";
    // Only the beginning is compared, since a distance mate may show its value after the kind.
    EXPECT_TRUE(rows[1].title.starts_with("Distance1 \u2014 Distance"));
    EXPECT_TRUE(component_mate_rows(state.active_session(), ComponentId::new_id()).empty());
}

// The tree in a window of a real frame.
class ComponentTreeFrame : public ComponentTreeTest {
protected:
    // The window keeps the same place and size in every frame, so a centre measured in one frame
    // can be clicked in the next.
    void draw(UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 700));
        ImGui::Begin("panel");
        component_tree(ctx, state);
        ImGui::End();
    }
    void frame() {
        ui.frame([&](UiContext& ctx) { draw(ctx); });
    }
    // Returns the first node whose label matches exactly, or null. Tests look nodes up again after
    // a frame, since a rename changes the labels themselves.
    const AccessNode* node(std::string_view label) {
        for (const AccessNode& n : ui.access().nodes())
            if (n.label == label) return &n;
        return nullptr;
    }
    // Queues the action and draws one frame to handle it. The fatal check leaves only this helper,
    // so a missing label fails the test without stopping the caller.
    void request(std::string_view label, AccessAction action) {
        const AccessNode* n = node(label);
        ASSERT_TRUE(n) << label;
        ui.access().push_request({n->id, action, {}});
        frame();
    }
    // Google Test's fatal assertions need a function returning void, so this one records a failure
    // and returns a default position. The bounds are read unchecked and must be present on the
    // node.
    Pos2 centre(std::string_view label) {
        const AccessNode* n = node(label);
        EXPECT_TRUE(n) << label;
        if (!n) return {};
        return {static_cast<float>((n->bounds->left + n->bounds->right) / 2),
                static_cast<float>((n->bounds->top + n->bounds->bottom) / 2)};
    }

    TestUi ui;
};

TEST_F(ComponentTreeFrame, RenameIsOneStepWhenTheFieldLetsGo) {
    const ComponentId id = add("Plate");
    add("Cover");  // where Tab goes next
    frame();
    request("Name of Plate", AccessAction::Focus);
    frame();
    // One key per frame, as in real typing, so a rename made on every keystroke would show in the
    // checks below.
    for (const char* typed : {"X", "Y"}) {
        ui.text(typed);
        frame();
    }
    ASSERT_TRUE(node("Name of Plate"));
    // The label still carries the old name while the field's value is already "XY": the typed text
    // stays with the field until the edit ends.
    EXPECT_EQ(node("Name of Plate")->value, "XY") << "focus selects the name, typing replaces it";
    EXPECT_EQ(component(id).name, "Plate") << "nothing is renamed while typing";
    EXPECT_EQ(undo_count(), 0u);
    // Tab moves the keyboard on to the other row's field, and that loss of focus is what commits
    // the name. The frames after it let the focus move and the rename be carried out.
    ui.key(Key::Tab);
    frame();
    frame();
    frame();
    EXPECT_EQ(component(id).name, "XY");
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"rename component"});
    EXPECT_EQ(state.status_text, "Renamed component");

    // In and out again without typing records nothing.
    state.status_text.clear();
    // The field goes by its new label now, because the label is built from the component's name.
    request("Name of XY", AccessAction::Focus);
    frame();
    ui.key(Key::Tab);
    frame();
    frame();
    frame();
    // The field let the keyboard go with the name unchanged, so the single step is still the first
    // rename.
    EXPECT_EQ(undo_count(), 1u);
    EXPECT_EQ(state.status_text, "");

    // A set-value request is a whole edit; the typed name is kept untrimmed.
    ASSERT_TRUE(ui.request_set_value("Name of XY", " Base "));
    frame();
    frame();
    // The outer spaces are kept, unlike in the name fields of display states and configurations,
    // which are trimmed.
    EXPECT_EQ(component(id).name, " Base ");
    EXPECT_EQ(undo_count(), 2u);
}

TEST_F(ComponentTreeFrame, ClickSelectsAndCtrlAdds) {
    const ComponentId a = add("A");
    const ComponentId b = add("B");
    frame();
    // A plain click makes a the main selection, which the Ctrl click below must leave alone.
    ui.click(centre("Name of A"), [&](UiContext& ctx) { draw(ctx); });
    frame();
    EXPECT_EQ(assembly_tab_state(state.active_session()).selected_component, a);
    const Pos2 at = centre("Name of B");
    // The press and the release go into separate frames with the pointer already over the row, and
    // Ctrl is held through both, so the row sees the modifier whichever of the two it acts on.
    ui.move(at);
    frame();
    ui.press(at, PointerButton::Primary, Modifiers::with_ctrl()).hold(Modifiers::with_ctrl());
    frame();
    ui.release(at, PointerButton::Primary, Modifiers::with_ctrl()).hold(Modifiers::with_ctrl());
    frame();
    // The added component goes into the set, while a stays the main one.
    EXPECT_EQ(assembly_tab_state(state.active_session()).selected_component, a);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).selected_components.contains(b));
}

TEST_F(ComponentTreeFrame, RightClickOpensTheComponentMenu) {
    add("Plate");
    frame();
    // The secondary button on the name field opens the menu of that row; the frame after it draws
    // the entries that are looked up next.
    ui.click(
        centre("Name of Plate"), [&](UiContext& ctx) { draw(ctx); }, PointerButton::Secondary);
    frame();
    for (const char* row : {"Appearance", "Explode View", "Fix", "Duplicate", "Mate to Origin", "Open Part",
                            "Edit Part", "Hide", "Isolate", "Suppress", "Delete"})
        EXPECT_TRUE(node(row)) << row;
    ASSERT_TRUE(ui.request_click("Duplicate"));
    frame();
    frame();
    // Acting on the entry leaves the original and its copy, and the entry itself is no longer
    // drawn.
    EXPECT_EQ(state.active_session().assembly().components.size(), 2u);
    EXPECT_FALSE(node("Duplicate")) << "the menu closed after acting";
}

TEST_F(ComponentTreeFrame, AppearanceSubmenuClearsTheOverrideAndClosesTheMenu) {
    const ComponentId id = add("Plate");
    // Set directly, so there is an override to clear and no undo entry for it.
    component(id).appearance = Appearance{{1, 0, 0}, 0.3f};
    frame();
    ui.click(
        centre("Name of Plate"), [&](UiContext& ctx) { draw(ctx); }, PointerButton::Secondary);
    frame();
    // The submenu needs its own frames after the click before its entries can be found by label.
    ASSERT_TRUE(ui.request_click("Appearance"));
    frame();
    frame();
    const AccessNode* clear = node("Clear (use part colors)");
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->description, "Remove the component override and show the colors the part defines");
    // Opening the appearance editor must not start or commit a change, or the single label
    // expected after the clear would have company.
    EXPECT_EQ(undo_count(), 0u) << "opening the editor records nothing";
    ASSERT_TRUE(ui.request_click("Clear (use part colors)"));
    frame();
    frame();
    EXPECT_FALSE(component(id).appearance);
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"set component appearance"});
    // "Duplicate" belongs to the parent menu, so its absence shows that more than the submenu was
    // closed.
    EXPECT_FALSE(node("Duplicate")) << "the whole menu closed";
}

TEST_F(ComponentTreeFrame, NodeOpensOntoItsMatesSection) {
    add("Plate");
    const std::string gone = "The part file Block.cadpart of Plate is missing: nothing is at parts/Block.cadpart";
    // Records an error for the component so that its warning line can be checked while the node is
    // still collapsed.
    assembly_tab_state(state.active_session()).component_errors = {
        {dir / "parts/Block.cadpart", gone, state.active_session().assembly().components[0].id}};
    frame();
    EXPECT_TRUE(node("\u26a0 " + gone));
    // The warning shows without opening the node, but the mates section does not.
    EXPECT_FALSE(node("Mates (0)"));
    // The button's label names its next action, so after the click it is found as "Hide mates of
    // Plate".
    request("Show mates of Plate", AccessAction::Click);
    frame();
    EXPECT_TRUE(node("Hide mates of Plate"));
    ASSERT_TRUE(node("Mates (0)"));
    EXPECT_FALSE(node("No mates")) << "the mates section starts collapsed";
    // The section is opened by a second click of its own; the row for an empty list is drawn only
    // then.
    request("Mates (0)", AccessAction::Click);
    frame();
    EXPECT_TRUE(node("No mates"));
}

}  // namespace
}  // namespace cad::ui
