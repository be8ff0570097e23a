// The commands that switch, open, close or replace a tab, issued from inside the left panel in the
// real window while the panel holds the live tab's state (its session and the part wing's tree and
// page), as the tree's own buttons and menus issue them:
// - the command waits until the panels are drawn: the panel reads its own tab to the end of its
//   frame, and nothing it holds is freed or swapped under it;
// - then each tab keeps its own state: the tab left behind keeps its open feature page, its sketch
//   being edited or its selected drawing view, and the tab arrived at shows its own;
// - Edit Part and Exit Edit Part of an assembly's component (the second by a click on the tree's
//   own button), opening a component's part and returning to the assembly do the same;
// - so do the imports (each from files the test writes), Open Recent, a drawing made from the part
//   and the way back to its model, and a snapshot drawing's source model loaded into its tab.
// A command run inside the panel would change what the panel holds or say something on the status
// line before the panel is done; every case checks both.
// Before the window fixture, whose X11 headers define None.
#include "ui/assembly/component_commands.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/commands/exchange_commands.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/shell/core/app_files.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/assembly_context.h"
#include "ui/state/document_tabs.h"
#include "ui/state/part_context.h"
#include "ui/state/recent_files.h"

#include "block_drawing.h"
#include "features/eval_utils.h"
#include "main_window_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cad {
namespace {

using ui::AppCommand;
using ui::CommandKind;

// What the left panel saw of the live tab in the frame that issued the command, after the
// dispatch returned.
struct PanelSaw {
    bool issued = false;
    bool same_tab = false;     // the live tab was still the one the panel held
    bool same_state = false;   // and what it held of it read as before
    bool said_nothing = true;  // the status line as the panel left it before the command
};

// A box 30 x 20 x 10 written as STEP by the kernel.
void write_step_box(const std::filesystem::path& path) {
    auto kernel = new_occt_kernel();
    ExtrudeParams params;
    params.distance = 10;
    auto box = kernel->extrude(rectangle_profile(Plane{}, 0, 30, 0, 20), params);
    ASSERT_TRUE(box) << box.error().to_string();
    auto written = kernel->export_step({*box}, path);
    ASSERT_TRUE(written) << written.error().to_string();
}

// Where the command leaves the user: a tab opened for it, another open tab, or the same tab.
enum class Lands : std::uint8_t { NewTab, OtherTab, SameTab };

class TabChanges : public test::AccessibleMainWindow {
protected:
    void SetUp() override {
        AccessibleMainWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        frames(4);
    }

    ui::AppState& state() { return app->state; }
    ui::PartLiveTabState& part_of(ui::DocumentSession& session) { return ui::part_live_tab(session.wings); }

    // The tab of that session, by its number; null once it is closed.
    ui::DocumentSession* tab_of(std::uint64_t id) {
        for (auto& tab : state().tabs)
            if (tab && tab->id == id) return tab.get();
        return nullptr;
    }

    // Issues `command` from the left panel in the next frame while the panel holds the live tab's
    // session and its tree and page, which it reads and writes on afterwards as a panel still
    // drawing does; then `after` more frames.
    PanelSaw issue_from_left_panel(const AppCommand& command, int after = 8) {
        PanelSaw saw;
        const auto original = app->services.feature_manager_panel;
        app->services.feature_manager_panel = [&saw, &original, command](ui::UiContext& ctx, ui::AppState& s,
                                                                         const ui::Rect& r) {
            ui::DocumentSession& session = s.active_session();
            ui::PartLiveTabState& held = ui::part_live_tab(session.wings);
            original(ctx, s, r);
            if (saw.issued) return;
            saw.issued = true;
            const bool page = held.open_page.has_value();
            const std::string filter = held.tree.filter_text;
            const ui::EditorMode mode = session.editor_mode;
            const std::string status = s.status_text;
            ui::dispatch_app_command(s, command);
            saw.same_tab = &s.active_session() == &session;
            saw.same_state =
                held.open_page.has_value() == page && held.tree.filter_text == filter && session.editor_mode == mode;
            saw.said_nothing = s.status_text == status;
            held.tree.rows_drawn = true;
        };
        frames(1);
        app->services.feature_manager_panel = original;
        frames(after);
        return saw;
    }

    // Frames until `done` holds, at most half a minute: a conversion or a drawing is made on a
    // thread of its own.
    void frames_until(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < end) frames(1);
    }

    // Back to the tab of `home` alone: the others closed without a question.
    void only(std::uint64_t home) {
        for (std::size_t i = 0; i < state().tabs.size(); ++i)
            if (state().tabs[i]->id == home && i != state().active_tab) ui::switch_to_tab(state(), i);
        for (std::size_t i = state().tabs.size(); i-- > 0;)
            if (state().tabs[i]->id != home) ui::close_tab_at(state(), i);
        frames(2);
    }

    // Opens a second, untouched tab beside the live one and comes back; its number.
    std::uint64_t open_second_tab() {
        const std::size_t home = state().active_tab;
        ui::push_session_tab(state(), new_part_document("Second"), ui::EditorMode::Part, std::nullopt, std::nullopt);
        const std::uint64_t second = state().active_session().id;
        part_of(state().active_session()).tree.filter_text = "Second's";
        ui::switch_to_tab(state(), home);
        frames(2);
        return second;
    }

    // Checks a command against where it lands: the panel saw its own tab to the end of its frame,
    // the home tab (when it is still open) keeps what `home_kept` checks, and the tab landed on
    // keeps its own tree, not the home tab's.
    void expect_lands(const char* name, const PanelSaw& saw, std::uint64_t home, std::size_t tabs_before, Lands lands,
                      const std::function<void(ui::DocumentSession&)>& home_kept) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(saw.issued);
        EXPECT_TRUE(saw.same_tab) << "the command ran inside the panel";
        EXPECT_TRUE(saw.same_state) << "what the panel held changed under it";
        EXPECT_TRUE(saw.said_nothing) << "the command spoke before the panel was done: " << state().status_text;
        ui::DocumentSession& live = state().active_session();
        switch (lands) {
            case Lands::NewTab:
                EXPECT_EQ(state().tabs.size(), tabs_before + 1) << state().status_text;
                EXPECT_NE(live.id, home);
                break;
            case Lands::OtherTab:
                EXPECT_EQ(state().tabs.size(), tabs_before) << state().status_text;
                EXPECT_NE(live.id, home);
                break;
            case Lands::SameTab: EXPECT_EQ(live.id, home) << state().status_text; break;
        }
        if (lands != Lands::SameTab) {
            EXPECT_FALSE(part_of(live).open_page) << "the home tab's page showed in the tab landed on";
            EXPECT_NE(part_of(live).tree.filter_text, "Boss") << "the home tab's tree showed in the tab landed on";
            ui::DocumentSession* left = tab_of(home);
            ASSERT_TRUE(left) << "the home tab is open";
            home_kept(*left);
        } else {
            home_kept(live);
        }
    }
};

// The block's Edit Feature page open and its tree filtered: every command that leaves the tab, from
// the panel showing that page.
TEST_F(TabChanges, AFeaturePageStaysWithItsTabThroughEveryTabCommand) {
    SKIP_WITHOUT_DISPLAY();
    add_block_and_rebuild();
    ui::DocumentSession& home_session = state().active_session();
    const std::uint64_t home = home_session.id;
    // Saved, so that Open takes its file in beside it without asking about unsaved work.
    home_session.part_saved_revision = home_session.part_history().current_revision;
    const FeatureId extrude = home_session.part.features.front().id;
    const std::filesystem::path other = test::saved_box_part(dir.path(), "other.cadpart", 30, 20, 10);
    const std::filesystem::path templ = test::saved_box_part(dir.path(), "template.cadpart", 10, 10, 10);
    state().template_files = {templ};
    const std::filesystem::path recent = test::saved_box_part(dir.path(), "recent.cadpart", 20, 20, 5);
    const std::filesystem::path step = dir.path() / "box.step";
    write_step_box(step);

    const auto page_kept = [&](ui::DocumentSession& s) {
        const ui::FeatureEdit* edit = part_of(s).open_edit();
        ASSERT_TRUE(edit) << "the Edit Feature page of the home tab";
        EXPECT_EQ(edit->feature, extrude);
        EXPECT_EQ(part_of(s).tree.filter_text, "Boss");
        EXPECT_EQ(s.editor_mode, ui::EditorMode::Part);
    };

    struct Case {
        const char* name;
        bool second_tab;  // an untouched tab beside the home tab first
        std::function<AppCommand()> command;
        Lands lands;
    };
    const Case cases[] = {
        {"New Part", false, [] { return AppCommand(CommandKind::NewPart); }, Lands::NewTab},
        {"New Assembly", false, [] { return AppCommand(CommandKind::NewAssembly); }, Lands::NewTab},
        {"New from a template", false, [] { return ui::command::new_from_template(0); }, Lands::NewTab},
        {"Open", false,
         [&] {
             platform::arm_dialog_answer(*state().dialog_answers, platform::DialogKind::Open, other);
             return AppCommand(CommandKind::Open);
         },
         Lands::NewTab},
        {"Open Recent", false,
         [&] {
             state().recent_files().paths = {recent};
             return ui::command::open_recent(0);
         },
         Lands::NewTab},
        // Another system's import: a STEP file converted on a thread into a part, opened in a tab.
        {"the other system's import", false,
         [&] {
             platform::arm_dialog_answer(*state().dialog_answers, platform::DialogKind::Open, step);
             return AppCommand(CommandKind::ImportSolidWorks);
         },
         Lands::NewTab},
        {"a click on the other tab", true, [&] { return ui::command::switch_tab(1); }, Lands::OtherTab},
        {"Next Document", true, [] { return AppCommand(CommandKind::NextDocument); }, Lands::OtherTab},
        {"Previous Document", true, [] { return AppCommand(CommandKind::PreviousDocument); }, Lands::OtherTab},
        {"closing the other tab", true, [] { return ui::command::close_tab(1); }, Lands::SameTab},
    };
    for (const Case& c : cases) {
        only(home);
        if (c.second_tab) open_second_tab();
        ASSERT_TRUE(ui::open_feature_page(ui::PartContext{state()}, ui::FeatureEditPage{extrude}));
        part_of(state().active_session()).tree.filter_text = "Boss";
        frames(3);
        const std::size_t before = state().tabs.size();
        // Made once: a command's making arms the dialog it answers.
        const AppCommand command = c.command();
        const PanelSaw saw = issue_from_left_panel(command);
        if (c.lands == Lands::NewTab) frames_until([&] { return state().tabs.size() > before; });
        expect_lands(c.name, saw, home, before, c.lands, page_kept);
        if (c.lands == Lands::NewTab) {
            EXPECT_EQ(state().active_session().editor_mode,
                      command.kind == CommandKind::NewAssembly ? ui::EditorMode::Assembly : ui::EditorMode::Part);
        }

        // Back in the home tab, its page is the one it left.
        only(home);
        SCOPED_TRACE(c.name);
        page_kept(state().active_session());
    }
}

// Closing the live tab from its own panel: the tab it leaves for keeps its page, and the closed
// tab's state goes with it.
TEST_F(TabChanges, ClosingTheLiveTabFromItsPanelLandsOnTheOtherTabsOwnState) {
    SKIP_WITHOUT_DISPLAY();
    add_block_and_rebuild();
    const std::uint64_t first = state().active_session().id;
    const FeatureId extrude = state().active_session().part.features.front().id;
    ASSERT_TRUE(ui::open_feature_page(ui::PartContext{state()}, ui::FeatureEditPage{extrude}));
    const std::uint64_t second = open_second_tab();
    ui::switch_to_tab(state(), 1);
    frames(3);
    ASSERT_EQ(state().active_session().id, second);

    const PanelSaw saw = issue_from_left_panel(AppCommand(CommandKind::CloseDocument));
    EXPECT_TRUE(saw.same_tab && saw.same_state && saw.said_nothing);
    ASSERT_EQ(state().tabs.size(), 1u) << state().status_text;
    EXPECT_EQ(tab_of(second), nullptr);
    ASSERT_EQ(state().active_session().id, first);
    ASSERT_TRUE(part_of(state().active_session()).open_edit());
    EXPECT_EQ(part_of(state().active_session()).open_edit()->feature, extrude);
    EXPECT_EQ(part_of(state().active_session()).tree.filter_text, "");

    // The last tab closed from its panel: a new part takes its place, with nothing open.
    part_of(state().active_session()).close_page();
    state().active_session().part_saved_revision = state().active_session().part_history().current_revision;
    part_of(state().active_session()).tree.filter_text = "Boss";
    const PanelSaw last = issue_from_left_panel(AppCommand(CommandKind::CloseDocument));
    EXPECT_TRUE(last.same_tab && last.same_state && last.said_nothing);
    ASSERT_EQ(state().tabs.size(), 1u);
    EXPECT_NE(state().active_session().id, first);
    EXPECT_EQ(part_of(state().active_session()).tree.filter_text, "");
    EXPECT_FALSE(part_of(state().active_session()).open_page);
}

// A sketch being edited and a drawing with a view selected, each left by the commands that open
// or switch a tab from their own panels: each is as it was when its tab comes back.
TEST_F(TabChanges, ASketchBeingEditedAndADrawingsSelectedViewStayWithTheirTabs) {
    SKIP_WITHOUT_DISPLAY();
    const LineSketch sketch = open_line_sketch_on_top();
    const std::uint64_t sketching = state().active_session().id;
    ASSERT_EQ(state().active_session().editor_mode, ui::EditorMode::Sketch);
    const auto sketch_kept = [&](ui::DocumentSession& s) {
        EXPECT_EQ(s.editor_mode, ui::EditorMode::Sketch);
        EXPECT_EQ(s.active_sketch, sketch.sketch);
    };
    for (const CommandKind kind : {CommandKind::NewPart, CommandKind::NewAssembly}) {
        only(sketching);
        const std::size_t before = state().tabs.size();
        const PanelSaw saw = issue_from_left_panel(AppCommand(kind));
        expect_lands(ui::command_kind_name(kind).data(), saw, sketching, before, Lands::NewTab, sketch_kept);
    }
    only(sketching);
    sketch_kept(state().active_session());

    // The block's drawing in a tab of its own, its view selected. The sketch alone does not make
    // its tab's document worth keeping, so the drawing opens into a new tab of its own.
    const test::BlockDrawing made = test::make_block_drawing(dir.path());
    ui::push_session_tab(state(), new_part_document("Part2"), ui::EditorMode::Part, std::nullopt, std::nullopt);
    ui::open_document_file(state(), made.drawing, false);
    frames(6);
    ASSERT_EQ(state().active_session().editor_mode, ui::EditorMode::Drawing) << state().status_text;
    const std::uint64_t drawing = state().active_session().id;
    ASSERT_NE(drawing, sketching);
    ASSERT_FALSE(made.document.sheets.front().views.empty());
    const ViewId view = made.document.sheets.front().views.front().id;
    ui::drawing_mode_state(state().active_session()).selected_view = view;
    const auto view_kept = [&](ui::DocumentSession& s) {
        EXPECT_EQ(s.editor_mode, ui::EditorMode::Drawing);
        EXPECT_EQ(ui::drawing_mode_state(s).selected_view, view);
    };
    const std::size_t sketch_tab = state().active_tab == 0 ? 1 : 0;
    struct Case {
        const char* name;
        AppCommand command;
        Lands lands;
    };
    const Case cases[] = {
        {"New Part", AppCommand(CommandKind::NewPart), Lands::NewTab},
        {"a click on the sketch's tab", ui::command::switch_tab(sketch_tab), Lands::OtherTab},
        {"Next Document", AppCommand(CommandKind::NextDocument), Lands::OtherTab},
    };
    for (const Case& c : cases) {
        for (std::size_t i = state().tabs.size(); i-- > 0;) {
            const std::uint64_t id = state().tabs[i]->id;
            if (id != drawing && id != sketching) ui::close_tab_at(state(), i);
        }
        for (std::size_t i = 0; i < state().tabs.size(); ++i)
            if (state().tabs[i]->id == drawing) ui::switch_to_tab(state(), i);
        frames(3);
        const std::size_t before = state().tabs.size();
        const PanelSaw saw = issue_from_left_panel(c.command);
        expect_lands(c.name, saw, drawing, before, c.lands, view_kept);
        if (c.lands == Lands::OtherTab) {
            EXPECT_EQ(state().active_session().id, sketching);
            sketch_kept(state().active_session());
        }
    }

    // The drawing read from its file is a snapshot: its source part loaded into its own tab, from
    // the panel that draws the sheet's tree.
    for (std::size_t i = 0; i < state().tabs.size(); ++i)
        if (state().tabs[i]->id == drawing) ui::switch_to_tab(state(), i);
    frames(3);
    ASSERT_FALSE(ui::drawing_mode_state(state().active_session()).source_mode);
    const std::size_t before = state().tabs.size();
    const PanelSaw load = issue_from_left_panel(AppCommand(CommandKind::DrawingLoadSourceModel));
    EXPECT_TRUE(load.same_tab && load.same_state && load.said_nothing);
    ui::DocumentSession& loaded = state().active_session();
    EXPECT_EQ(loaded.id, drawing);
    EXPECT_EQ(state().tabs.size(), before);
    EXPECT_EQ(loaded.editor_mode, ui::EditorMode::Drawing);
    EXPECT_TRUE(ui::drawing_mode_state(loaded).source_mode) << state().status_text;
    EXPECT_EQ(loaded.file_path, made.part) << state().status_text;
    ASSERT_TRUE(tab_of(sketching));
    sketch_kept(*tab_of(sketching));
}

// The part's drawing made from its tree's panel, the way back to the model and the sheet opened
// again, all in the part's own tab: the part wing's tree stays the part's throughout.
TEST_F(TabChanges, TheModelsDrawingAndTheWayBackFromThePanels) {
    SKIP_WITHOUT_DISPLAY();
    add_block_and_rebuild();
    const std::uint64_t home = state().active_session().id;
    part_of(state().active_session()).tree.filter_text = "Boss";
    frames(3);
    const auto in_mode = [&](ui::EditorMode mode) {
        frames_until([&] { return state().active_session().editor_mode == mode; });
        ui::DocumentSession& live = state().active_session();
        EXPECT_EQ(live.id, home);
        EXPECT_EQ(state().tabs.size(), 1u);
        EXPECT_EQ(live.editor_mode, mode) << state().status_text;
        EXPECT_EQ(part_of(live).tree.filter_text, "Boss");
    };

    const PanelSaw made = issue_from_left_panel(AppCommand(CommandKind::NewDrawing));
    EXPECT_TRUE(made.same_tab && made.same_state && made.said_nothing);
    in_mode(ui::EditorMode::Drawing);
    ASSERT_FALSE(ui::drawing_mode_state(state().active_session()).working.views.empty());

    // Saved, the drawing goes at once: no question stands between the panel and the model.
    platform::arm_dialog_answer(*state().dialog_answers, platform::DialogKind::Save, dir.path() / "block.caddraw");
    ui::dispatch_app_command(state(), CommandKind::Save);
    frames(3);
    ASSERT_TRUE(state().status_text.starts_with("Saved drawing")) << state().status_text;
    const PanelSaw back = issue_from_left_panel(AppCommand(CommandKind::DrawingReturnToModel));
    EXPECT_TRUE(back.same_tab && back.same_state && back.said_nothing);
    in_mode(ui::EditorMode::Part);

    const PanelSaw again = issue_from_left_panel(AppCommand(CommandKind::OpenDrawingSheet));
    EXPECT_TRUE(again.same_tab && again.same_state && again.said_nothing);
    in_mode(ui::EditorMode::Drawing);
    EXPECT_FALSE(ui::drawing_mode_state(state().active_session()).working.views.empty());
}

// Edit Part of an assembly's component from the panel, and Exit Edit Part by a click on the tree's
// own button while the tree draws the edited part; then the component's part opened in a tab of
// its own and the way back to the assembly, both from the panel.
TEST_F(TabChanges, EditPartAndTheComponentsOwnTabFromThePanels) {
    SKIP_WITHOUT_DISPLAY();
    OPEN_WINDOW_FOR_KEYS(x, found);
    const TwoPlates plates = new_assembly_of_two_plates();
    const std::uint64_t assembly = state().active_session().id;
    ui::select_component(ui::AssemblyContext{state()}, plates.cover);
    frames(3);

    const PanelSaw edit = issue_from_left_panel(AppCommand(CommandKind::EditPart), 12);
    EXPECT_TRUE(edit.same_tab && edit.same_state && edit.said_nothing);
    ASSERT_EQ(state().active_session().id, assembly);
    ASSERT_TRUE(ui::assembly_tab_state(state().active_session()).in_context_edit) << state().status_text;
    EXPECT_EQ(state().active_session().editor_mode, ui::EditorMode::Part);
    frames(3);

    // The tree's banner offers the way back; the click lands while the tree draws the part's rows.
    ASSERT_TRUE(click(x, *found, "Exit Edit Part")) << "the tree's Exit Edit Part button";
    frames(8);
    EXPECT_FALSE(ui::assembly_tab_state(state().active_session()).in_context_edit) << state().status_text;
    EXPECT_EQ(state().active_session().editor_mode, ui::EditorMode::Assembly);
    EXPECT_EQ(state().active_session().id, assembly);

    // The component's part in a tab of its own, and back.
    part_of(state().active_session()).tree.filter_text = "Assembly's";
    const std::size_t before = state().tabs.size();
    const PanelSaw open = issue_from_left_panel(ui::command::open_component_part(plates.plate), 12);
    expect_lands("Open Part", open, assembly, before, Lands::NewTab,
                 [](ui::DocumentSession& s) { EXPECT_EQ(s.editor_mode, ui::EditorMode::Assembly); });
    EXPECT_EQ(state().active_session().editor_mode, ui::EditorMode::Part);
    const std::uint64_t part_tab = state().active_session().id;
    part_of(state().active_session()).tree.filter_text = "Plate's";

    const PanelSaw back = issue_from_left_panel(AppCommand(CommandKind::ReturnToAssembly));
    EXPECT_TRUE(back.same_tab && back.same_state && back.said_nothing);
    ASSERT_EQ(state().active_session().id, assembly) << state().status_text;
    EXPECT_EQ(part_of(state().active_session()).tree.filter_text, "Assembly's");
    ASSERT_TRUE(tab_of(part_tab));
    EXPECT_EQ(part_of(*tab_of(part_tab)).tree.filter_text, "Plate's");

    // The imports from the assembly's panel, each into a tab of its own: a STEP file's body in a
    // new part, the assembly's own STEP export read back as an assembly.
    const std::filesystem::path step = dir.path() / "import.step";
    write_step_box(step);
    const std::filesystem::path manifest = dir.path() / "pair.json";
    ui::write_step_assembly_export(state(), manifest);
    ASSERT_TRUE(state().status_text.starts_with("Exported")) << state().status_text;
    struct Import {
        const char* name;
        CommandKind kind;
        std::filesystem::path file;
        ui::EditorMode lands_in;
    };
    const Import imports[] = {
        {"Import STEP", CommandKind::ImportStep, step, ui::EditorMode::Part},
        {"Import STEP Assembly", CommandKind::ImportStepAssembly, manifest, ui::EditorMode::Assembly},
    };
    for (const Import& i : imports) {
        only(assembly);
        const std::size_t tabs = state().tabs.size();
        platform::arm_dialog_answer(*state().dialog_answers, platform::DialogKind::Open, i.file);
        const PanelSaw saw = issue_from_left_panel(AppCommand(i.kind));
        frames_until([&] { return state().tabs.size() > tabs; });
        expect_lands(i.name, saw, assembly, tabs, Lands::NewTab, [](ui::DocumentSession& s) {
            EXPECT_EQ(s.editor_mode, ui::EditorMode::Assembly);
            EXPECT_EQ(ui::part_live_tab(s.wings).tree.filter_text, "Assembly's");
        });
        EXPECT_EQ(state().active_session().editor_mode, i.lands_in) << i.name;
    }
}

}  // namespace
}  // namespace cad
