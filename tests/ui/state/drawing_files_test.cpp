// A drawing tab's document on disk, headless on real files in a temporary folder:
// - a .caddraw opens into a clean drawing-mode tab titled by its file, with its baseline taken,
//   listed in the recent files and reported as opened; a broken drawing is refused with the tabs
//   unchanged; a sheet whose source is gone is reported stale;
// - an edit makes the tab unsaved; Save writes it back, the tab is clean again, and the file
//   reopens equal to what was on the canvas; Save As of an untitled drawing offers only the
//   drawing filter with the drawing's title, and any other extension is refused; an unsaved part
//   and its unsaved drawing of one name are listed apart by kind;
// - the autosave of a changed drawing writes a backup beside its file that opens equal to the
//   canvas, and recovering that backup brings the drawing back in drawing mode, unsaved;
// - the drawing commands: tools need a sheet with views (Model View does not, and says what to
//   do), Undo and Redo step the sheet history with their texts and stay silent without one,
//   Return to Model asks first for a drawing that has a file.
#include "ui/drawing/core/drawing_files.h"
#include "ui/drawing/core/drawing_tab_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "document/undo.h"
#include "drawing/drawing_sheets.h"
#include "file_io/drawing_file.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/drawing_save.h"
#include "support/generated_drawing_mode.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "ui/commands/command_executor.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_undo.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/drawing_commands.h"
#include "ui/shell/core/app_files.h"
#include "ui/shell/core/autosave.h"
#include "ui/shell/crash_recovery.h"
#include "ui/shell/window_title.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/recent_files.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;
using K = DrawingToolKind;

WorkerServices services() { return test::quiet_worker_services(); }

using test::ScriptedDialogs;

// A sheet with one view of a 50 mm edge, drawn on its VISIBLE layer.
DrawingDocument one_view_drawing() {
    DrawingDocument d = new_drawing_document();
    DrawingSheetPage& page = d.sheets[0];
    DrawingView view;
    view.id = 1;
    view.name = "Front";
    view.edges.push_back(ViewEdge{{{10, 10}, {60, 10}}, true, std::nullopt, std::nullopt});
    page.views.push_back(view);
    page.sheet.layers.push_back(Layer{"VISIBLE", {drawing_entity::Line{{10, 10}, {60, 10}}}});
    page.title_block.part = "Bracket";
    return d;
}

class DrawingFilesTest : public cad::test::TempDirTest {
protected:
    void SetUp() override {
        state = new_app_state(services(), (dir.path() / "appdata").string());
        state.file_dialogs = dialogs;
        fs::create_directories(dir.path() / "docs");
    }
    fs::path drawing_file(const std::string& name, const DrawingDocument& d = one_view_drawing()) {
        const fs::path p = dir.path() / "docs" / (name + ".caddraw");
        EXPECT_TRUE(save_drawing_file(d, p));
        return p;
    }
    void add_note(const std::string& text) {
        const DrawingDocument before = collect_drawing_sheets(drawing_mode_state(state.active_session()));
        drawing_mode_state(state.active_session())
            .working.annotations.annotations.push_back(drawing_annotation::Note{{30, 30}, text, 3.5, 0, {}, {}});
        record_sheets_undo(drawing_mode_state(state.active_session()), before);
    }
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    AppState state;
};

// The counted save takes the autosave lock and raises the generation only when the file was
// written (not when it failed or was held), so that a batch prepared before it gives way to it.
TEST_F(DrawingFilesTest, ACountedDrawingSaveRaisesTheGenerationOnlyWhenItWrote) {
    AutosaveGuard slot;
    const auto yes = [] { return true; };
    const fs::path p = dir.path() / "docs" / "counted.caddraw";
    ASSERT_TRUE(save_drawing_counted(slot, one_view_drawing(), p, yes));
    EXPECT_EQ(slot.generation.load(), 1u);
    EXPECT_TRUE(read_drawing_for_tab(p)) << "the file reads back";
    EXPECT_FALSE(save_drawing_counted(slot, one_view_drawing(), dir.path() / "missing" / "x.caddraw", yes));
    EXPECT_EQ(slot.generation.load(), 1u) << "a failed save counts nothing";
    auto held = save_drawing_counted(slot, one_view_drawing(), p, [] { return false; });
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->held);
    EXPECT_EQ(slot.generation.load(), 1u) << "a held save counts nothing";
    // While an autosave pass holds the lock, the save waits for it.
    std::unique_lock locked(slot.mutex);
    std::atomic<bool> done = false;
    std::thread saver([&] {
        (void)save_drawing_counted(slot, one_view_drawing(), p, yes);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load());
    locked.unlock();
    saver.join();
    EXPECT_EQ(slot.generation.load(), 2u);
}

TEST_F(DrawingFilesTest, OpenGivesACleanDrawingTabTitledByItsFile) {
    const fs::path p = drawing_file("bracket");
    open_or_activate_files(state, p, false);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Drawing);
    EXPECT_EQ(state.status_text, "Opened drawing " + p.string());
    EXPECT_EQ(drawing_path_of(state.active_session()), p);
    EXPECT_FALSE(state.active_session().file_path) << "the model is not the drawing's file";
    EXPECT_EQ(session_tab_title(state.active_session()), "bracket");
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session()));
    EXPECT_TRUE(collect_unsaved_documents(state.active_session()).empty());
    EXPECT_EQ(state.recent_files().paths.front(), p);
    EXPECT_EQ(drawing_mode_state(state.active_session()).working.views.size(), 1u);
    ASSERT_TRUE(drawing_mode_state(state.active_session()).baseline);
    // Opening it again switches to the tab instead of reading it twice.
    open_or_activate_files(state, p, false);
    EXPECT_EQ(state.status_text, "Switched to " + p.string());
    EXPECT_EQ(state.tabs.size(), 1u);
}

// A part shown under its drawing is open in that tab: opened again, from another tab too, it is
// brought forward instead of being read into a tab of its own.
TEST_F(DrawingFilesTest, APartOpenUnderItsDrawingIsBroughtForwardNotOpenedTwice) {
    const fs::path part = dir.path() / "docs" / "bracket.cadpart";
    ASSERT_TRUE(save_part_file(new_part_document("bracket"), part));
    open_or_activate_files(state, part, false);
    ASSERT_EQ(state.active_session().file_path, part);
    enter_drawing_state(state.active_session(),
                        drawing_mode_from_views(one_view_drawing().sheets[0].sheet.layers,
                                                one_view_drawing().sheets[0].views, std::nullopt),
                        std::nullopt);
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Drawing);
    execute_app_command(state, AppCommand(CommandKind::NewPart));
    ASSERT_EQ(state.tabs.size(), 2u);
    ASSERT_EQ(state.active_tab, 1u);

    open_or_activate_files(state, part, false);
    EXPECT_EQ(state.tabs.size(), 2u);
    EXPECT_EQ(state.active_tab, 0u);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Drawing);
    EXPECT_EQ(state.status_text, "bracket.cadpart is open under its drawing here; Return to model to work on it");
    EXPECT_FALSE(state.recovery_candidate()) << "nothing crashed";
}

TEST_F(DrawingFilesTest, BrokenAndStaleDrawings) {
    const fs::path broken = dir.write("docs/broken.caddraw", "{\"format_version\": 1, \"sheets\": ");
    open_or_activate_files(state, broken, false);
    EXPECT_TRUE(state.status_text.starts_with("Open drawing failed: ")) << state.status_text;
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_TRUE(state.recent_files().paths.empty());

    DrawingDocument d = one_view_drawing();
    d.sheets[0].source = DrawingSource{drawing_source::Part{dir.path() / "docs" / "gone.cadpart", "f00"}};
    const fs::path stale = drawing_file("stale", d);
    open_or_activate_files(state, stale, false);
    EXPECT_EQ(state.status_text, "Opened drawing " + stale.string() +
                                     " \u2014 source changed or unavailable; saved drawing geometry retained");
    EXPECT_TRUE(drawing_mode_state(state.active_session()).working.source_stale);
}

TEST_F(DrawingFilesTest, SaveWritesTheCanvasAndReopensEqual) {
    const fs::path p = drawing_file("bracket");
    open_or_activate_files(state, p, false);
    add_note("M6 THRU");
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session()));
    EXPECT_EQ(collect_unsaved_documents(state.active_session()), std::vector<std::string>{"bracket"});
    EXPECT_EQ(title_with_dirty_mark(state.active_session()), "bracket.caddraw *");

    execute_app_command(state, AppCommand(CommandKind::Save));
    EXPECT_EQ(state.status_text, "Saved drawing " + p.string());
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session()));
    EXPECT_TRUE(dialogs->requests.empty()) << "a titled drawing saves without asking";

    auto reopened = load_drawing_file(p);
    ASSERT_TRUE(reopened) << reopened.error().to_string();
    EXPECT_TRUE(same_drawing(*reopened, collect_drawing_sheets(drawing_mode_state(state.active_session()))));
}

TEST_F(DrawingFilesTest, AnUnsavedPartAndItsDrawingOfOneNameAreToldApart) {
    const fs::path p = drawing_file("bracket");
    open_or_activate_files(state, p, false);
    add_note("M6 THRU");
    state.active_session().file_path = dir.path() / "docs" / "bracket.cadpart";
    state.active_session().part_history().current_revision = state.active_session().part_saved_revision + 1;
    EXPECT_EQ(collect_unsaved_documents(state.active_session()),
              (std::vector<std::string>{"bracket (drawing)", "bracket (part)"}));
    state.active_session().file_path = dir.path() / "docs" / "plate.cadpart";
    EXPECT_EQ(collect_unsaved_documents(state.active_session()), (std::vector<std::string>{"bracket", "plate"}))
        << "apart by name";
}

TEST_F(DrawingFilesTest, SaveAsOfAnUntitledDrawing) {
    enter_drawing_state(state.active_session(),
                        drawing_mode_from_views(one_view_drawing().sheets[0].sheet.layers,
                                                one_view_drawing().sheets[0].views, std::nullopt),
                        std::nullopt);
    drawing_mode_state(state.active_session()).working.title_block.part = "Bracket";
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session())) << "a generated drawing has something to lose";

    dialogs->results.push_back(platform::DialogChoice{dir.path() / "docs" / "bracket.cadpart"});
    execute_app_command(state, AppCommand(CommandKind::Save));
    ASSERT_EQ(dialogs->requests.size(), 1u);
    ASSERT_EQ(dialogs->requests[0].filters.size(), 1u);
    EXPECT_EQ(dialogs->requests[0].filters[0].name, "CAD Drawing");
    EXPECT_EQ(dialogs->requests[0].default_file_name, "Bracket.caddraw");
    EXPECT_EQ(state.status_text,
              "Save failed: Save drawings with the .caddraw extension; model files are saved separately");
    EXPECT_FALSE(fs::exists(dir.path() / "docs" / "bracket.cadpart"));
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session()));

    const fs::path target = dir.path() / "docs" / "bracket.CADDRAW";
    dialogs->results.push_back(platform::DialogChoice{target});
    execute_app_command(state, AppCommand(CommandKind::SaveAs));
    EXPECT_EQ(state.status_text, "Saved drawing " + target.string());
    EXPECT_EQ(drawing_path_of(state.active_session()), target);
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session()));
    EXPECT_EQ(session_tab_title(state.active_session()), "bracket");
}

TEST_F(DrawingFilesTest, AutosaveBacksUpTheCanvasBesideTheDrawingAndRecoveryBringsItBack) {
    const fs::path p = drawing_file("bracket");
    open_or_activate_files(state, p, false);
    add_note("backed up");
    const DrawingDocument canvas = collect_drawing_sheets(drawing_mode_state(state.active_session()));

    auto written = autosave_now(state);
    ASSERT_TRUE(written) << written.error();
    const fs::path backup = fs::path(p.string() + ".autosave");
    ASSERT_EQ(*written, std::vector<fs::path>{backup});
    auto read = load_drawing_file(backup);
    ASSERT_TRUE(read) << read.error().to_string();
    EXPECT_TRUE(same_drawing(*read, canvas));

    // The next run offers the backup; recovering it gives the drawing back, unsaved.
    state.active_session().editor_mode = EditorMode::Part;
    drawing_mode_state(state.active_session()) = default_drawing_mode_state();
    state.recovery_candidate() = RecoveryCandidate{backup, p};
    answer_recovery(state, RecoveryAnswer::Recover);
    EXPECT_EQ(state.status_text, "Recovered from " + backup.string());
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Drawing);
    EXPECT_EQ(drawing_path_of(state.active_session()), p);
    EXPECT_TRUE(same_drawing(collect_drawing_sheets(drawing_mode_state(state.active_session())), canvas));
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session())) << "restored and not saved since";
}

TEST_F(DrawingFilesTest, DrawingCommands) {
    enter_drawing_state(state.active_session(), default_drawing_mode_state(), std::nullopt);
    // An empty sheet takes no annotation tool; Model View needs no views and says what to do.
    execute_app_command(state, AppCommand(CommandKind::DrawingDimension));
    cmd_choose_drawing_tool(DrawingContext{state}, K::Note);
    EXPECT_EQ(drawing_mode_state(state.active_session()).active_tool, K::Select);
    cmd_choose_drawing_tool(DrawingContext{state}, K::ModelView);
    EXPECT_EQ(drawing_mode_state(state.active_session()).active_tool, K::ModelView);
    EXPECT_EQ(state.status_text,
              "Model View: choose the orientation and scale, then click the sheet where the view goes");

    const fs::path p = drawing_file("bracket");
    open_or_activate_files(state, p, false);
    execute_app_command(state, AppCommand(CommandKind::DrawingDimension));
    EXPECT_EQ(drawing_mode_state(state.active_session()).active_tool, K::Dimension);
    execute_app_command(state, command::drawing_tool(DrawingTool::Note));
    EXPECT_EQ(drawing_mode_state(state.active_session()).active_tool, K::Note);

    state.status_text = "unchanged";
    execute_app_command(state, AppCommand(CommandKind::Undo));
    EXPECT_EQ(state.status_text, "unchanged") << "nothing to undo says nothing";
    add_note("one");
    execute_app_command(state, AppCommand(CommandKind::Undo));
    EXPECT_EQ(state.status_text, "Undo drawing edit");
    EXPECT_TRUE(drawing_mode_state(state.active_session()).working.annotations.annotations.empty());
    execute_app_command(state, AppCommand(CommandKind::Redo));
    EXPECT_EQ(state.status_text, "Redo drawing edit");
    EXPECT_EQ(drawing_mode_state(state.active_session()).working.annotations.annotations.size(), 1u);

    // A drawing changed since it was opened asks before it goes.
    execute_app_command(state, AppCommand(CommandKind::DrawingReturnToModel));
    EXPECT_TRUE(drawing_mode_state(state.active_session()).return_prompt_open);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Drawing);
}

}  // namespace
}  // namespace cad::ui
