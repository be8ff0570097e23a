// Documents on disk from the application, headless with real part files in a temporary folder
// and the file dialogs answered in advance:
// - Save As writes the part, the tab follows the file (path, title, clean), the recent files list
//   it, and the extension rules refuse another kind's native extension and nothing else;
// - Save of an untitled part goes to Save As; a failed write keeps the document unsaved and shows
//   the failure; a cancelled dialog changes nothing; a dialog that cannot open says so;
// - after Save As to a new file the untitled backup and the old file's backup are gone;
// - Open and Open Recent: a part opens into a new tab (or the blank one) clean and titled; corrupt,
//   wrong-kind and deeply nested files and a broken drawing are refused with the tab list unchanged; a
//   missing recent file leaves the list; an open tab is switched to;
// - a backup beside an opened file that is newer than it is offered for recovery;
// - New Part; Save As Template and New From Template;
// - assemblies: New Assembly names and cleans its tab, Save As writes the .cadasm and the tab
//   follows it, Open reads one into an assembly tab, the close prompt saves it; an assembly
//   opened after its part changed solves its mates on the part as it is now;
// - session summaries and prepared answers; the palette's recent-file entries.
#include "ui/shell/core/app_files.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/drawing/core/drawing_tab_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include <fstream>
#include <thread>

#include "assembly/mate_entities.h"
#include "document/undo.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "json/reader.h"
#include "json/value.h"
#include "support/assembly_on_disk.h"
#include "support/command_titles.h"
#include "support/fixed_ids.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "ui/commands/command_availability.h"
#include "ui/commands/command_executor.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/shell/close_prompts.h"
#include "ui/shell/core/autosave_jobs.h"
#include "ui/shell/core/shell_app_state.h"
#include "ui/shell/core/shell_tab_state.h"
#include "ui/shell/core/templates.h"
#include "ui/shell/window_title.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/recent_files.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;
using platform::DialogKind;

WorkerServices services() { return test::quiet_worker_services(); }

using test::ScriptedDialogs;

// Adds a component of that name to the tab's assembly as one undo step (defined below).
void edit_assembly(AppState& app, const std::string& component);

class AppFilesTest : public cad::test::TempDirTest {
protected:
    void SetUp() override {
        state = new_app_state(services(), (dir.path() / "appdata").string());
        state.file_dialogs = dialogs;
    }
    fs::path docs() const {
        fs::create_directories(dir.path() / "docs");
        return dir.path() / "docs";
    }
    // A part file on disk named by its stem, with `units` so that it can be told apart.
    fs::path part_file(const std::string& name, UnitSystem units = UnitSystem::Inches) {
        Document d = new_part_document(name);
        d.units = units;
        const fs::path p = docs() / (name + ".cadpart");
        EXPECT_TRUE(save_part_file(d, p));
        return p;
    }
    void edit() {
        change_document_units(state.active_session(), state.active_session().part.units == UnitSystem::Inches
                                                          ? UnitSystem::Millimeters
                                                          : UnitSystem::Inches);
    }
    void save_as(const fs::path& target) {
        arm_file_dialog(FileDialogContext{state}, DialogKind::Save, target);
        execute_app_command(state, AppCommand(CommandKind::SaveAs));
    }
    void open(const fs::path& path) {
        arm_file_dialog(FileDialogContext{state}, DialogKind::Open, path);
        execute_app_command(state, AppCommand(CommandKind::Open));
    }
    // A new assembly of one component saved as gearbox.cadasm with a window to wake: its file is
    // written off the frame. The target.
    fs::path assembly_saved_off_the_frame() {
        struct QuietWindow final : RepaintTarget {
            void request_repaint() override {}
        };
        execute_app_command(state, AppCommand(CommandKind::NewAssembly));
        edit_assembly(state, "Bracket");
        state.repaint_context = std::make_shared<QuietWindow>();
        const fs::path target = docs() / "gearbox.cadasm";
        save_as(target);
        return target;
    }

    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    AppState state;
};

// ---- saving ----------------------------------------------------------------------------------

TEST_F(AppFilesTest, SaveAsWritesThePartAndTheTabFollowsTheFile) {
    edit();
    ASSERT_TRUE(session_has_unsaved_changes(state.active_session()));
    const fs::path target = docs() / "bracket.cadpart";
    save_as(target);

    auto back = load_part_file(target);
    ASSERT_TRUE(back) << state.status_text;
    EXPECT_EQ(back->units, state.active_session().part.units);
    EXPECT_EQ(state.status_text, "Saved " + target.string());
    EXPECT_EQ(state.active_session().file_path, target);
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session()));
    EXPECT_EQ(window_title(state.active_session()), "bracket.cadpart - Korvex CAD");
    ASSERT_TRUE(state.last_save.has_value());
    EXPECT_EQ(state.last_save->path, target);
    EXPECT_EQ(state.recent_files().paths, std::vector<fs::path>{target});
    EXPECT_EQ(load_recent_files(state.recent_files_path).paths, std::vector<fs::path>{target});
    EXPECT_TRUE(dialogs->kinds.empty()) << "the prepared answer stands in for the dialog";
}

// Named by its file, as the title bar is: Save As renames the part, the file carries the name and
// an undo keeps it. A file opened keeps the name it holds, so the open document and the file stay
// one and the same to the drawings that record its fingerprint.
TEST_F(AppFilesTest, TheDocumentIsNamedByItsFile) {
    ASSERT_EQ(state.active_session().part.meta.name, "Part1");
    edit();
    const fs::path plate = docs() / "plate.cadpart";
    save_as(plate);
    EXPECT_EQ(state.active_session().part.meta.name, "plate");
    EXPECT_EQ(active_document_title(state.active_session()), "plate");
    auto back = load_part_file(plate);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->meta.name, "plate");
    execute_app_command(state, AppCommand(CommandKind::Undo));
    EXPECT_EQ(state.active_session().part.meta.name, "plate") << "the units come back, the name stays";

    // A failed save keeps the name it had.
    save_as(docs() / "missing" / "other.cadpart");
    EXPECT_TRUE(state.status_text.starts_with("Save failed: ")) << state.status_text;
    EXPECT_EQ(state.active_session().part.meta.name, "plate");

    const fs::path copy = docs() / "copy of plate.cadpart";
    fs::copy_file(plate, copy);
    open(copy);
    ASSERT_EQ(state.active_session().file_path, copy) << state.status_text;
    EXPECT_EQ(state.active_session().part.meta.name, "plate");
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session())) << "opening changes nothing in the document";
}

TEST_F(AppFilesTest, SaveAsExtensionRules) {
    const std::string refused =
        "Save failed: Save parts with the .cadpart extension; the selected native extension belongs to a different "
        "document type";
    struct Case {
        std::string name;
        bool written;
    } cases[] = {
        {"a.CADPART", true}, {"b.txt", true}, {"noextension", true}, {"c.cadasm", false}, {"d.CadDraw", false}};
    for (const Case& c : cases) {
        const fs::path target = docs() / c.name;
        edit();
        save_as(target);
        EXPECT_EQ(fs::exists(target), c.written) << c.name;
        if (c.written) {
            EXPECT_EQ(state.active_session().file_path, target) << c.name;
        } else {
            EXPECT_EQ(state.status_text, refused) << c.name;
            EXPECT_EQ(state.save_failure, refused) << c.name;
            EXPECT_TRUE(session_has_unsaved_changes(state.active_session())) << c.name;
        }
    }
}

TEST_F(AppFilesTest, SaveOfAnUntitledPartAsksWhereAndSaveOfATitledOneDoesNot) {
    edit();
    const fs::path target = docs() / "first.cadpart";
    dialogs->results = {platform::DialogChoice(target)};
    execute_app_command(state, AppCommand(CommandKind::Save));
    ASSERT_EQ(dialogs->kinds, std::vector<DialogKind>{DialogKind::Save});
    const platform::FileDialogRequest& asked = dialogs->requests.front();
    EXPECT_EQ(asked.default_file_name, "Part1.cadpart");
    EXPECT_EQ(asked.filters, (std::vector<platform::FileDialogFilter>{{"CAD Part", {"cadpart"}}}));
    ASSERT_TRUE(fs::exists(target));

    edit();
    execute_app_command(state, AppCommand(CommandKind::Save));
    EXPECT_EQ(dialogs->kinds.size(), 1u) << "a titled part is saved to its file";
    EXPECT_EQ(load_part_file(target)->units, state.active_session().part.units);
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session()));
}

// A part kept in one folder and linked into a project: Save writes the file the link leads to,
// the link stays, and the backup lies beside the real file, where an open through any link to
// it looks for one.
TEST_F(AppFilesTest, APartOpenedThroughALinkIsSavedAndBackedUpWhereTheLinkLeads) {
    const fs::path real = part_file("bracket");
    fs::create_directories(dir.path() / "project");
    const fs::path link = dir.path() / "project" / "bracket.cadpart";
    fs::create_symlink("../docs/bracket.cadpart", link);
    open(link);
    ASSERT_EQ(state.active_session().file_path, link) << state.status_text;
    edit();
    const auto jobs = serialize_autosave_jobs(state.active_session(), state.autosave_dir, [] { return 43; });
    ASSERT_EQ(jobs.jobs.size(), 1u);
    EXPECT_EQ(jobs.jobs[0].target, docs() / "bracket.cadpart.autosave");

    execute_app_command(state, AppCommand(CommandKind::Save));
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session())) << state.status_text;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(load_part_file(real)->units, state.active_session().part.units);
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir.path() / "project"), {}), std::vector<fs::path>{link});

    // A link to nothing is refused with the reason, and the link is left as it was.
    const fs::path dangling = dir.path() / "project" / "gone.cadpart";
    fs::create_symlink("../docs/gone.cadpart", dangling);
    save_as(dangling);
    EXPECT_EQ(state.status_text, "Save failed: io: cannot save " + dangling.string() +
                                     ": it is a symbolic link to ../docs/gone.cadpart, which does not exist");
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_FALSE(fs::exists(docs() / "gone.cadpart"));
}

// A name as long as the folder takes is saved and saved again; one byte longer is refused up
// front, the status saying the name is the cause, and the part stays unsaved.
TEST_F(AppFilesTest, LongNamesSaveUpToTheLimitAndTheStatusSaysWhenTheNameIsTooLong) {
    const fs::path longest = docs() / (std::string(247, 'n') + ".cadpart");
    edit();
    save_as(longest);
    ASSERT_EQ(state.active_session().file_path, longest) << state.status_text;
    edit();
    execute_app_command(state, AppCommand(CommandKind::Save));
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session())) << state.status_text;
    EXPECT_EQ(load_part_file(longest)->units, state.active_session().part.units);

    const fs::path too_long = docs() / (std::string(248, 'n') + ".cadpart");
    edit();
    save_as(too_long);
    EXPECT_EQ(state.status_text,
              "Save failed: io: cannot save " + too_long.string() +
                  ": the file name is too long (256 bytes; this folder takes names of at most 255 bytes)");
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session()));
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(docs()), {}), std::vector<fs::path>{longest});
}

TEST_F(AppFilesTest, AFailedSaveKeepsTheDocumentUnsavedAndShowsWhy) {
    edit();
    save_as(dir.path() / "no-such-folder" / "x.cadpart");
    EXPECT_TRUE(state.status_text.starts_with("Save failed: io: cannot save ")) << state.status_text;
    EXPECT_EQ(state.save_failure, state.status_text);
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session()));
    EXPECT_FALSE(state.active_session().file_path);
    EXPECT_FALSE(state.last_save.has_value());

    // The next save that succeeds is recorded and the failure is over.
    const auto before = std::chrono::steady_clock::now();
    save_as(docs() / "x.cadpart");
    ASSERT_TRUE(state.last_save.has_value());
    EXPECT_EQ(state.last_save->path, docs() / "x.cadpart");
    EXPECT_GE(state.last_save->at, before);
    EXPECT_FALSE(state.save_failure);
}

TEST_F(AppFilesTest, DialogsThatAreCancelledOrCannotOpen) {
    edit();
    state.status_text = "before";
    dialogs->results = {platform::DialogChoice{}};
    execute_app_command(state, AppCommand(CommandKind::SaveAs));
    EXPECT_EQ(state.status_text, "before") << "a cancel changes nothing, not even the status line";
    EXPECT_FALSE(state.active_session().file_path);

    dialogs->results = {std::unexpected(std::string("no display for the file chooser"))};
    execute_app_command(state, AppCommand(CommandKind::SaveAs));
    EXPECT_EQ(state.status_text, "The save dialog could not be opened: no display for the file chooser");

    dialogs->results = {std::unexpected(std::string("no display for the file chooser"))};
    execute_app_command(state, AppCommand(CommandKind::Open));
    EXPECT_EQ(state.status_text, "The open dialog could not be opened: no display for the file chooser");

    // While answers must be prepared, an unprepared dialog is refused and never shown.
    state.dialog_answers->dialogs_must_be_armed = true;
    const std::size_t shown = dialogs->kinds.size();
    execute_app_command(state, AppCommand(CommandKind::Open));
    EXPECT_EQ(state.status_text, "The open dialog could not be opened: no prepared answer for the open dialog");
    EXPECT_EQ(state.dialog_answers->refused_kind, DialogKind::Open);
    EXPECT_EQ(dialogs->kinds.size(), shown);
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session()));
}

TEST_F(AppFilesTest, SaveAsRemovesTheBackupsTheSavedFileMakesObsolete) {
    const fs::path first = docs() / "first.cadpart";
    edit();
    save_as(first);
    const fs::path untitled_backup = state.autosave_dir / "unsaved-1.cadpart";
    fs::create_directories(state.autosave_dir);
    std::ofstream(untitled_backup) << "{}";
    std::ofstream(autosave_path_for(first)) << "{}";
    state.active_session().autosave_paths[DocumentKind::Part] = untitled_backup;

    edit();
    const fs::path second = docs() / "second.cadpart";
    save_as(second);
    EXPECT_EQ(state.active_session().file_path, second);
    EXPECT_FALSE(fs::exists(autosave_path_for(first))) << "the old file's backup";
    EXPECT_FALSE(fs::exists(untitled_backup));
    EXPECT_EQ(state.recent_files().paths, (std::vector<fs::path>{second, first}));
}

// ---- opening ---------------------------------------------------------------------------------

TEST_F(AppFilesTest, OpenLoadsThePartCleanAndTitledIntoTheBlankTab) {
    const fs::path p = part_file("flange");
    explorer_state(state).open = 1;
    // What was open over the blank part, and what the line said of it, go with it.
    state.active_session().part_mode->panel_edit.profile_step =
        PanelEditState::ProfileStep{.kind = ProfileCommandKind::Sketch};
    state.active_session().equations_dialog_open = true;
    state.status_text = "New part";
    open(p);
    ASSERT_EQ(state.active_session().file_path, p) << state.status_text;
    EXPECT_EQ(explorer_state(state).open, 0) << "the explorer a file is opened from closes";
    EXPECT_FALSE(state.active_session().part_mode->panel_edit.profile_step) << "the old part's plane pick";
    EXPECT_FALSE(state.active_session().equations_dialog_open);
    EXPECT_EQ(state.status_text, "Ready") << "the rebuild's report comes next";
    EXPECT_EQ(state.tabs.size(), 1u) << "the blank tab is reused";
    EXPECT_EQ(state.active_session().part.units, UnitSystem::Inches);
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session()));
    EXPECT_TRUE(state.active_session().part_history().undo_entries.empty());
    EXPECT_TRUE(state.active_session().rebuild_pending);
    EXPECT_EQ(state.recent_files().paths.front(), p);

    // A second file opens beside it; opening the first again switches back without reading.
    const fs::path q = part_file("shaft");
    open(q);
    EXPECT_EQ(state.tabs.size(), 2u);
    EXPECT_EQ(state.active_session().file_path, q);
    explorer_state(state).open = 1;
    open(p);
    EXPECT_EQ(state.tabs.size(), 2u);
    EXPECT_EQ(state.active_session().file_path, p);
    EXPECT_EQ(state.status_text, "Switched to " + p.string());
    EXPECT_EQ(explorer_state(state).open, 0);
}

TEST_F(AppFilesTest, RefusedOpensChangeNoTab) {
    edit();  // the live tab is not blank: an open would need a new tab
    // A sketch plane offset from an offset from ... 70 times: deeper than any editor follows
    // planes. The writer refuses such a part, so the file is made from its value tree; the
    // reader's nesting budget turns it away before the plane check would.
    Document deep = new_part_document("Deep");
    SketchNode sketch;
    sketch.name = "Sketch1";
    sketch.plane = plane_ref::Offset{Box<PlaneRef>(plane_ref::Reference{}), 1.0};
    deep.sketches[SketchId::new_id()] = sketch;
    auto tree = json::parse_json_value(*serialize_part_file(deep));
    ASSERT_TRUE(tree);
    json::JsonValue& plane = (*tree)["document"]["sketches"].begin().value()["plane"];
    for (int i = 0; i < 70; ++i) plane = json::JsonValue{{"Offset", {{"base", plane}, {"distance", 1.0}}}};
    const fs::path nested = dir.write("docs/deep.cadpart", json::to_compact_text(*tree));

    struct Case {
        fs::path path;
        std::string status;
    } cases[] = {
        {dir.write("docs/corrupt.cadpart", "{\"format_version\": 1, \"document\": "), "Open failed: "},
        {dir.write("docs/noext", "not json"), "Open failed: "},
        {dir.write("docs/model.step", "ISO-10303-21;"), "Open failed: "},
        {nested, "Open failed: serialization: recursion limit exceeded"},
        {dir.write("docs/a.CADASM", "{}"), "Open failed: "},
        {dir.write("docs/d.CadDraw", "{}"), "Open drawing failed: "},
    };
    const std::string name = state.active_session().part.meta.name;
    for (const Case& c : cases) {
        open(c.path);
        EXPECT_TRUE(state.status_text.starts_with(c.status)) << c.path << ": " << state.status_text;
        EXPECT_EQ(state.tabs.size(), 1u) << c.path;
        EXPECT_EQ(state.active_session().part.meta.name, name) << c.path;
        EXPECT_TRUE(session_has_unsaved_changes(state.active_session())) << c.path;
        EXPECT_TRUE(state.recent_files().paths.empty()) << c.path;
    }
}

TEST_F(AppFilesTest, OpenRecentOfAMissingOrBrokenFile) {
    const fs::path kept = part_file("kept");
    const fs::path gone = part_file("gone");
    const fs::path broken = part_file("broken");
    for (const fs::path& p : {kept, gone, broken}) ASSERT_TRUE(recent_files_add(state.recent_files(), p));
    // A file that differs only in letter case is another file, and stays listed.
    const fs::path other_case = docs() / "GONE.cadpart";
    ASSERT_TRUE(recent_files_add(state.recent_files(), other_case));
    fs::remove(gone);
    std::ofstream(broken) << "garbage";

    const auto index_of = [&](const fs::path& p) {
        return static_cast<std::uint64_t>(std::ranges::find(state.recent_files().paths, p) -
                                          state.recent_files().paths.begin());
    };
    execute_app_command(state, command::open_recent(index_of(gone)));
    EXPECT_EQ(state.status_text, "Open Recent: " + gone.string() + " is missing; removed from recent files");
    EXPECT_EQ(state.recent_files().paths, (std::vector<fs::path>{other_case, broken, kept}));
    EXPECT_EQ(load_recent_files(state.recent_files_path).paths, state.recent_files().paths);

    execute_app_command(state, command::open_recent(index_of(broken)));
    EXPECT_TRUE(state.status_text.starts_with("Open Recent failed for " + broken.string() + ": "));
    EXPECT_EQ(state.recent_files().paths.size(), 3u) << "a file still there stays listed";

    execute_app_command(state, command::open_recent(index_of(kept)));
    EXPECT_EQ(state.active_session().file_path, kept);
    EXPECT_EQ(state.recent_files().paths.front(), kept);
    EXPECT_EQ(state.tabs.size(), 1u);
}

// A part saved with a number that was not finite (a label offset of (1.5, inf)) opens with the
// number's default in its place, and the status line says so.
TEST_F(AppFilesTest, APartHoldingANullNumberOpensAndTheStatusSaysItTookItsDefault) {
    Document d = new_part_document("bracket");
    sketch::Sketch s;
    s.label_offsets[test::fixed_id<ConstraintId>(7)] = {1.5, std::numeric_limits<double>::infinity()};
    d.sketches[test::fixed_id<SketchId>(1)] = SketchNode{"Sketch1", s, plane_ref::Reference{RefPlane::XY}, true};
    const fs::path p = docs() / "bracket.cadpart";
    ASSERT_TRUE(save_part_file(d, p));
    open(p);
    ASSERT_EQ(state.active_session().file_path, p) << state.status_text;
    EXPECT_EQ(state.status_text,
              "Opened " + p.string() + " \u2014 1 number the file held as null was read as its default");
    const Vec2 offset = state.active_session()
                            .part.sketches.at(test::fixed_id<SketchId>(1))
                            .sketch.label_offsets.at(test::fixed_id<ConstraintId>(7));
    EXPECT_EQ(offset, (Vec2{1.5, 0.0}));
}

TEST_F(AppFilesTest, ABackupBesideTheOpenedFileIsOfferedWhenNotOlder) {
    const fs::path p = part_file("bracket");
    const fs::path backup = autosave_path_for(p);
    std::ofstream(backup) << "{}";
    const auto now = fs::last_write_time(p);
    fs::last_write_time(backup, now - std::chrono::hours(1));
    open(p);
    EXPECT_FALSE(state.recovery_candidate()) << "an older backup";

    close_active_session(state);
    fs::last_write_time(backup, now + std::chrono::hours(1));
    open(p);
    ASSERT_TRUE(state.recovery_candidate());
    EXPECT_EQ(*state.recovery_candidate(), (RecoveryCandidate{backup, p}));
}

// ---- new documents ---------------------------------------------------------------------------

TEST_F(AppFilesTest, NewPartReusesABlankTabAndOtherwiseOpensANumberedOne) {
    state.default_units = UnitSystem::Inches;
    execute_app_command(state, AppCommand(CommandKind::NewPart));
    EXPECT_EQ(state.tabs.size(), 1u) << "the blank tab is reused";
    EXPECT_EQ(state.active_session().part.units, UnitSystem::Inches);

    edit();
    const fs::path backup = state.autosave_dir / "unsaved-7.cadpart";
    fs::create_directories(state.autosave_dir);
    std::ofstream(backup) << "{}";
    state.active_session().autosave_paths[DocumentKind::Part] = backup;
    execute_app_command(state, AppCommand(CommandKind::NewPart));
    EXPECT_EQ(state.tabs.size(), 2u);
    EXPECT_EQ(state.active_session().part.meta.name, "Part2");
    EXPECT_EQ(state.status_text, "New part");
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session()));
    EXPECT_FALSE(state.active_session().file_path);
    EXPECT_TRUE(state.active_session().part_history().undo_entries.empty());
    EXPECT_TRUE(fs::exists(backup)) << "the edited tab keeps its backup";

    // The reset of a tab removes the backups written for its untitled documents.
    state.active_session().autosave_paths[DocumentKind::Part] = backup;
    explorer_state(state).open = 1;
    part_tab_state(state.active_session()).sheet_metal_tables_open = true;
    reset_to_new_part(state);
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_EQ(explorer_state(state).open, 0);
    EXPECT_FALSE(part_tab_state(state.active_session()).sheet_metal_tables_open);
}

TEST_F(AppFilesTest, SaveAsTemplateWritesIntoTheTemplatesFolderOnly) {
    struct Case {
        fs::path chosen;
        std::string written;
    } cases[] = {{docs() / "bracket.txt", "bracket.cadpart"},
                 {docs() / "..", "Template.cadpart"},
                 {dir.path() / "elsewhere" / "bracket.cadpart", "bracket.cadpart"}};
    for (const Case& c : cases) {
        arm_file_dialog(FileDialogContext{state}, DialogKind::Save, c.chosen);
        execute_app_command(state, AppCommand(CommandKind::SaveAsTemplate));
        const fs::path target = state.templates_dir / c.written;
        EXPECT_EQ(state.status_text, "Saved template " + target.string());
        EXPECT_TRUE(load_part_file(target)) << c.written;
    }
    EXPECT_EQ(state.template_files, (std::vector<fs::path>{state.templates_dir / "Template.cadpart",
                                                           state.templates_dir / "bracket.cadpart"}))
        << "a template saved twice is listed once";
    EXPECT_FALSE(fs::exists(docs() / "bracket.cadpart"));
}

TEST_F(AppFilesTest, NewFromTemplateStartsAnUntitledCleanPart) {
    edit();
    Document t = new_part_document("Plate");
    t.units = UnitSystem::Inches;
    fs::create_directories(state.templates_dir);
    ASSERT_TRUE(save_part_file(t, state.templates_dir / "plate.cadpart"));
    std::ofstream(state.templates_dir / "broken.cadpart") << "nope";
    state.template_files = list_directory_sorted(state.templates_dir);
    ASSERT_EQ(state.template_files.size(), 2u);

    execute_app_command(state, command::new_from_template(0));  // broken
    EXPECT_TRUE(state.status_text.starts_with("Open template failed: ")) << state.status_text;
    EXPECT_EQ(state.tabs.size(), 1u);
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session())) << "the edited tab is active again, untouched";

    execute_app_command(state, command::new_from_template(1));
    EXPECT_EQ(state.tabs.size(), 2u);
    EXPECT_EQ(state.status_text, "New part from template " + (state.templates_dir / "plate.cadpart").string());
    EXPECT_EQ(state.active_session().part.meta.name, "Plate");
    EXPECT_EQ(state.active_session().part.units, UnitSystem::Inches);
    EXPECT_FALSE(state.active_session().file_path);
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session()));
    EXPECT_TRUE(state.recent_files().paths.empty()) << "templates are not recent files";

    dialogs->results = {platform::DialogChoice{}};
    execute_app_command(state, AppCommand(CommandKind::Save));
    EXPECT_EQ(dialogs->kinds, std::vector<DialogKind>{DialogKind::Save}) << "an untitled part saves through Save As";

    state.active_session().editor_mode = EditorMode::Assembly;
    cmd_save_as_template(state);
    EXPECT_EQ(state.status_text, "Part templates are unavailable for assemblies");
    EXPECT_EQ(dialogs->kinds.size(), 1u) << "no dialog for a template of an assembly";
}

// ---- assemblies ------------------------------------------------------------------------------

// One recorded assembly edit, as every assembly command makes it.
void edit_assembly(AppState& app, const std::string& component) {
    record_undo_and_apply(
        app.active_session().assembly_history(), "add component", app.active_session().assembly(),
        [&](AssemblyDoc& a) { new_component_instance(a, component, RelativePath{component + ".cadpart"}); });
}

TEST_F(AppFilesTest, NewAssemblyGivesACleanUntitledAssemblyTab) {
    const fs::path old_backup = state.autosave_dir / "unsaved-7.cadasm";
    fs::create_directories(state.autosave_dir);
    std::ofstream(old_backup) << "{}";
    state.active_session().autosave_paths[DocumentKind::Assembly] = old_backup;

    execute_app_command(state, AppCommand(CommandKind::NewAssembly));
    EXPECT_EQ(state.tabs.size(), 1u) << "the blank tab is reused";
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Assembly);
    EXPECT_EQ(state.active_session().assembly(), new_assembly_document("Assembly1"));
    EXPECT_EQ(state.active_session().part.meta.name, "Part1");
    EXPECT_FALSE(state.active_session().file_path);
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session()));
    EXPECT_EQ(state.status_text, "New assembly");
    EXPECT_EQ(window_title(state.active_session()), "Assembly1 - Korvex CAD");
    EXPECT_FALSE(fs::exists(old_backup)) << "the tab's untitled backups go with its documents";
    EXPECT_TRUE(state.active_session().autosave_paths.empty());

    // The title marks the unsaved edit, and undoing it back to the saved state removes the mark.
    edit_assembly(state, "Bracket");
    EXPECT_EQ(window_title(state.active_session()), "Assembly1 * - Korvex CAD");
    ASSERT_TRUE(undo(state.active_session().assembly_history(), state.active_session().assembly()));
    EXPECT_EQ(window_title(state.active_session()), "Assembly1 - Korvex CAD");

    // A second one in the blank assembly tab still takes the next name.
    execute_app_command(state, AppCommand(CommandKind::NewAssembly));
    EXPECT_EQ(state.tabs.size(), 1u);
    EXPECT_EQ(state.active_session().assembly().meta.name, "Assembly2");

    // A tab holding work is kept: the new assembly opens beside it, and the edits stay there.
    edit_assembly(state, "Bracket");
    state.active_session().selection = {SelectionItem{}};
    execute_app_command(state, AppCommand(CommandKind::NewAssembly));
    ASSERT_EQ(state.tabs.size(), 2u);
    EXPECT_EQ(state.active_session().assembly().meta.name, "Assembly3");
    EXPECT_TRUE(state.active_session().assembly().components.empty());
    EXPECT_TRUE(state.active_session().assembly_history().undo_entries.empty());
    EXPECT_TRUE(state.active_session().selection.empty());
    ASSERT_TRUE(switch_to_tab(state, 0));
    EXPECT_EQ(state.active_session().assembly().components.size(), 1u);
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session()));
}

TEST_F(AppFilesTest, SaveOfAnAssemblyWritesTheCadasmAndTheTabFollowsIt) {
    execute_app_command(state, AppCommand(CommandKind::NewAssembly));
    edit_assembly(state, "Bracket");
    const fs::path target = docs() / "gearbox.cadasm";
    dialogs->results = {platform::DialogChoice(target)};
    execute_app_command(state, AppCommand(CommandKind::Save));
    ASSERT_EQ(dialogs->kinds, std::vector<DialogKind>{DialogKind::Save}) << "untitled: Save goes to Save As";
    EXPECT_EQ(dialogs->requests.front().default_file_name, "Assembly1.cadasm");
    EXPECT_EQ(dialogs->requests.front().filters,
              (std::vector<platform::FileDialogFilter>{{"CAD Assembly", {"cadasm"}}}));

    auto back = load_assembly_file(target);
    ASSERT_TRUE(back) << state.status_text;
    EXPECT_EQ(*back, state.active_session().assembly());
    EXPECT_FALSE(fs::exists(docs() / "gearbox.cadpart")) << "the tab's part is not written";
    EXPECT_EQ(state.status_text, "Saved " + target.string());
    EXPECT_EQ(state.active_session().file_path, target);
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session()));
    EXPECT_EQ(window_title(state.active_session()), "gearbox.cadasm - Korvex CAD");
    EXPECT_EQ(state.recent_files().paths, std::vector<fs::path>{target});

    // Titled: Save writes the file again without asking.
    edit_assembly(state, "Shaft");
    execute_app_command(state, AppCommand(CommandKind::Save));
    EXPECT_EQ(dialogs->kinds.size(), 1u);
    EXPECT_EQ(load_assembly_file(target)->components.size(), 2u);
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session()));

    // Another kind's native extension is refused, any other name is written as an assembly.
    edit_assembly(state, "Cover");
    save_as(docs() / "gearbox.cadpart");
    EXPECT_EQ(state.status_text,
              "Save failed: Save assemblies with the .cadasm extension; the selected native extension belongs to a "
              "different document type");
    EXPECT_FALSE(fs::exists(docs() / "gearbox.cadpart"));
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session()));
    save_as(docs() / "gearbox.txt");
    EXPECT_TRUE(load_assembly_file(docs() / "gearbox.txt")) << state.status_text;
}

// With a window to wake, the assembly's file is written off the frame: the frame after the write
// takes the bookkeeping, an edit made meanwhile stays unsaved, and a failed write says so.
TEST_F(AppFilesTest, AnAssemblySaveWritesOffTheFrameAndTheFrameAfterTakesItIn) {
    const fs::path target = assembly_saved_off_the_frame();
    EXPECT_EQ(state.status_text, "Saving " + target.string());
    ASSERT_TRUE(shell_tab_state(state.active_session()).assembly_save);
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session())) << "not saved before the file is there";
    edit_assembly(state, "Shaft");  // while the file is written
    ASSERT_TRUE(finish_assembly_save(state, true));
    EXPECT_FALSE(shell_tab_state(state.active_session()).assembly_save);
    EXPECT_EQ(state.status_text, "Saved " + target.string());
    EXPECT_EQ(state.active_session().file_path, target);
    EXPECT_EQ(load_assembly_file(target)->components.size(), 1u) << "the assembly as it was when saved";
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session())) << "the edit made meanwhile is not in the file";
    EXPECT_FALSE(finish_assembly_save(state, true)) << "nothing left on its way";
    // The file is known to hold the assembly as written, not as edited since: only touched by
    // another program, it is saved over without a question.
    fs::last_write_time(target, fs::last_write_time(target) + std::chrono::seconds(5));
    execute_app_command(state, AppCommand(CommandKind::Save));
    ASSERT_TRUE(finish_assembly_save(state, true)) << state.status_text;
    EXPECT_EQ(state.status_text, "Saved " + target.string());
    EXPECT_EQ(load_assembly_file(target)->components.size(), 2u);

    // Two saves in a row: the second waits for the first, and the file ends with the newest.
    execute_app_command(state, AppCommand(CommandKind::Save));
    edit_assembly(state, "Cover");
    execute_app_command(state, AppCommand(CommandKind::Save));
    ASSERT_TRUE(finish_assembly_save(state, true));
    EXPECT_EQ(load_assembly_file(target)->components.size(), 3u);
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session()));

    // A folder that cannot be written: the failure, and the name the file would have given undone.
    edit_assembly(state, "Lid");
    save_as(docs() / "missing-folder" / "other.cadasm");
    ASSERT_TRUE(finish_assembly_save(state, true));
    EXPECT_TRUE(state.status_text.starts_with("Save failed: ")) << state.status_text;
    EXPECT_EQ(state.active_session().assembly().meta.name, "gearbox");
    EXPECT_EQ(state.active_session().file_path, target);
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session()));
}

// The file replaced by another program since the tab wrote it: the check on the writing thread,
// just before the rename, holds the save; the frame after says so and asks about that tab, and
// Overwrite then writes the tab's assembly.
TEST_F(AppFilesTest, AnAssemblySaveOffTheFrameOverAReplacedFileIsHeldAndAsks) {
    const fs::path target = assembly_saved_off_the_frame();
    ASSERT_TRUE(finish_assembly_save(state, true));
    edit_assembly(state, "Shaft");
    ASSERT_TRUE(save_assembly_file(new_assembly_document("Theirs"), target));
    execute_app_command(state, AppCommand(CommandKind::Save));
    ASSERT_TRUE(finish_assembly_save(state, true));
    EXPECT_EQ(state.status_text, "Not saved: " + target.string() + " was changed by another program");
    EXPECT_FALSE(state.save_failure) << "nothing failed: the user is asked";
    ASSERT_TRUE(state.file_changed_prompt);
    EXPECT_EQ(state.file_changed_prompt->kind, DocumentKind::Assembly);
    EXPECT_EQ(state.file_changed_prompt->session_id, state.active_session().id);
    EXPECT_EQ(load_assembly_file(target)->meta.name, "Theirs");
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session()));
    EXPECT_EQ(state.active_session().assembly().meta.name, "gearbox");

    resolve_file_changed_prompt(state, FileChangedChoice::Overwrite);
    ASSERT_TRUE(finish_assembly_save(state, true));
    EXPECT_EQ(state.status_text, "Saved " + target.string());
    EXPECT_EQ(load_assembly_file(target)->components.size(), 2u);
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session()));
}

// The user leaves the tab while its assembly is written: the frame takes the file in all the
// same, into that tab, and the tab now shown keeps its own document.
TEST_F(AppFilesTest, AnAssemblySavedInATabTheUserLeftIsTakenInThere) {
    const fs::path target = assembly_saved_off_the_frame();
    ASSERT_TRUE(shell_tab_state(state.active_session()).assembly_save);
    const std::uint64_t saved_tab = state.active_session().id;
    const std::size_t saved_index = state.active_tab;
    push_session_tab(state, new_part_document("Other"), EditorMode::Part, std::nullopt, std::nullopt);
    ASSERT_NE(state.active_session().id, saved_tab);

    const DocumentSession& left = *state.tabs.at(saved_index);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (shell_tab_state(left).assembly_save && std::chrono::steady_clock::now() < limit) {
        finish_assembly_saves(state);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(shell_tab_state(left).assembly_save) << "the write was taken in while its tab was not shown";
    EXPECT_EQ(state.status_text, "Saved " + target.string());
    EXPECT_EQ(left.file_path, target);
    EXPECT_FALSE(session_has_unsaved_changes(left));
    EXPECT_FALSE(state.active_session().file_path) << "the tab shown keeps its own document";
    EXPECT_EQ(state.active_session().part.meta.name, "Other");
    EXPECT_EQ(load_assembly_file(target)->components.size(), 1u);
}

TEST_F(AppFilesTest, OpenReadsAnAssemblyIntoAnAssemblyTab) {
    // One component whose part is missing: the assembly opens all the same.
    AssemblyDoc saved = new_assembly_document("Gearbox");
    new_component_instance(saved, "Housing", RelativePath{"missing.cadpart"});
    const fs::path p = docs() / "gearbox.CADASM";
    ASSERT_TRUE(save_assembly_file(saved, p));
    const AssemblyDoc on_disk = *load_assembly_file(p);

    edit();  // the part tab holds work: the assembly needs a tab of its own
    state.active_session().fit_view_after_rebuild = true;
    explorer_state(state).open = 1;
    open(p);
    ASSERT_EQ(state.active_session().file_path, p) << state.status_text;
    EXPECT_EQ(state.tabs.size(), 2u);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Assembly);
    EXPECT_EQ(state.active_session().assembly(), on_disk);
    EXPECT_TRUE(state.active_session().assembly_history().undo_entries.empty());
    EXPECT_TRUE(state.active_session().part.features.empty()) << "a fresh part beside the assembly";
    EXPECT_FALSE(state.active_session().fit_view_after_rebuild);
    EXPECT_FALSE(state.active_session().rebuild_pending) << "no part to rebuild";
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session()));
    EXPECT_EQ(window_title(state.active_session()), "gearbox.CADASM - Korvex CAD");
    EXPECT_EQ(state.recent_files().paths, std::vector<fs::path>{p});
    EXPECT_EQ(explorer_state(state).open, 0);

    // Opening a part from the assembly tab gives the part its own tab in part mode.
    const fs::path q = part_file("shaft");
    edit_assembly(state, "Extra");
    open(q);
    EXPECT_EQ(state.tabs.size(), 3u);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_EQ(window_title(state.active_session()), "shaft.cadpart - Korvex CAD");

    // The assembly's own file switches back to its tab without reading it again.
    open(p);
    EXPECT_EQ(state.status_text, "Switched to " + p.string());
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Assembly);
    EXPECT_EQ(state.active_session().assembly().components.size(), 2u) << "the unsaved edit is still there";

    // A recent assembly that is gone leaves the list.
    const fs::path gone = docs() / "gone.cadasm";
    ASSERT_TRUE(save_assembly_file(saved, gone));
    ASSERT_TRUE(recent_files_add(state.recent_files(), gone));
    fs::remove(gone);
    execute_app_command(state, command::open_recent(0));
    EXPECT_EQ(state.status_text, "Open Recent: " + gone.string() + " is missing; removed from recent files");
    EXPECT_EQ(state.tabs.size(), 3u);
}

TEST_F(AppFilesTest, AnUnsavedAssemblyIsListedByTheClosePromptAndSavedByIt) {
    execute_app_command(state, AppCommand(CommandKind::NewAssembly));
    EXPECT_TRUE(can_close_window(state)) << "a new assembly has nothing to lose";
    edit_assembly(state, "Bracket");
    EXPECT_FALSE(can_close_window(state));
    EXPECT_EQ(close_prompt_names(state), std::vector<std::string>{"Assembly1"});

    const fs::path target = docs() / "frame.cadasm";
    dialogs->results = {platform::DialogChoice(target)};
    EXPECT_TRUE(resolve_close_prompt(state, CloseChoice::Save));
    EXPECT_TRUE(state.close_confirmed);
    ASSERT_TRUE(load_assembly_file(target)) << state.status_text;
    EXPECT_EQ(load_assembly_file(target)->components.size(), 1u);
}

TEST_F(AppFilesTest, AutosaveOfAnAssemblyTabBacksUpTheAssembly) {
    execute_app_command(state, AppCommand(CommandKind::NewAssembly));
    EXPECT_TRUE(serialize_autosave_jobs(state.active_session(), state.autosave_dir, [] { return 41; }).jobs.empty());
    edit_assembly(state, "Bracket");

    const auto untitled = serialize_autosave_jobs(state.active_session(), state.autosave_dir, [] { return 41; });
    ASSERT_EQ(untitled.jobs.size(), 1u);
    EXPECT_EQ(untitled.jobs[0].kind, DocumentKind::Assembly);
    EXPECT_EQ(untitled.jobs[0].target, unsaved_autosave_path(state.autosave_dir, 41, DocumentKind::Assembly));
    auto backed_up = parse_assembly_file_text(untitled.jobs[0].bytes);
    ASSERT_TRUE(backed_up);
    EXPECT_EQ(backed_up->assembly, state.active_session().assembly());

    save_as(docs() / "frame.cadasm");
    edit_assembly(state, "Shaft");
    const auto titled = serialize_autosave_jobs(state.active_session(), state.autosave_dir, [] { return 42; });
    ASSERT_EQ(titled.jobs.size(), 1u);
    EXPECT_EQ(titled.jobs[0].target, autosave_path_for(docs() / "frame.cadasm"));
    EXPECT_EQ(parse_assembly_file_text(titled.jobs[0].bytes)->assembly.components.size(), 2u);
}

// ---- summaries, prepared answers and palette entries ------------------------------------------

TEST_F(AppFilesTest, SessionSummariesLeaveEveryTabAsItWas) {
    const fs::path p = part_file("bracket");
    execute_app_command(state, AppCommand(CommandKind::NewPart));
    edit();
    open(p);
    ASSERT_EQ(state.tabs.size(), 2u);
    switch_to_tab(state, 0);

    const auto summaries = collect_session_summaries(state);
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[0], (SessionSummary{.document_name = "Part1",
                                            .kind = "Part",
                                            .path = std::nullopt,
                                            .index = 0,
                                            .edit_counter = 1,
                                            .feature_count = 0,
                                            .dirty = true,
                                            .active = true}));
    EXPECT_EQ(summaries[1].document_name, "bracket");
    EXPECT_EQ(summaries[1].path, p.string());
    EXPECT_FALSE(summaries[1].dirty);
    EXPECT_FALSE(summaries[1].active);
    EXPECT_EQ(state.active_tab, 0u);
    EXPECT_FALSE(state.active_session().file_path);
    ASSERT_TRUE(state.tabs[1]);
    EXPECT_EQ(state.tabs[1]->file_path, p);
}

// An assembly tab counts the assembly's edits; a drawing tab is named and located by the
// drawing's own file, not by the model behind it, and has neither while the drawing is unsaved.
TEST_F(AppFilesTest, SessionSummariesReadTheDocumentTheTabShows) {
    execute_app_command(state, AppCommand(CommandKind::NewAssembly));
    edit_assembly(state, "Bracket");
    edit_assembly(state, "Shaft");
    SessionSummary assembly = summarize_live_session(state.active_session(), 0, true);
    EXPECT_EQ(assembly.kind, "Assembly");
    EXPECT_EQ(assembly.document_name, "Assembly1");
    EXPECT_EQ(assembly.edit_counter, 2u);

    state.active_session().editor_mode = EditorMode::Drawing;
    state.active_session().file_path = docs() / "frame.cadasm";
    const SessionSummary unsaved = summarize_live_session(state.active_session(), 0, true);
    EXPECT_EQ(unsaved.kind, "Drawing");
    EXPECT_EQ(unsaved.path, std::nullopt);
    EXPECT_EQ(unsaved.document_name, active_document_title(state.active_session()));
    drawing_mode_state(state.active_session()).drawing_file_path = (docs() / "frame sheet.caddraw").string();
    const SessionSummary saved = summarize_live_session(state.active_session(), 0, true);
    EXPECT_EQ(saved.path, (docs() / "frame sheet.caddraw").string());
    EXPECT_EQ(saved.document_name, "frame sheet");
}

TEST_F(AppFilesTest, PreparedAnswersAreTakenOnceAndOnlyByTheirKind) {
    arm_file_dialog(FileDialogContext{state}, DialogKind::Save, "/first");
    arm_file_dialog(FileDialogContext{state}, DialogKind::Save, "/second");
    EXPECT_TRUE(file_dialog_armed(FileDialogContext{state}, DialogKind::Save));
    EXPECT_FALSE(file_dialog_armed(FileDialogContext{state}, DialogKind::Open));

    EXPECT_EQ(*open_file_dialog(FileDialogContext{state}, {}), std::nullopt) << "the save answer is not an open answer";
    EXPECT_EQ(*save_file_dialog(FileDialogContext{state}, {}), fs::path("/second"));
    EXPECT_FALSE(file_dialog_armed(FileDialogContext{state}, DialogKind::Save));
    EXPECT_EQ(*save_file_dialog(FileDialogContext{state}, {}), std::nullopt) << "the next dialog is shown again";
    EXPECT_EQ(dialogs->kinds, (std::vector<DialogKind>{DialogKind::Open, DialogKind::Save}));
}

TEST_F(AppFilesTest, RecentFilesAreOfferedInThePaletteAfterTheRegistryRows) {
    const std::vector<fs::path> paths{"/a/one.cadpart", "/b/two.cadpart", "/c/three.cadpart"};
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) ASSERT_TRUE(recent_files_add(state.recent_files(), *it));
    const auto entries = build_palette_entries(state);
    const std::size_t first = command_registry().size();
    ASSERT_GE(entries.size(), first + 3);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[first + i].title, "Open Recent: " + paths[i].string());
        EXPECT_EQ(entries[first + i].command, command::open_recent(i));
        EXPECT_TRUE(entries[first + i].available);
    }
    EXPECT_TRUE(is_command_available(state, command::open_recent(2)));
    EXPECT_FALSE(is_command_available(state, command::open_recent(3)));
    EXPECT_EQ(command_title(state, command::open_recent(1)), "Open Recent: /b/two.cadpart");
}

// An assembly opened after its part changed on disk is rebuilt from the part as it is now and its
// mates are solved on it: the mate on the face that moved is named at once, not left looking sound.
class OpenedAssemblyTest : public cad::test::AssemblyOnDisk {};

TEST_F(OpenedAssemblyTest, OpeningSolvesTheMatesOnThePartsAsTheyAreNow) {
    write_part("block.cadpart", block_part(10));
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId base = add(assembly, "Base", "block.cadpart");
    const ComponentId lid = add(assembly, "Lid", "block.cadpart", {0, 0, 10});
    show(assembly);
    const MateDef mate = coincident_planes("Coincident1", base, 10, 1, lid, 0, -1);
    ASSERT_FALSE(mate.a.second.signature.empty() || mate.b.second.signature.empty());
    assembly.mates.push_back(mate);
    const fs::path file = dir / "top.cadasm";
    ASSERT_TRUE(save_assembly_file(assembly, file));

    write_part("block.cadpart", block_part(30));  // the top face rises from 10 to 30
    open_document_file(state, file, false);
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Assembly) << state.status_text;
    ASSERT_TRUE(assembly_tab_state(state.active_session()).mate_solve_report);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_solve_report->unresolved_names,
              std::vector<std::string>{"Coincident1"});
    EXPECT_EQ(state.status_text,
              "Assembly refreshed; positions preserved \u2014 0 component errors; unresolved mates: Coincident1; "
              "conflicting mates: none");
    EXPECT_FALSE(session_has_unsaved_changes(state.active_session()));
}

// ---- small routines --------------------------------------------------------------------------

TEST(AppFileRoutines, SaveAsWithoutADirectory) {
    EXPECT_EQ(save_as_no_directory_error().to_string(), "Save As destination has no directory");
}

}  // namespace
}  // namespace cad::ui
