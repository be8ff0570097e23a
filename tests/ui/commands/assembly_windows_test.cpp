// The pattern, fastener and exploded view windows of an assembly tab, drawn headless over real
// part files and driven through the accessibility table:
// - the pattern dialog: the seed line, Create as one undo step, the kept values of the next
//   opening, clamped fields, refusals that keep the window open, editing through a list row
//   (Apply unchanged records nothing), a pattern deleted before or while it is edited, Delete
//   through the confirmation; the panel's pattern button and gizmo choice;
// - the fastener window: defaults and the length in inches, the Nut hiding the length, Insert
//   (twice reusing the file), a refused length leaving the window open, the command;
// - the exploded view editor: its empty texts, Add Step and its ticks, reorder, delete and the
//   explode toggle with their undo labels and status texts, the step texts in inches, Done.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <functional>

#include <fmt/format.h>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_patterns.h"
#include "document/undo.h"
#include "support/assembly_session.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_insert.h"
#include "ui/assembly/component_pattern_dialog.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/explode_steps_panel.h"
#include "ui/assembly/toolbox_fastener_window.h"
#include "ui/commands/command_executor.h"
#include "ui/commands/confirm_delete.h"
#include "ui/commands/delete_routing.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"
#include "ui/state/delete_targets.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;

class AssemblyWindowsTest : public cad::test::AssemblySessionTest {
protected:
    void SetUp() override {
        titled("top.cadasm");
        const fs::path block = write_block("Bolt.cadpart");
        seed = insert_component_file(AssemblyContext{state}, block, std::nullopt);
        other = insert_component_file(AssemblyContext{state}, block, Vec3{0, 40, 0});
        plate = insert_component_file(AssemblyContext{state}, write_block("Plate.cadpart", 2.0), Vec3{0, 0, -10});
        rename_component(state.active_session().assembly(), seed, "Bolt");
        rename_component(state.active_session().assembly(), other, "Bolt");
        rename_component(state.active_session().assembly(), plate, "Plate");
        state.active_session().assembly_history().undo_entries.clear();
        assembly_tab_state(state.active_session()).selected_component.reset();
    }

    // One frame of `body` inside a host window.
    void frame(const std::function<void(UiContext&)>& body) {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(900, 780));
            ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoSavedSettings);
            body(ctx);
            ImGui::End();
        });
    }
    void pattern_frame() {
        frame([&](UiContext& ctx) { component_pattern_dialog(AssemblyContext{state}, ctx); });
    }
    void fastener_frame() {
        frame([&](UiContext& ctx) { toolbox_fastener_window(AssemblyContext{state}, ctx); });
    }
    void explode_frame() {
        frame([&](UiContext& ctx) { explode_steps_panel(ctx, state); });
    }

    // Clicks the first widget labelled `text` and draws the frame that takes the click.
    void click(std::string_view text, const std::function<void()>& draw) {
        draw();
        ASSERT_TRUE(ui.request_click(text)) << text;
        draw();
    }
    // The field named `name`, or the field that the text `name` labels.
    const AccessNode* field(std::string_view name) {
        const AccessNode* named = ui.access().find_by_label(name);
        if (!named) return nullptr;
        if (named->has_action(AccessAction::SetValue)) return named;
        for (const AccessNode& n : ui.access().nodes()) {
            if (std::ranges::find(n.labelled_by, named->id) != n.labelled_by.end()) return &n;
        }
        return nullptr;
    }
    void set(std::string_view name, std::string text, const std::function<void()>& draw) {
        draw();
        const AccessNode* f = field(name);
        ASSERT_TRUE(f) << name;
        ui.access().push_request({f->id, AccessAction::SetValue, std::move(text)});
        draw();
    }
    bool shown(std::string_view text) { return ui.access().find_by_label(text) != nullptr; }
    bool enabled(std::string_view text) {
        const AccessNode* n = ui.access().find_by_label(text);
        return n && !n->disabled;
    }

    ComponentPatternDialog& dialog() {
        return assembly_tab_state(state.active_session()).assembly_windows_state.pattern_dialog;
    }
    ExplodeStepEditor& form() {
        return assembly_tab_state(state.active_session()).assembly_windows_state.explode_editor;
    }

    TestUi ui{true, {1280, 800}};
    ComponentId seed, other, plate;
};

// ---- the pattern dialog ---------------------------------------------------------------------

TEST_F(AssemblyWindowsTest, CreatesALinearPatternAsOneUndoStepAndKeepsItsValues) {
    const auto draw = [&] { pattern_frame(); };
    execute_app_command(state, AppCommand(CommandKind::BeginComponentPattern));
    dialog().open = true;  // the command's own predicate wants a selection; the window does not
    draw();
    EXPECT_TRUE(shown("Select the seed component in the tree or viewport"));
    EXPECT_FALSE(enabled("Create")) << "no seed";

    assembly_tab_state(state.active_session()).selected_component = seed;
    draw();
    EXPECT_TRUE(shown("Seed: Bolt<1>"));
    EXPECT_TRUE(enabled("Create"));
    set("Spacing (mm)", "20", draw);
    set("Direction Y", "2", draw);
    // A count outside 2 to 500 is refused where it is typed, and Create waits: a pattern of 500
    // or 2 is not what was asked for.
    for (const auto& [typed, said] : {std::pair{"600", "Instances (incl. seed): 600 is outside 2 to 500"},
                                      std::pair{"0", "Instances (incl. seed): 0 is outside 2 to 500"}}) {
        set("Instances (incl. seed)", typed, draw);
        EXPECT_EQ(dialog().count, 3u) << typed;
        EXPECT_TRUE(shown(said)) << typed;
        EXPECT_FALSE(enabled("Create")) << typed;
    }
    // A spacing of 0 stacks the instances on the seed: refused in the field too.
    set("Spacing (mm)", "0", draw);
    EXPECT_EQ(dialog().spacing, 20.0);
    EXPECT_TRUE(shown("Spacing (mm): A spacing of 0 mm puts every instance on the seed: enter a spacing"));
    // A negative spacing is a pattern too, stepping against the direction, and says so.
    set("Spacing (mm)", "-5", draw);
    EXPECT_EQ(dialog().spacing, -5.0);
    EXPECT_TRUE(shown("The instances run against the direction"));
    set("Instances (incl. seed)", "4", draw);
    EXPECT_TRUE(enabled("Create"));
    set("Spacing (mm)", "20", draw);
    set("Instances (incl. seed)", "4", draw);
    click("Create", draw);

    ASSERT_EQ(state.active_session().assembly().patterns.size(), 1u);
    const ComponentPattern& made = state.active_session().assembly().patterns[0];
    EXPECT_EQ(made.name, "Pattern 1");
    EXPECT_EQ(made.seed, seed);
    EXPECT_EQ(made.kind, (ComponentPatternKind{LinearPatternDef{{1, 2, 0}, 20, 4}}));
    EXPECT_EQ(undo_labels(), (std::vector<std::string>{"add component pattern"}));
    EXPECT_EQ(state.status_text, "Patterned Bolt");
    EXPECT_FALSE(dialog().open);

    // The next new pattern starts from these values, the kind included.
    dialog().kind = PatternDialogKind::Circular;
    execute_app_command(state, AppCommand(CommandKind::BeginComponentPattern));
    EXPECT_TRUE(dialog().open);
    EXPECT_FALSE(dialog().editing);
    EXPECT_EQ(dialog().kind, PatternDialogKind::Circular);
    EXPECT_EQ(dialog().spacing, 20.0);
    EXPECT_EQ(dialog().count, 4u);
    draw();
    set("Total angle", "720", draw);
    EXPECT_EQ(dialog().total_angle_deg, 360.0);
    click("Create", draw);
    ASSERT_EQ(state.active_session().assembly().patterns.size(), 2u);
    EXPECT_EQ(state.active_session().assembly().patterns[1].name, "Pattern 2");
    click("Linear", [&] {
        dialog().open = true;
        draw();
    });
    EXPECT_EQ(dialog().kind, PatternDialogKind::Linear);
}

TEST_F(AssemblyWindowsTest, RefusedValuesKeepTheWindowOpen) {
    const auto draw = [&] { pattern_frame(); };
    assembly_tab_state(state.active_session()).selected_component = seed;
    cmd_begin_component_pattern(state.active_session());
    click("Mirror", draw);
    EXPECT_FALSE(shown("Instances (incl. seed)")) << "a mirror has no count";
    for (const char* axis : {"Plane normal X", "Plane normal Y", "Plane normal Z"}) set(axis, "0", draw);
    click("Create", draw);
    EXPECT_EQ(state.status_text, "Pattern values must be finite with a non-zero direction");
    EXPECT_TRUE(dialog().open);
    EXPECT_TRUE(state.active_session().assembly().patterns.empty());
    EXPECT_EQ(undo_count(), 0u);

    // A seed whose component went since it was selected: the button stays, the command says why.
    set("Plane normal X", "1", draw);
    (void)delete_component(state.active_session().assembly(), seed);
    draw();
    EXPECT_TRUE(shown("Select the seed component in the tree or viewport"));
    click("Create", draw);
    EXPECT_EQ(state.status_text, "Select a component to pattern");
    EXPECT_TRUE(dialog().open);

    click("Cancel", draw);
    EXPECT_FALSE(dialog().open);
}

TEST_F(AssemblyWindowsTest, EditsThroughTheListRowAndRefusesDeletedPatterns) {
    const PatternId ring = add_component_pattern(state.active_session().assembly(), "Ring", seed,
                                                 CircularPatternDef{{0, 0, 0}, {0, 0, 1}, 180, 5});
    const auto row = [&] {
        frame([&](UiContext& ctx) {
            pattern_list_row(ctx, AssemblyContext{state}, ring, "Ring — Circular ×5 of Bolt<1>");
            if (dialog().open) component_pattern_dialog(AssemblyContext{state}, ctx);
        });
    };
    row();
    const AccessNode* edit = ui.access().find_by_label("Edit pattern: Ring — Circular ×5 of Bolt<1>");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->role, AccessRole::Button);
    EXPECT_EQ(edit->description, "Edit pattern: Ring — Circular ×5 of Bolt<1>");
    click("Edit pattern: Ring — Circular ×5 of Bolt<1>", row);
    EXPECT_TRUE(dialog().open);
    EXPECT_EQ(dialog().editing, ring);
    EXPECT_EQ(dialog().kind, PatternDialogKind::Circular);
    EXPECT_EQ(dialog().total_angle_deg, 180.0);
    EXPECT_EQ(dialog().count, 5u);
    row();
    EXPECT_TRUE(shown("Seed: Bolt<1>")) << "the stored seed, with nothing selected";
    click("Apply", row);
    EXPECT_EQ(state.status_text, "Updated pattern of Bolt");
    EXPECT_EQ(undo_count(), 0u) << "unchanged values record nothing";
    EXPECT_FALSE(dialog().open);

    // The edited pattern goes while the window is open: hint, and Apply is disabled.
    click("Edit pattern: Ring — Circular ×5 of Bolt<1>", row);
    (void)delete_component_pattern(state.active_session().assembly(), ring);
    row();
    EXPECT_TRUE(shown("Select the seed component in the tree or viewport"));
    EXPECT_FALSE(enabled("Apply"));

    // Opening a pattern that no longer exists leaves the dialog as it was.
    const ComponentPatternDialog before = dialog();
    open_pattern_for_edit(AssemblyContext{state}, ring);
    EXPECT_EQ(state.status_text, "Pattern no longer exists");
    EXPECT_EQ(dialog(), before);
}

TEST_F(AssemblyWindowsTest, DeletesAPatternThroughTheConfirmation) {
    const PatternId row_pattern =
        add_component_pattern(state.active_session().assembly(), "Row", seed, LinearPatternDef{{1, 0, 0}, 30, 3});
    const auto row = [&] {
        frame([&](UiContext& ctx) { pattern_list_row(ctx, AssemblyContext{state}, row_pattern, "Row"); });
    };
    state.confirm_delete = true;
    click("Delete", row);
    run_delete_requests(state);  // where the frame ends
    ASSERT_TRUE(state.active_session().pending_delete());
    ASSERT_EQ(state.active_session().pending_delete()->candidates.size(), 1u);
    EXPECT_EQ(state.active_session().pending_delete()->candidates[0].name, "Row");
    EXPECT_EQ(state.active_session().assembly().patterns.size(), 1u) << "nothing goes before the answer";

    answer_confirm_delete(state, DeleteAnswer::Yes);
    EXPECT_TRUE(state.active_session().assembly().patterns.empty());
    EXPECT_EQ(undo_labels(), (std::vector<std::string>{"delete component pattern"}));
    EXPECT_EQ(state.status_text, "Deleted pattern");
}

TEST_F(AssemblyWindowsTest, PatternButtonAndGizmoChoiceFollowTheSelection) {
    const auto draw = [&] {
        frame([&](UiContext& ctx) {
            pattern_component_button(ctx, state.active_session());
            move_rotate_toggle(ctx, state.active_session());
        });
    };
    draw();
    const AccessNode* button = ui.access().find_by_label("Pattern Component…");
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->disabled);
    EXPECT_EQ(button->description, "Select the seed component first");
    EXPECT_FALSE(enabled("Move"));
    EXPECT_FALSE(enabled("Rotate"));

    assembly_tab_state(state.active_session()).selected_component = seed;
    dialog().editing = PatternId::new_id();
    click("Pattern Component…", draw);
    EXPECT_TRUE(dialog().open);
    EXPECT_FALSE(dialog().editing) << "a new pattern, not an edit";

    click("Rotate", draw);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).component_drag.component_drag_rotates);
    click("Rotate", draw);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).component_drag.component_drag_rotates)
        << "choosing it again keeps it";
    click("Move", draw);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).component_drag.component_drag_rotates);
}

// ---- the toolbox fastener window ------------------------------------------------------------

TEST_F(AssemblyWindowsTest, FastenerWindowChoosesAndInserts) {
    const auto draw = [&] { fastener_frame(); };
    EXPECT_EQ(assembly_tab_state(state.active_session()).assembly_windows_state.fastener_window,
              (ToolboxFastenerWindow{}));
    execute_app_command(state, AppCommand(CommandKind::ToolboxFastener));
    ToolboxFastenerWindow& window = assembly_tab_state(state.active_session()).assembly_windows_state.fastener_window;
    EXPECT_TRUE(window.open);
    EXPECT_EQ(window.fastener, (FastenerSpec{FastenerKind::Bolt, FastenerSize::M6, 25.0}));

    state.active_session().part.units = UnitSystem::Inches;
    draw();
    const AccessNode* length = field("Length");
    ASSERT_TRUE(length);
    EXPECT_EQ(length->value, "0.984252 in") << "named by its caption; the value holds the number and its unit";
    set("Length", "1", draw);
    EXPECT_DOUBLE_EQ(window.fastener.length_mm, 25.4);

    // Through the drop-down: a nut has no length; back to a bolt keeps the one typed.
    click("Type", draw);
    click("Nut", draw);
    EXPECT_EQ(window.fastener.kind, FastenerKind::Nut);
    draw();
    EXPECT_FALSE(field("Length"));
    click("Size", draw);
    click("M10", draw);
    EXPECT_EQ(window.fastener.size, FastenerSize::M10);
    window.fastener.kind = FastenerKind::Bolt;
    draw();
    EXPECT_TRUE(field("Length"));
    EXPECT_DOUBLE_EQ(window.fastener.length_mm, 25.4);

    // A refused length leaves the window open and the assembly as it was.
    set("Length", "0", draw);
    const AssemblyDoc before = state.active_session().assembly();
    click("Insert", draw);
    EXPECT_EQ(state.status_text, "Toolbox fastener failed: invalid fastener: bolt length must be finite and positive");
    EXPECT_TRUE(window.open);
    EXPECT_EQ(state.active_session().assembly(), before);

    set("Length", "1", draw);
    click("Insert", draw);
    EXPECT_FALSE(window.open);
    ASSERT_EQ(state.active_session().assembly().components.size(), 4u);
    const fs::path file = state.active_session().assembly().components.back().part_path.path;
    EXPECT_TRUE(fs::is_regular_file(dir / file)) << file;
    EXPECT_EQ(undo_labels(), (std::vector<std::string>{"insert component"}));
    EXPECT_TRUE(state.status_text.starts_with("Inserted ")) << state.status_text;

    // The same choice again: the file made the first time, a second component.
    window.open = true;
    click("Insert", draw);
    ASSERT_EQ(state.active_session().assembly().components.size(), 5u);
    EXPECT_EQ(state.active_session().assembly().components.back().part_path.path, file);
    EXPECT_NE(state.active_session().assembly().components.back().id,
              state.active_session().assembly().components[3].id);

    click("Cancel", [&] {
        window.open = true;
        draw();
    });
    EXPECT_FALSE(window.open);

    state.active_session().editor_mode = EditorMode::Part;
    execute_app_command(state, AppCommand(CommandKind::ToolboxFastener));
    EXPECT_FALSE(window.open) << "assembly mode only";
}

// ---- the exploded view editor ----------------------------------------------------------------

TEST_F(AssemblyWindowsTest, ExplodedViewEditorAddsReordersAndDeletesSteps) {
    const auto draw = [&] { explode_frame(); };
    execute_app_command(state, AppCommand(CommandKind::BeginExplodedView));
    ASSERT_TRUE(form().open);
    draw();
    EXPECT_TRUE(shown("No explode steps yet. Add one below."));
    EXPECT_TRUE(shown("Bolt<1>") && shown("Bolt<2>") && shown("Plate"));

    click("Add Step", draw);
    EXPECT_EQ(state.status_text, "Choose at least one component for the explode step");
    EXPECT_EQ(undo_count(), 0u);

    state.active_session().part.units = UnitSystem::Inches;
    click("Bolt<1>", draw);
    click("Plate", draw);
    click("Z", draw);
    set("Direction Z", "-2", draw);
    set("Distance (mm)", "25.4", draw);
    click("Add Step", draw);
    EXPECT_EQ(state.status_text, "Added explode step");
    ASSERT_EQ(state.active_session().assembly().exploded_view.steps.size(), 1u);
    const ExplodedStep& first = state.active_session().assembly().exploded_view.steps[0];
    EXPECT_EQ(first.name, "Step 1");
    EXPECT_EQ(first.direction, (Vec3{0, 0, -2}));
    EXPECT_EQ(first.distance, 25.4);
    EXPECT_EQ(first.components.size(), 2u);
    EXPECT_TRUE(form().components.empty()) << "the ticks go";
    EXPECT_EQ(form().direction, (Vec3{0, 0, -2})) << "direction and distance stay";
    EXPECT_EQ(form().distance, 25.4);
    draw();
    EXPECT_TRUE(shown("Step 1 — 1 in along -Z"));
    EXPECT_FALSE(enabled("Move up"));
    EXPECT_FALSE(enabled("Move down")) << "one step moves nowhere";

    for (const char* component : {"Bolt<2>", "Plate"}) {
        click(component, draw);
        click("Add Step", draw);
    }
    ASSERT_EQ(state.active_session().assembly().exploded_view.steps.size(), 3u);
    click("Move down", draw);  // the first row's
    const auto names = [&] {
        std::vector<std::string> out;
        for (const ExplodedStep& s : state.active_session().assembly().exploded_view.steps) out.push_back(s.name);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Step 2", "Step 1", "Step 3"}));
    EXPECT_EQ(undo_labels().back(), "reorder explode steps");

    click("Delete", draw);
    EXPECT_EQ(names(), (std::vector<std::string>{"Step 1", "Step 3"}));
    EXPECT_EQ(state.status_text, "Deleted explode step");

    click("Exploded", draw);
    EXPECT_TRUE(state.active_session().assembly().exploded_view.exploded);
    click("Exploded", draw);
    EXPECT_FALSE(state.active_session().assembly().exploded_view.exploded);
    EXPECT_EQ(undo_labels(), (std::vector<std::string>{"add explode step", "add explode step", "add explode step",
                                                       "reorder explode steps", "delete explode step", "explode view",
                                                       "collapse view"}));

    click("Bolt<1>", draw);
    click("Done", draw);
    EXPECT_EQ(form(), ExplodeStepEditor{}) << "closed, and the next opening starts afresh";
}

}  // namespace
}  // namespace cad::ui

namespace cad::ui {
namespace {

// Another assembly in the tab (opened or restored) drops the half-made pattern and explode step;
// the toolbox choice is the user's and stays.
TEST_F(AssemblyWindowsTest, AnotherAssemblyResetsThePatternAndExplodeFormsButNotTheToolbox) {
    AssemblyWindowsState& windows = assembly_tab_state(state.active_session()).assembly_windows_state;
    windows.pattern_dialog.open = true;
    windows.pattern_dialog.spacing = 12;
    windows.pattern_dialog.editing = PatternId::new_id();
    windows.explode_editor.open = true;
    windows.explode_editor.components = {seed};
    windows.fastener_window.fastener = FastenerSpec{FastenerKind::Washer, FastenerSize::M4, 10};
    reset_assembly_caches(state.active_session(), new_assembly_document("Other"));
    EXPECT_EQ(windows.pattern_dialog, ComponentPatternDialog{});
    EXPECT_EQ(windows.explode_editor, ExplodeStepEditor{});
    EXPECT_EQ(windows.fastener_window.fastener, (FastenerSpec{FastenerKind::Washer, FastenerSize::M4, 10}));
}

}  // namespace
}  // namespace cad::ui
