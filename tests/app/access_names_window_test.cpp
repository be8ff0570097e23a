// Every control the main window shows can be reached by name, as a screen reader and the test
// mode reach them: at 1440 x 900, in each window and panel of a part (its tree, configurations
// and filter, the Properties panel on a face, an edge and a sketch, the feature pages, the
// Equations and Design Table windows, the chrome's windows and the palette), of a sketch, of a
// sheet-metal part, of an assembly (its panel, the mate editor and its windows) and of a drawing,
// every node of the accessibility table with an interactive role or an action carries a name:
// its own label, or the text of a node that labels it.
// Before the window fixture, whose X11 headers define None.
#include "support/sheet_part.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/part/part_live_tab_state.h"
// clang-format off
#include "main_window_fixture.h"
// clang-format on

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "document/configurations.h"
#include "ui/commands/cancel_command.h"
#include "ui/commands/command_executor.h"
#include "ui/commands/command_palette_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"

namespace cad {
namespace {

using ui::AccessNode;
using ui::AccessRole;
using ui::CommandKind;

// A node a user can act on: an interactive role, or any role with an action.
bool interactive(const AccessNode& n) {
    switch (n.role) {
        case AccessRole::Unknown:
        case AccessRole::Window:
        case AccessRole::Label:
        case AccessRole::Image:
        case AccessRole::Dialog: return n.actions != 0;
        default: return true;
    }
}

class AccessNames : public test::AccessibleMainWindow {
protected:
    void SetUp() override {
        AccessibleMainWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        shell->ui().request_inner_size(1440, 900);
        frames(6);
    }

    // The controls of the last frame that nothing names, each with where it is drawn and the
    // nearest named node.
    std::vector<std::string> unnamed() {
        std::vector<std::string> out;
        const ui::AccessTable& table = shell->ui().access();
        for (const AccessNode& n : table.nodes()) {
            if (!interactive(n) || !n.bounds || !n.label.empty()) continue;
            const bool labelled = std::any_of(n.labelled_by.begin(), n.labelled_by.end(), [&](ui::WidgetId by) {
                const AccessNode* other = table.find(by);
                return other && (!other->label.empty() || (other->value && !other->value->empty()));
            });
            if (labelled) continue;
            out.push_back(fmt::format("{} at ({}, {}) beside '{}'", ui::access_role_title(n.role), n.bounds->left,
                                      n.bounds->top,
                                      what_is_at(static_cast<float>(n.bounds->left) - 8,
                                                 static_cast<float>((n.bounds->top + n.bounds->bottom) / 2))));
        }
        return out;
    }

    // Opens every closed section of the scene (a few rounds, for sections inside sections), so
    // that the walk reaches what they hold.
    void open_sections() {
        for (int round = 0; round < 4; ++round) {
            std::vector<ui::WidgetId> closed;
            for (const AccessNode& n : shell->ui().access().nodes())
                if (n.role == AccessRole::TreeItem && n.toggled == false && n.bounds) closed.push_back(n.id);
            if (closed.empty()) return;
            for (ui::WidgetId id : closed) shell->ui().access().push_request({id, ui::AccessAction::Click, {}});
            frames(3);
        }
    }

    // The scene settled and drawn with its sections open, then every control of it named; the
    // scene must show controls.
    void expect_named(const std::string& scene) {
        settle();
        open_sections();
        std::size_t controls = 0;
        for (const AccessNode& n : shell->ui().access().nodes()) controls += interactive(n) && n.bounds ? 1 : 0;
        EXPECT_GT(controls, 0u) << scene;
        for (const std::string& s : unnamed()) ADD_FAILURE() << scene << ": " << s << " has no name";
    }

    void command(CommandKind kind, const std::string& scene) {
        ui::dispatch_app_command(app->state, kind);
        expect_named(scene);
    }
    void close_page() {
        ui::cancel_active_command(app->state);
        frames(3);
    }

    ui::AppState& state() { return app->state; }
};

TEST_F(AccessNames, APartItsTreeAndProperties) {
    add_block_and_rebuild();
    expect_named("a part");

    part_live_tab(state().active_session().wings).tree.tab = 1;
    part_live_tab(state().active_session().wings).tree.new_configuration_open = true;
    expect_named("the Configurations tab with its new-configuration row");
    part_live_tab(state().active_session().wings).tree.new_configuration_open = false;
    ASSERT_TRUE(new_configuration(state().active_session().part, "Long"));
    part_live_tab(state().active_session().wings).tree.configuration_rename = "Long";
    expect_named("a configuration being renamed");
    part_live_tab(state().active_session().wings).tree.configuration_rename.reset();
    part_live_tab(state().active_session().wings).tree.tab = 0;
    part_live_tab(state().active_session().wings).tree.filter_shown = true;
    expect_named("the tree filter");
    part_live_tab(state().active_session().wings).tree.filter_shown = false;

    // The Properties panel on each kind of selection.
    const FeatureId body = state().active_session().part.features.back().id;
    state().active_session().selection = {ui::SelectionItem::face(body.bytes(), 0)};
    expect_named("a face selected");
    state().active_session().selection = {ui::SelectionItem::edge(body.bytes(), 0)};
    expect_named("an edge selected");
    state().active_session().selection = {
        ui::SelectionItem::sketch(state().active_session().part.sketches.begin()->first)};
    expect_named("a sketch selected");
    state().active_session().selection = {ui::SelectionItem::feature(body)};
    expect_named("a feature selected");
}

TEST_F(AccessNames, APartsWindows) {
    add_block_and_rebuild();
    state().active_session().part.globals["Width"] = "120";
    state().active_session().equations_dialog_open = true;
    expect_named("the Equations window");
    state().active_session().equations_dialog_open = false;
    part_tab_state(state().active_session()).design_table.open = true;
    expect_named("the Design Table window");
    part_tab_state(state().active_session()).design_table.open = false;
    command(CommandKind::Options, "the Options window");
    state().options_open = false;
    command(CommandKind::DocumentProperties, "the Document Properties window");
    state().document_properties_open = false;
    command(CommandKind::OpenCommandPalette, "the command palette");
    state().command_palette_open = false;
    command(CommandKind::ToggleMeasure, "the Measure panel");
    ui::dispatch_app_command(state(), CommandKind::ToggleMeasure);
    command(CommandKind::NewDocument, "the New Document window");
    state().new_document_open = false;
    command(CommandKind::Customize, "the shortcut bar customiser");
    state().bar_customiser_open = false;
}

TEST_F(AccessNames, APartsFeaturePages) {
    add_block_and_rebuild();
    for (const auto& [kind, name] : std::initializer_list<std::pair<CommandKind, const char*>>{
             {CommandKind::BeginFillet, "Fillet"},
             {CommandKind::BeginChamfer, "Chamfer"},
             {CommandKind::BeginShell, "Shell"},
             {CommandKind::BeginDraft, "Draft"},
             {CommandKind::BeginHoleWizard, "Hole Wizard"},
             {CommandKind::BeginLinearPattern, "Linear Pattern"},
             {CommandKind::BeginCircularPattern, "Circular Pattern"},
             {CommandKind::BeginMirror, "Mirror"},
             {CommandKind::ReferenceGeometry, "Plane"},
             {CommandKind::BeginReferenceAxis, "Axis"},
             {CommandKind::CreateHelix, "Helix/Spiral"},
         }) {
        command(kind, fmt::format("the {} page", name));
        close_page();
    }
    state().active_session().selection = {
        ui::SelectionItem::sketch(state().active_session().part.sketches.begin()->first)};
    command(CommandKind::BeginExtrude, "the Extrude page");
    close_page();
}

TEST_F(AccessNames, ASketchAndItsTools) {
    open_line_sketch_on_top();
    expect_named("a sketch");
    state().active_session().selection = {};
    command(CommandKind::SketchTool, "a sketch tool");
}

TEST_F(AccessNames, ASheetMetalPartAndItsPages) {
    test::add_base_flange(state().active_session().part, {0, 0}, {100, 60});
    ui::request_rebuild(state().active_session());
    settle();
    expect_named("a sheet-metal part");
    command(CommandKind::OpenSheetMetalTables, "the Sheet Metal Tables window");
    part_tab_state(state().active_session()).sheet_metal_tables_open = false;
    for (const auto& [kind, name] : std::initializer_list<std::pair<CommandKind, const char*>>{
             {CommandKind::BeginEdgeFlange, "Edge Flange"},
             {CommandKind::BeginMiterFlange, "Miter Flange"},
             {CommandKind::BeginHem, "Hem"},
             {CommandKind::BeginJog, "Jog"},
         }) {
        command(kind, fmt::format("the {} command", name));
        close_page();
    }
}

TEST_F(AccessNames, AnAssemblyItsPanelAndTheMateEditor) {
    new_assembly_of_two_plates();
    expect_named("an assembly");
    assembly_tab_state(state().active_session()).selected_component =
        state().active_session().assembly().components.front().id;
    expect_named("a component selected");
    command(CommandKind::BeginMate, "the mate editor");
    close_page();
    for (const auto& [kind, name] : std::initializer_list<std::pair<CommandKind, const char*>>{
             {CommandKind::BeginComponentPattern, "Component Pattern"},
             {CommandKind::ToolboxFastener, "Toolbox Fastener"},
             {CommandKind::BeginExplodedView, "Exploded View"},
             {CommandKind::CheckInterferences, "Interference Detection"},
         }) {
        command(kind, fmt::format("the {} window", name));
        close_page();
    }
}

TEST_F(AccessNames, ADrawing) {
    add_block_and_rebuild();
    command(CommandKind::NewDrawing, "a new drawing");
    command(CommandKind::DrawingStandardThreeView, "a drawing with three views");
}

}  // namespace
}  // namespace cad
