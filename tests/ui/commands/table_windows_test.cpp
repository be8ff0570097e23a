// The Equations and Design Table windows, drawn headless over a real application state:
// (the texts and counts they show: tests/document/global_tables_test.cpp)
// - Equations: values and "error" rows, the evaluation's error shown while the window stays
//   usable, a commit on Enter or
//   a set value (one "edit global" step and a rebuild, also for an unchanged text) against a
//   field left without Enter, "Delete" as one "delete global" step; a global that drives
//   something is asked about first, listing what it drives, and Keep, Escape or the answer
//   "Delete" decide;
// - Design Table: the notes, the configurations "Add" writes to (one step each, undone one at a
//   time), its disabled states,
//   the grid's commit rules (spaces clear, padding is kept, no Enter stores nothing), column
//   removal (the later of two asked in one frame), "+ New configuration";
// - both: typed texts dropped once an undo, a rename or another tab changes what they were typed
//   over (and kept across unrelated edits), and Escape closing only while no field is typed in.
#include <gtest/gtest.h>

#include <cmath>

#include "app_fixture.h"
#include "document/configurations.h"
#include "document/part_edits.h"
#include "document/undo.h"
#include "support/fixed_ids.h"
#include "support/temp_dir.h"
#include "ui/commands/undo_redo.h"
#include "ui/kit/test_context.h"
#include "ui/part/design_table_window.h"
#include "ui/part/equations_window.h"
#include "ui/part/part_commands.h"
#include "ui/part/part_tab_state.h"
#include "ui/state/document_tabs.h"

namespace cad::ui {
namespace {

class TableWindows : public ::testing::Test {
protected:
    void frame() {
        ui.frame([&](UiContext& ctx) {
            if (state.active_session().equations_dialog_open) equations_dialog(ctx, PartContext{state});
            if (part_tab_state(state.active_session()).design_table.open) design_table_window(ctx, PartContext{state});
        });
    }
    void open_equations() {
        state.active_session().equations_dialog_open = true;
        frame();
        frame();  // placed and sized from the second frame on
    }
    void open_design_table() {
        part_tab_state(state.active_session()).design_table.open = true;
        frame();
        frame();
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    void click(std::string_view label) {
        ASSERT_TRUE(ui.request_click(label)) << label;
        frame();
    }
    void set_value(std::string_view label, std::string text) {
        ASSERT_TRUE(ui.request_set_value(label, std::move(text))) << label;
        frame();
    }
    // A real pointer click into the field, then typing.
    void type_into(std::string_view label, const std::string& text) {
        const AccessNode* n = node(label);
        ASSERT_TRUE(n && n->bounds) << label;
        const Pos2 centre{float((n->bounds->left + n->bounds->right) / 2),
                          float((n->bounds->top + n->bounds->bottom) / 2)};
        ui.click(centre, [&](UiContext& ctx) {
            if (state.active_session().equations_dialog_open) equations_dialog(ctx, PartContext{state});
            if (part_tab_state(state.active_session()).design_table.open) design_table_window(ctx, PartContext{state});
        });
        ui.key(Key::A, Modifiers::with_ctrl());
        frame();
        ui.key_release(Key::A).hold({}).text(text);
        frame();
    }
    // A click far from every window: the field loses the keyboard without Enter.
    void click_away() {
        ui.click({1270, 790}, [&](UiContext& ctx) {
            if (state.active_session().equations_dialog_open) equations_dialog(ctx, PartContext{state});
            if (part_tab_state(state.active_session()).design_table.open) design_table_window(ctx, PartContext{state});
        });
    }
    // A key pressed in one frame and released in the next.
    void press(Key key) {
        ui.key(key);
        frame();
        ui.key_release(key);
        frame();
    }
    void enter() { press(Key::Enter); }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& e : state.active_session().part_history().undo_entries) out.push_back(e.label);
        return out;
    }
    std::string cell(const std::string& configuration, const std::string& global) const {
        const auto& overrides = state.active_session().part.configurations.at(configuration).global_overrides;
        const auto it = overrides.find(global);
        return it == overrides.end() ? "<none>" : it->second;
    }

    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    TestUi ui;
};

// ---- Equations ------------------------------------------------------------------------------

TEST_F(TableWindows, EquationsShowValuesOrTheErrorAndStayUsable) {
    state.active_session().part.globals = {{"w", "100"}, {"h", "w/4"}};
    open_equations();
    ASSERT_TRUE(node("Equations"));
    EXPECT_TRUE(node("Global variables:"));
    EXPECT_TRUE(node("= 100"));
    EXPECT_TRUE(node("= 25"));
    EXPECT_EQ(node("Expression of h")->value, "w/4");

    set_value("Expression of h", "w/0");
    EXPECT_EQ(state.active_session().part.globals.at("h"), "w/0") << "an expression that fails is stored all the same";
    frame();
    EXPECT_TRUE(node("division by zero"));
    EXPECT_TRUE(node("error"));
    EXPECT_TRUE(node("= 100")) << "w still evaluates: only h's row shows the error";
    EXPECT_FALSE(node("= 25"));

    // The window still adds globals while the error stands.
    set_value("New global name", "d");
    set_value("New global expression", "5");
    click("Add");
    EXPECT_EQ(state.active_session().part.globals.at("d"), "5");
    EXPECT_TRUE(state.active_session().equations_dialog_open);
}

TEST_F(TableWindows, EquationsAddDeleteAndCommitAreStepsThatRebuild) {
    state.active_session().part.globals = {{"w", "10"}};
    open_equations();
    set_value("New global name", "  depth ");
    set_value("New global expression", "w*2");
    EXPECT_FALSE(node("Add")->disabled);
    click("Add");
    frame();
    EXPECT_EQ(state.active_session().part.globals.at("depth"), "w*2") << "the name is trimmed";
    EXPECT_EQ(labels(), std::vector<std::string>{"edit global"});
    EXPECT_TRUE(state.active_session().rebuild_pending);
    EXPECT_EQ(node("New global name")->value, "");
    EXPECT_EQ(node("New global expression")->value, "");
    EXPECT_TRUE(node("Add")->disabled) << "no name";

    // An unchanged text committed still records its step and asks for a rebuild.
    state.active_session().rebuild_pending = false;
    set_value("Expression of w", "10");
    EXPECT_EQ(labels().size(), 2u);
    EXPECT_EQ(labels().back(), "edit global");
    EXPECT_TRUE(state.active_session().rebuild_pending);

    state.active_session().rebuild_pending = false;
    click("Delete depth");
    EXPECT_FALSE(state.active_session().part.globals.contains("depth"));
    EXPECT_EQ(labels().back(), "delete global");
    EXPECT_TRUE(state.active_session().rebuild_pending);
    EXPECT_FALSE(part_tab_state(state.active_session()).equations_edit.globals.contains("depth"));
}

TEST_F(TableWindows, DeletingAGlobalThatDrivesSomethingAsksFirst) {
    Document& part = state.active_session().part;
    FeatureNode fillet;
    fillet.id = FeatureId::new_id();
    fillet.name = "Fillet1";
    fillet.def = Fillet{};
    part.features.push_back(fillet);
    part.globals = {{"W", "10"}, {"H", "W*2"}};
    part.feature_equations[fillet.id] = {{"FilletRadius", "W/2"}};
    open_equations();
    click("Delete W");
    frame();
    EXPECT_TRUE(part.globals.contains("W")) << "asked, not deleted";
    EXPECT_TRUE(labels().empty());
    EXPECT_TRUE(node("Delete the global W?"));
    EXPECT_TRUE(node("  Fillet1 Radius"));
    EXPECT_TRUE(node("  global H"));
    EXPECT_FALSE(node("Add")) << "while it asks, the rest of the window waits";

    click("Keep W");
    frame();
    EXPECT_TRUE(part.globals.contains("W"));
    EXPECT_TRUE(node("Add")) << "Keep ends the question";
    click("Delete W");
    frame();
    press(Key::Escape);
    EXPECT_TRUE(part.globals.contains("W"));
    EXPECT_TRUE(state.active_session().equations_dialog_open) << "Escape answers the question, not the window";
    EXPECT_TRUE(labels().empty());

    click("Delete W");
    frame();
    ASSERT_TRUE(node("Delete W")) << "the question's own button";
    click("Delete W");
    frame();
    EXPECT_FALSE(part.globals.contains("W"));
    EXPECT_EQ(labels(), std::vector<std::string>{"delete global"});
    EXPECT_EQ(state.status_text, "Deleted global W");
    EXPECT_TRUE(state.active_session().rebuild_pending);
}

TEST_F(TableWindows, EquationsStoreOnEnterOnly) {
    state.active_session().part.globals = {{"w", "10"}};
    open_equations();
    type_into("Expression of w", "25");
    click_away();
    frame();
    EXPECT_EQ(state.active_session().part.globals.at("w"), "10") << "leaving the field without Enter stores nothing";
    EXPECT_TRUE(labels().empty());
    EXPECT_EQ(part_tab_state(state.active_session()).equations_edit.globals.at("w").text, "25")
        << "the typed text waits";

    type_into("Expression of w", "30");
    enter();
    EXPECT_EQ(state.active_session().part.globals.at("w"), "30");
    EXPECT_EQ(labels(), std::vector<std::string>{"edit global"});
}

TEST_F(TableWindows, TypedGlobalsGoWhenAnUndoOrAnotherTabChangesThem) {
    state.active_session().part.globals = {{"w", "10"}, {"h", "1"}};
    open_equations();
    set_value("Expression of w", "20");
    set_value("Expression of h", "2");
    type_into("Expression of w", "99");
    click_away();
    ASSERT_EQ(part_tab_state(state.active_session()).equations_edit.globals.at("w").text, "99");

    // Undoing the edit of h leaves the text typed over w alone.
    cmd_undo(state);
    frame();
    EXPECT_EQ(part_tab_state(state.active_session()).equations_edit.globals.at("w").text, "99");
    // Undoing the edit of w takes the typed text with it: Enter cannot store it over "10".
    cmd_undo(state);
    frame();
    ASSERT_EQ(state.active_session().part.globals.at("w"), "10");
    EXPECT_EQ(node("Expression of w")->value, "10");

    // Another tab with a global of the same name starts from its own text, in a window of its own;
    // the first tab's window comes back with the text typed there.
    type_into("Expression of w", "77");
    click_away();
    Document other;
    other.globals = {{"w", "10"}};
    push_session_tab(state, std::move(other), EditorMode::Part, std::nullopt, std::nullopt);
    frame();
    frame();
    EXPECT_FALSE(state.active_session().equations_dialog_open) << "the window is the first tab's";
    open_equations();
    ASSERT_TRUE(node("Expression of w"));
    EXPECT_EQ(node("Expression of w")->value, "10");
    ASSERT_TRUE(switch_to_tab(state, 0));
    frame();
    frame();
    ASSERT_TRUE(node("Expression of w"));
    EXPECT_EQ(node("Expression of w")->value, "77");
}

TEST_F(TableWindows, EscapeClosesOnlyWithoutATypedField) {
    open_equations();
    type_into("New global name", "x");
    press(Key::Escape);
    EXPECT_TRUE(state.active_session().equations_dialog_open) << "Escape leaves the field first";
    press(Key::Escape);
    EXPECT_FALSE(state.active_session().equations_dialog_open);

    open_design_table();
    click("+ New configuration");
    frame();
    type_into("New configuration name", "Long");
    press(Key::Escape);
    EXPECT_TRUE(part_tab_state(state.active_session()).design_table.open);
    press(Key::Escape);
    EXPECT_FALSE(part_tab_state(state.active_session()).design_table.open);

    open_design_table();
    click("Close");
    EXPECT_FALSE(part_tab_state(state.active_session()).design_table.open);
}

// ---- Design Table ---------------------------------------------------------------------------

TEST_F(TableWindows, DesignTableNotesFollowTheConfigurationsAndColumns) {
    open_design_table();
    EXPECT_TRUE(node("No configurations yet \u2014 create one below to start a design table row."));
    EXPECT_TRUE(node("Base globals: (none)"));
    EXPECT_TRUE(node("Add column:"));
    ASSERT_TRUE(node("+ New configuration"));

    state.active_session().part.globals = {{"w", "2.5"}};
    click("+ New configuration");
    frame();
    set_value("New configuration name", "Long");
    click("Create");
    ASSERT_TRUE(state.active_session().part.configurations.contains("Long"));
    frame();
    EXPECT_TRUE(node("No global-variable columns yet \u2014 add one below."));
    EXPECT_TRUE(node("Base globals: w"));
}

TEST_F(TableWindows, AddColumnWritesEachConfigurationWithoutItsOwnValue) {
    state.active_session().part.globals = {{"w", "2.5"}, {"h", "w*4"}};
    for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(new_configuration(state.active_session().part, name));
    ASSERT_TRUE(set_design_table_cell(state.active_session().part, "B", "h", "7"));
    open_design_table();
    EXPECT_EQ(node("Add column:")->value, "Select global");
    EXPECT_TRUE(node("Add")->disabled) << "nothing chosen";
    part_tab_state(state.active_session()).design_table.pick = "h";
    frame();
    EXPECT_TRUE(node("Add")->disabled) << "h is a column already";
    part_tab_state(state.active_session()).design_table.pick = "gone";
    frame();
    EXPECT_TRUE(node("Add")->disabled) << "not a global of the part";

    click("Add column:");
    frame();
    click("w");
    EXPECT_EQ(part_tab_state(state.active_session()).design_table.pick, "w");
    frame();
    click("Add");
    EXPECT_EQ(cell("A", "w"), "2.5");
    EXPECT_EQ(cell("B", "w"), "2.5");
    EXPECT_EQ(cell("C", "w"), "2.5");
    EXPECT_EQ(labels(), std::vector<std::string>(3, "edit design table cell"));
    EXPECT_TRUE(part_tab_state(state.active_session()).design_table.pick.empty());

    cmd_undo(state);
    EXPECT_EQ(cell("A", "w"), "2.5");
    EXPECT_EQ(cell("B", "w"), "2.5");
    EXPECT_EQ(cell("C", "w"), "<none>") << "one undo takes back the last configuration only";

    // A configuration that has its own value keeps it; without base values the expression goes in.
    state.active_session().part.globals["bad"] = "1/0";
    state.active_session().part_history().undo_entries.clear();
    add_design_table_column(PartContext{state}, "h", design_table_data(state.active_session().part).base_values);
    EXPECT_EQ(cell("A", "h"), "w*4");
    EXPECT_EQ(cell("B", "h"), "7");
    EXPECT_EQ(labels().size(), 2u);
}

TEST_F(TableWindows, GridCellsCommitByTheirTrimmedText) {
    state.active_session().part.globals = {{"w", "10"}};
    for (const char* name : {"A", "B"}) ASSERT_TRUE(new_configuration(state.active_session().part, name));
    ASSERT_TRUE(set_design_table_cell(state.active_session().part, "A", "w", "20"));
    ASSERT_TRUE(set_design_table_cell(state.active_session().part, "B", "w", "30"));
    open_design_table();
    EXPECT_TRUE(node("Configuration"));
    EXPECT_EQ(node("w in A")->value, "20");

    set_value("w in A", "   ");
    EXPECT_EQ(cell("A", "w"), "<none>") << "a cell of spaces clears";
    EXPECT_EQ(labels().back(), "clear design table cell");
    set_value("w in B", " 12 ");
    EXPECT_EQ(cell("B", "w"), " 12 ") << "stored as typed";
    EXPECT_EQ(labels().back(), "edit design table cell");

    // Columns come from the cells: clearing B too would leave no column and no grid.
    frame();
    type_into("w in B", "40");
    click_away();
    frame();
    EXPECT_EQ(cell("B", "w"), " 12 ") << "no Enter, nothing stored";
    EXPECT_EQ(labels().size(), 2u);
    type_into("w in B", "45");
    enter();
    EXPECT_EQ(cell("B", "w"), "45");
}

TEST_F(TableWindows, RemovingAColumnClearsItEverywhereAndDropsItsTypedCells) {
    state.active_session().part.globals = {{"w", "10"}, {"h", "1"}};
    for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(new_configuration(state.active_session().part, name));
    ASSERT_TRUE(set_design_table_cell(state.active_session().part, "A", "w", "20"));
    ASSERT_TRUE(set_design_table_cell(state.active_session().part, "C", "w", "30"));
    ASSERT_TRUE(set_design_table_cell(state.active_session().part, "A", "h", "2"));
    open_design_table();
    type_into("w in B", "half-typed");
    click_away();
    ASSERT_TRUE(part_tab_state(state.active_session())
                    .design_table.cells.contains(std::pair{std::string("B"), std::string("w")}));

    // Two removals asked in one frame: the later column in the grid is the one removed.
    ASSERT_TRUE(ui.request_click("Remove column h"));
    click("Remove column w");
    for (const char* name : {"A", "B", "C"}) EXPECT_EQ(cell(name, "w"), "<none>") << name;
    EXPECT_EQ(cell("A", "h"), "2");
    EXPECT_EQ(labels(), std::vector<std::string>(3, "clear design table cell")) << "one step per configuration";
    EXPECT_FALSE(part_tab_state(state.active_session())
                     .design_table.cells.contains(std::pair{std::string("B"), std::string("w")}));
    frame();
    EXPECT_FALSE(node("w in A"));
    EXPECT_TRUE(node("h in A"));
}

TEST_F(TableWindows, TypedCellsGoWhenUndoOrRenameChangesThem) {
    state.active_session().part.globals = {{"w", "10"}};
    for (const char* name : {"A", "B"}) ASSERT_TRUE(new_configuration(state.active_session().part, name));
    ASSERT_TRUE(set_design_table_cell(state.active_session().part, "A", "w", "20"));
    ASSERT_TRUE(set_design_table_cell(state.active_session().part, "B", "w", "30"));
    open_design_table();
    set_value("w in B", "31");
    type_into("w in A", "typed");
    click_away();

    cmd_undo(state);  // B back to 30: A's typed text stays
    frame();
    EXPECT_EQ(part_tab_state(state.active_session()).design_table.cells.at({"A", "w"}).text, "typed");
    EXPECT_EQ(node("w in B")->value, "30");

    rename_configuration_command(PartContext{state}, "A", "Wide");
    frame();
    frame();
    EXPECT_FALSE(part_tab_state(state.active_session()).design_table.cells.contains({"A", "w"}));
    EXPECT_EQ(node("w in Wide")->value, "20");

    // Another tab with the same configuration and value does not take the typed text along: its
    // table starts from its own values.
    type_into("w in Wide", "typed again");
    click_away();
    Document other = clone_part_document(state.active_session().part);
    push_session_tab(state, std::move(other), EditorMode::Part, std::nullopt, std::nullopt);
    frame();
    EXPECT_FALSE(part_tab_state(state.active_session()).design_table.open) << "the window is the first tab's";
    open_design_table();
    ASSERT_TRUE(node("w in Wide"));
    EXPECT_EQ(node("w in Wide")->value, "20");
}

}  // namespace
}  // namespace cad::ui
