// The command manager: flyout cells, the groups each tab shows per mode (Sketch-tab filter,
// placement overrides), group widths, folding into "More", the tab of a title, shortcut and hover
// texts, and the bar itself in a headless frame: buttons as accessibility nodes, greyed buttons
// that never dispatch, available ones that do, tab headers, and a narrow bar with only "More";
// a part edited in its assembly keeps the Assembly tab.
#include <gtest/gtest.h>

#include <algorithm>

#include <imgui.h>

#include "app_fixture.h"
#include "support/unavailable_command_row.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/commands/command_manager.h"
#include "ui/commands/command_manager_buttons.h"
#include "ui/commands/shortcut_bars.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/kit/context_services.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

using K = CommandKind;

// Keeps the groups' order, so a comparison with a literal list checks both which groups a tab
// shows and the order they come in.
std::vector<std::string> group_titles(const std::vector<CommandGroup>& groups) {
    std::vector<std::string> out;
    for (const auto& g : groups) out.emplace_back(g.title);
    return out;
}

// The titles of a group's cells (a flyout by its first row).
std::vector<std::string> cell_titles(const std::vector<CommandGroup>& groups, std::string_view group) {
    // A title that no group carries leaves the list empty. Each entry is read through its first
    // row, so the groups passed in must not hold an entry without rows.
    std::vector<std::string> out;
    for (const auto& g : groups) {
        if (g.title != group) continue;
        for (const auto& e : g.entries) out.emplace_back(e.first()->title);
    }
    return out;
}

// Rows with the same flyout key (the fifth field) fold into one cell at the place of the first of
// them. A opens cell 0, B has no key and takes cell 1, C joins A although B stands between them,
// and D takes cell 2: four rows, three cells.
TEST(CommandBarCells, FlyoutRowsShareTheCellOfTheirFirstRow) {
    const CommandSpec a{K::BeginExtrude, "A", {}, "x", "boss", CommandTab::Features};
    const CommandSpec b{K::BeginFillet, "B", {}, "x", std::nullopt, CommandTab::Features};
    const CommandSpec c{K::BeginRevolve, "C", {}, "x", "boss", CommandTab::Features};
    const CommandSpec d{K::BeginCut, "D", {}, "x", "cut", CommandTab::Features};
    const std::vector<const CommandSpec*> rows{&a, &b, &c, &d};
    const auto cells = group_command_entries(rows);
    // Stops the test on a wrong count, because the checks below index cells 0 to 2.
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0], (CommandBarEntry{{&a, &c}, true}));
    EXPECT_EQ(cells[1], (CommandBarEntry{{&b}, false}));
    EXPECT_EQ(cells[2], (CommandBarEntry{{&d}, false})) << "a flyout of one row is a plain cell";
    EXPECT_TRUE(group_command_entries({}).empty());

    TestUi ui(false);
    install_fonts(ui.ctx());
    ui.frame();  // the fonts exist from the first frame on
    // The widths below are sums of measured text and fixed padding. If the text measured zero,
    // they would say nothing about the titles.
    ASSERT_GT(ctx_text_width(ui.ctx(), "Extrude", 11.0f), 0.0f);
    EXPECT_EQ(command_bar_entry_width(ui.ctx(), cells[1]), 56.0f) << "short titles still take 56";
    // The minimum of 56 is for entries that have a row; one without rows measures 0.
    EXPECT_EQ(command_bar_entry_width(ui.ctx(), CommandBarEntry{{}, true}), 0.0f);
    // The title must be long enough that text plus padding passes 56, or the minimum would hide
    // the 16 of padding and the 10 that a flyout adds.
    const CommandSpec wide{K::BeginShell, "Convert to Sheet Metal", {}, "x", "f", CommandTab::Features};
    const float alone = command_bar_entry_width(ui.ctx(), CommandBarEntry{{&wide}, false});
    EXPECT_FLOAT_EQ(alone, ctx_text_width(ui.ctx(), wide.title, 11.0f) + 16.0f);
    EXPECT_FLOAT_EQ(command_bar_entry_width(ui.ctx(), CommandBarEntry{{&wide, &a}, true}), alone + 10.0f);

    // A bar's width: one width per item, 4 between neighbours; an empty flyout takes no room.
    const std::vector<CommandBarEntry> bar{{{&wide}, false}, {{}, true}, {{&a}, false}};
    // The empty flyout keeps its place in the result as 0, so the widths can still be matched to
    // the entries by index.
    const std::vector<float> widths = bar_button_widths(ui.ctx(), bar);
    EXPECT_EQ(widths, (std::vector<float>{alone, 0.0f, 56.0f}));
    // Three items have two gaps, hence the 8: the zero-width item in the middle still counts as a
    // neighbour on both sides. Dropping it from the list would leave one gap of 4.
    EXPECT_FLOAT_EQ(bar_row_width(widths), alone + 56.0f + 8.0f);
    // An empty bar needs its own answer, since counting one gap less than the items would give -4.
    EXPECT_EQ(bar_row_width({}), 0.0f);
}

class CommandManager : public ::testing::Test {
protected:
    // Declared before the state, which is built from it. Members are destroyed in reverse order,
    // so the directory also outlives the state.
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
};

// Walks one session through the editor modes. Tabs and groups are asked for again after every
// change of mode, as they depend on the session at the time of the call.
TEST_F(CommandManager, TabsAndGroupsFollowTheEditorMode) {
    using T = CommandTab;
    EXPECT_EQ(visible_command_tabs(state.active_session()),
              (std::vector<T>{T::Sketch, T::Features, T::Evaluate, T::SheetMetal}));

    // Outside a sketch the Sketch tab starts sketches; flyouts fold the boss and cut commands.
    EXPECT_EQ(cell_titles(command_manager_groups(state.active_session(), T::Sketch), "Sketch"),
              (std::vector<std::string>{"Sketch", "3D Sketch"}));
    const auto features = command_manager_groups(state.active_session(), T::Features);
    EXPECT_EQ(group_titles(features),
              (std::vector<std::string>{"Boss/Base", "Cut", "Modify", "Pattern", "Reference", "Curves"}));
    EXPECT_EQ(cell_titles(features, "Boss/Base"), (std::vector<std::string>{"Extrude"}));
    // cell_titles shows just the first row of a flyout, so the rows are counted here: Extrude
    // stands for itself and three more.
    EXPECT_EQ(features[0].entries[0].rows.size(), 4u);
    EXPECT_EQ(cell_titles(features, "Cut"), (std::vector<std::string>{"Cut", "Hole Wizard"}));
    // Section View is a group of its own here, while in a drawing the same title is a cell of the
    // Views group, checked further down. Placement depends on the tab as well as on the command.
    EXPECT_EQ(
        group_titles(command_manager_groups(state.active_session(), T::Evaluate)),
        (std::vector<std::string>{"Section View", "Measure", "Interference Detection", "Mass Properties", "Dimension"}))
        << "Smart Dimension is brought into Evaluate in its own group";

    // The Sketch tab keeps its name but changes its content: the commands that start a sketch give
    // way to Exit Sketch and the drawing tools.
    state.active_session().editor_mode = EditorMode::Sketch;
    const auto sketching = command_manager_groups(state.active_session(), T::Sketch);
    EXPECT_EQ(cell_titles(sketching, "Sketch"), (std::vector<std::string>{"Exit Sketch"}));
    EXPECT_EQ(cell_titles(sketching, "Draw").front(), "Select");
    const auto sketch_groups = group_titles(sketching);
    // Looks for the group anywhere in the list, so groups may be added or moved on this tab
    // without breaking the check.
    EXPECT_NE(std::ranges::find(sketch_groups, "Tools"), sketch_groups.end());

    state.active_session().editor_mode = EditorMode::Drawing;
    EXPECT_EQ(visible_command_tabs(state.active_session()), (std::vector<T>{T::Drawing, T::Annotate}));
    const auto drawing = command_manager_groups(state.active_session(), T::Drawing);
    EXPECT_EQ(cell_titles(drawing, "Output").front(), "Save");
    const auto views = cell_titles(drawing, "Views");
    EXPECT_NE(std::ranges::find(views, "Section View"), views.end());
    const auto annotate = command_manager_groups(state.active_session(), T::Annotate);
    EXPECT_EQ(cell_titles(annotate, "Dimensions").front(), "Select");
    EXPECT_EQ(cell_titles(annotate, "Centers"), (std::vector<std::string>{"Centerline", "Center Mark"}));

    state.active_session().editor_mode = EditorMode::Assembly;
    EXPECT_EQ(visible_command_tabs(state.active_session()),
              (std::vector<T>{T::Assembly, T::Sketch, T::Features, T::Evaluate}));

    // A part edited in the context of its assembly: the part's tabs, then Assembly once.
    state.active_session().editor_mode = EditorMode::Part;
    // A default value is enough: the tabs change because the optional is filled, whatever it
    // holds.
    assembly_tab_state(state.active_session()).in_context_edit.emplace();
    EXPECT_EQ(visible_command_tabs(state.active_session()),
              (std::vector<T>{T::Sketch, T::Features, T::Evaluate, T::SheetMetal, T::Assembly}));
    // in_context_edit is still set here. In assembly mode the Assembly tab comes first, and the
    // edit must not add it a second time at the end.
    state.active_session().editor_mode = EditorMode::Assembly;
    EXPECT_EQ(visible_command_tabs(state.active_session()),
              (std::vector<T>{T::Assembly, T::Sketch, T::Features, T::Evaluate}));
}

// A title can have a row and still give no tab. Save is found in a drawing but not in a part, and
// Extrude the other way round, because the search covers the tabs offered in the current mode.
TEST_F(CommandManager, TheTabOfATitleIsOneThatIsOfferedNow) {
    EXPECT_EQ(command_tab_of_title(state.active_session(), "Save"), std::nullopt);
    EXPECT_EQ(command_tab_of_title(state.active_session(), "Extrude"), CommandTab::Features);
    EXPECT_EQ(command_tab_of_title(state.active_session(), "Zoom to Fit"), std::nullopt) << "a row on no tab";
    EXPECT_EQ(command_tab_of_title(state.active_session(), "No Such Command"), std::nullopt);
    state.active_session().editor_mode = EditorMode::Drawing;
    EXPECT_EQ(command_tab_of_title(state.active_session(), "Save"), CommandTab::Drawing);
    EXPECT_EQ(command_tab_of_title(state.active_session(), "Extrude"), std::nullopt);
}

// Every case is checked twice, before and after its state is set, so a command that always shows
// as pressed would fail as well as one that never does.
TEST_F(CommandManager, ButtonsShowAsPressedWhileTheirStateHolds) {
    DocumentSession& tab = state.active_session();
    const auto in_drawing_with = [&](DrawingToolKind tool) {
        // The returned function runs after this call has ended, so the tool is copied into it. The
        // tab may be held by reference because it belongs to the fixture's state.
        return [&tab, tool] {
            tab.editor_mode = EditorMode::Drawing;
            drawing_mode_state(tab).active_tool = tool;
        };
    };
    struct Case {
        const char* what;
        AppCommand command;
        std::function<void()> set;
    };
    // Isolation is set with an empty set of components: the filled optional is what makes the
    // button show as pressed, not the number of components in it.
    const Case cases[] = {
        {"sketches shown", AppCommand(CommandKind::ToggleSketches), [&] { state.show_sketches = true; }},
        {"isolation", AppCommand(CommandKind::IsolateComponents),
         [&] { assembly_tab_state(tab).isolated_components = std::set<ComponentId>{}; }},
        {"the measure tool", AppCommand(CommandKind::ToggleMeasure), [&] { state.measure_tool_active = true; }},
        {"the drawing's note tool", command::drawing_tool(DrawingTool::Note), in_drawing_with(DrawingToolKind::Note)},
        {"the drawing's dimension tool", AppCommand(CommandKind::DrawingDimension),
         in_drawing_with(DrawingToolKind::Dimension)},
        {"the sketch Centerline standing for the drawing's", command::sketch_tool(SketchTool::Centerline),
         in_drawing_with(DrawingToolKind::Centerline)},
        {"the drawing's section tool", AppCommand(CommandKind::ToggleSectionView),
         in_drawing_with(DrawingToolKind::Section)},
    };
    // Each case leaves its state behind, so everything the cases can set is put back first. A new
    // case that sets something else needs its own reset here.
    for (const Case& c : cases) {
        state.show_sketches = false;
        state.measure_tool_active = false;
        assembly_tab_state(tab).isolated_components.reset();
        tab.editor_mode = EditorMode::Part;
        drawing_mode_state(tab).active_tool = DrawingToolKind::Select;
        EXPECT_FALSE(command_is_active(state, c.command)) << c.what;
        c.set();
        EXPECT_TRUE(command_is_active(state, c.command)) << c.what;
    }
    // A sketch tool other than the three stands for no drawing tool.
    in_drawing_with(DrawingToolKind::Select)();
    // With the drawing's Select tool active, the sketch Select shows as pressed and the sketch
    // Line does not, although both commands carry a sketch tool.
    EXPECT_FALSE(command_is_active(state, command::sketch_tool(SketchTool::Line)));
    EXPECT_TRUE(command_is_active(state, command::sketch_tool(SketchTool::Select)));
}

TEST(CommandGroupFold, GroupsThatDoNotFitGoUnderMore) {
    struct Case {
        std::vector<float> widths;
        float available;
        // How many groups from the left stay in the bar, and whether More is shown after them.
        GroupFold fold;
    };
    // The full width is 100 + 60 + 80 plus two gaps of 16, which is 272. The 80 for More is taken
    // off only once the full width does not fit; otherwise 272 would leave 192 and fold the last
    // group. At 255 there is 175 left, one short of the 176 that two groups need, and at 179 there
    // is 99, one short of the first group.
    const Case cases[] = {
        {{100, 60, 80}, 272, {3, false}},    // exactly the total: everything, no More
        {{100, 60, 80}, 271.5f, {2, true}},  // a little less: 100 + 16 + 60 = 176 <= 191.5
        {{100, 60, 80}, 256, {2, true}},     // the limit is W - 80 = 176
        {{100, 60, 80}, 255, {1, true}},
        {{100, 60, 80}, 179, {0, true}},  // narrower than the first group plus 80: only More
        {{100}, 20, {0, true}},
        {{}, 500, {0, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(fold_command_groups(c.widths, c.available), c.fold) << c.available;
}

TEST_F(CommandManager, GroupWidthsComeFromTheirButtonsOrCaptions) {
    TestUi ui(false);
    install_fonts(ui.ctx());
    ui.frame();
    UiContext& ctx = ui.ctx();
    // Groups are picked by index below, so these checks depend on the order of the Features tab: 0
    // is Boss/Base and 2 is Modify. The 26 expected for Boss/Base is the 16 of button padding plus
    // the 10 of a flyout.
    const auto features = command_manager_groups(state.active_session(), CommandTab::Features);
    // Boss/Base: one flyout button; the caption is narrower.
    EXPECT_FLOAT_EQ(command_group_width(ctx, CommandTab::Features, features[0]),
                    std::max(ctx_text_width(ctx, "Extrude", 11.0f) + 26.0f, 56.0f));
    // Modify: five buttons 4 apart.
    float modify = 0;
    for (const auto& e : features[2].entries) modify += command_bar_entry_width(ctx, e);
    // The first 4 is the gap and the second the number of gaps, one less than the five buttons.
    EXPECT_FLOAT_EQ(command_group_width(ctx, CommandTab::Features, features[2]), modify + 4.0f * 4);

    // Sketch tab: the sketch pair side by side; groups of several rows in columns of two small buttons.
    const auto sketch = command_manager_groups(state.active_session(), CommandTab::Sketch);
    // The Sketch tab has measures of its own: text at size 10 with 12 of padding and at least 62,
    // against size 11, 16 and 56 for the buttons of the other tab.
    auto wide = [&](std::string_view t) { return std::max(ctx_text_width(ctx, t, 10.0f) + 12.0f, 62.0f); };
    ASSERT_TRUE(is_sketch_pair_group(sketch[0]));
    EXPECT_FLOAT_EQ(toolbar_label_width(ctx, sketch[0]), wide("Sketch") + wide("3D Sketch") + 2.0f);
    state.active_session().editor_mode = EditorMode::Sketch;
    for (const auto& g : command_manager_groups(state.active_session(), CommandTab::Sketch)) {
        const int n = static_cast<int>(g.entries.size());
        // Half of the entries rounded up, as an odd one out still needs a column. Five entries
        // give 5 - 2 = 3 columns, so 28 * 3 + 2 * 2 = 88. A single entry is drawn as a wide button
        // instead and measured by its title.
        const int columns = n - n / 2;
        const float expected = n == 1 ? wide(g.entries[0].first()->title) : 28.0f * columns + 2.0f * (columns - 1);
        EXPECT_FLOAT_EQ(command_group_width(ctx, CommandTab::Sketch, g), expected) << g.title;
    }
}

TEST_F(CommandManager, ShortcutAndHoverTexts) {
    struct Case {
        AppCommand command;
        std::optional<std::string_view> shortcut;
    };
    const Case cases[] = {
        {K::Redo, "Ctrl+Y"},
        {K::OpenCommandPalette, "Ctrl+K"},
        {K::ZoomToFit, "F"},
        {K::NewDocument, "Ctrl+N"},
        {K::NewPart, std::nullopt},
        {K::CloseDocument, std::nullopt},
        {K::Exit, std::nullopt},
        {command::standard_view(StandardView::Front), "F1"},
        {command::standard_view(StandardView::Isometric), "F7"},
    };
    // The lookup takes the whole command with its argument, not just its kind: the Front and
    // Isometric views share a kind but have different keys.
    for (const auto& c : cases) EXPECT_EQ(shortcut_text(c.command), c.shortcut) << command_debug_text(c.command);
    EXPECT_EQ(label_with_shortcut("Zoom to Fit", K::ZoomToFit), "Zoom to Fit (F)");
    // Without a shortcut the label comes back unchanged, with no empty brackets after it.
    EXPECT_EQ(label_with_shortcut("Sketch", K::NewSketchXY), "Sketch");

    // The rows are dereferenced at once, so these three commands must stay in the registry. Panel
    // commands that have no row cannot be used here.
    const CommandSpec& extrude = *find_registry_row(K::BeginExtrude);
    const CommandSpec& edge_flange = *find_registry_row(K::BeginEdgeFlange);
    const CommandSpec& rebuild = *find_registry_row(K::Rebuild);
    EXPECT_EQ(command_button_hover_text(state, extrude, CommandButtonKind::Bar), "Extrude");
    EXPECT_EQ(command_button_hover_text(state, rebuild, CommandButtonKind::Small), "Rebuild (Ctrl+B)");
    // For an unavailable command the reason takes the place of the title, whatever the kind of
    // button.
    for (auto kind : {CommandButtonKind::Bar, CommandButtonKind::Wide, CommandButtonKind::Small}) {
        EXPECT_EQ(command_button_hover_text(state, edge_flange, kind), "Create a Base Flange first");
    }
    // The reason is worked out from the current state: inside a sketch, leaving it becomes part of
    // what the user has to do first.
    state.active_session().editor_mode = EditorMode::Sketch;
    EXPECT_EQ(command_button_hover_text(state, edge_flange, CommandButtonKind::Bar),
              "Exit the sketch and create a Base Flange first");

    // A disabled menu entry still carries its shortcut and icon, and adds a text that explains why
    // it is disabled.
    const MenuCommandEntry redo = menu_command_entry(state, "Redo", K::Redo);
    EXPECT_FALSE(redo.enabled) << "nothing to redo";
    EXPECT_EQ(redo.shortcut, "Ctrl+Y");
    EXPECT_EQ(redo.icon, 95);
    EXPECT_FALSE(redo.disabled_hover.empty());
}

TEST_F(CommandManager, AnUnavailableRowOfAPopupIsGreyedWithItsReason) {
    TestUi ui(true);
    install_fonts(ui.ctx());
    // Starts as false, so the check after the frame also fails if the frame never runs its body.
    bool painted = false;
    ui.frame([&](UiContext& ctx) {
        ImGui::Begin("popup");
        painted = unavailable_command_row(ctx, 16.0f, K::BeginEdgeFlange, "Edge Flange", K::BeginEdgeFlange, state);
        ImGui::End();
    });
    EXPECT_TRUE(painted);
    const AccessNode* row = ui.access().find_by_label("Edge Flange");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->disabled);
    EXPECT_EQ(row->description, "Create a Base Flange first");
}

// The real frame with the command manager installed, headless.
class CommandManagerFrame : public ::testing::Test {
protected:
    // The width is a parameter so that a derived fixture can run the same frame in a narrow
    // window. The members are complete when the body runs, which lets it load the fonts and
    // install the bar before the first frame.
    explicit CommandManagerFrame(float width = 1440) : ui(true, {width, 900}) {
        install_fonts(ui.ctx());
        app.services.command_manager_bar = command_manager_bar;
    }
    void frame() {
        ui.frame([&](UiContext& ctx) { cad_app_update(app, ctx, window); });
    }
    // Reads the nodes of the latest frame, so call frame() first. Null means that nothing with
    // this label was drawn, which the tests use to check that a button is absent.
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }

    cad::test::TempDir dir;
    CadApp app = test::test_app(dir);
    test::RecordingWindow window;
    TestUi ui;
};

TEST_F(CommandManagerFrame, FeaturesTabButtonsAreNodesAndOnlyAvailableOnesDispatch) {
    frame();
    ASSERT_EQ(app.state.command_manager_tab, CommandTab::Features);
    for (const char* title : {"Extrude", "Cut", "Hole Wizard", "Fillet", "Linear Pattern", "Plane", "Helix/Spiral"}) {
        const AccessNode* n = node(title);
        ASSERT_NE(n, nullptr) << title;
        EXPECT_EQ(n->role, AccessRole::Button) << title;
        EXPECT_FALSE(n->disabled) << title;
        // The bounds are optional and are read on the next line, so a node without them must end
        // the test here.
        ASSERT_TRUE(n->bounds);
        EXPECT_LT(n->bounds->bottom, 100.0) << "inside the top panel";
    }
    EXPECT_EQ(node("Revolve"), nullptr) << "a flyout shows its first row only";
    for (const char* tab : {"Sketch", "Features", "Evaluate", "Sheet Metal"}) EXPECT_NE(node(tab), nullptr) << tab;

    // The request is only queued, and the next frame carries it out. The status line then shows
    // that the command was dispatched.
    ASSERT_TRUE(ui.request_click("Extrude"));
    frame();
    EXPECT_EQ(app.state.status_text, "Extruded Boss/Base: select a plane, face or sketch");

    // Sheet Metal: Edge Flange is greyed with its reason, and a click changes nothing.
    ASSERT_TRUE(ui.request_click("Sheet Metal"));
    frame();
    EXPECT_EQ(app.state.command_manager_tab, CommandTab::SheetMetal);
    // The frame before handled the click on the tab header. Another one is run so that the nodes
    // read next are those of the newly chosen tab.
    frame();
    const AccessNode* flange = node("Edge Flange");
    ASSERT_NE(flange, nullptr);
    EXPECT_TRUE(flange->disabled);
    EXPECT_EQ(flange->description, "Create a Base Flange first");
    // Clears the text left by Extrude, so that any command run by the click on the greyed button
    // would show as a change.
    app.state.status_text = "Ready";
    ASSERT_TRUE(ui.request_click("Edge Flange"));
    frame();
    // A second frame gives a delayed effect the chance to show before the status is compared.
    frame();
    EXPECT_EQ(app.state.status_text, "Ready");

    // Evaluate: Section View acts and then shows as pressed.
    ASSERT_TRUE(ui.request_click("Evaluate"));
    frame();
    frame();
    ASSERT_TRUE(ui.request_click("Section View"));
    frame();
    EXPECT_TRUE(app.state.active_session().section_view_enabled);
    // The button's pressed look is read from a frame drawn after the click took effect.
    frame();
    EXPECT_EQ(node("Section View")->toggled, true);
}

// Covers the pointer's path to a button, by position, where the test above goes through
// accessibility requests by label.
TEST_F(CommandManagerFrame, APointerClickOnAGreyedButtonDoesNothing) {
    app.state.command_manager_tab = CommandTab::SheetMetal;
    app.state.command_manager_context = 0;  // the empty part's context: the frame keeps the tab
    frame();
    const AccessNode* flange = node("Edge Flange");
    ASSERT_NE(flange, nullptr);
    // The centre of the button, so small changes of layout or padding do not make the click miss.
    const Pos2 at{static_cast<float>((flange->bounds->left + flange->bounds->right) / 2),
                  static_cast<float>((flange->bounds->top + flange->bounds->bottom) / 2)};
    const std::string before = app.state.status_text;
    // click() runs its frames itself, so it is given the same update that frame() uses.
    ui.click(at, [&](UiContext& ctx) { cad_app_update(app, ctx, window); });
    EXPECT_EQ(app.state.status_text, before);

    // The counterpart on the same tab: the same kind of click does run an available command. This
    // shows that the greyed button was hit and refused, not missed.
    const AccessNode* base = node("Base Flange");
    ASSERT_NE(base, nullptr);
    ui.click({static_cast<float>((base->bounds->left + base->bounds->right) / 2),
              static_cast<float>((base->bounds->top + base->bounds->bottom) / 2)},
             [&](UiContext& ctx) { cad_app_update(app, ctx, window); });
    EXPECT_EQ(app.state.status_text,
              "Base Flange: select a plane or planar face to sketch the profile on, or an existing sketch");
}

class NarrowCommandManagerFrame : public CommandManagerFrame {
protected:
    // Of a width of 150, the 80 kept for More leaves at most 70 for groups, too little for the
    // first group of the Features tab.
    NarrowCommandManagerFrame() : CommandManagerFrame(150) {}
};

TEST_F(NarrowCommandManagerFrame, ABarNarrowerThanTheFirstGroupShowsOnlyMore) {
    frame();
    EXPECT_NE(node("More"), nullptr);
    // Extrude must be absent now, or finding it after More is clicked would not prove that the
    // menu lists it.
    EXPECT_EQ(node("Extrude"), nullptr);
    ASSERT_TRUE(ui.request_click("More"));
    frame();
    // One frame handles the click on More, and the next draws the opened menu whose rows are
    // looked up below.
    frame();
    EXPECT_NE(node("Extrude"), nullptr) << "the hidden groups are in the More menu";
    ASSERT_TRUE(ui.request_click("Fillet"));
    frame();
    EXPECT_EQ(app.state.status_text, "Fillet: select edges or faces to fillet") << "the menu's row runs the command";
}

}  // namespace
}  // namespace cad::ui
