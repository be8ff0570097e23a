// A tab's file changed on disk by another program, headless on real files:
// - Save asks first only when the file holds another document than the tab holds or last read
//   or wrote: untouched, touched, its mode changed, written again with the same document, or
//   removed, the file is saved over as before, also once the tab holds no copy of what it read
//   or wrote (a save undone and edited past, a stale drawing); replaced by another part, or
//   rewritten in place, nothing is written, the tab stays unsaved without a save failure, the
//   status says why and the question waits;
// - the answers: Overwrite writes the tab's part and later saves go on quietly, Cancel leaves the
//   other program's file and the next save asks again, Save As writes elsewhere;
// - opening the open file again offers to reload it only when it changed: Keep leaves the tab,
//   Reload reads the file into it;
// - assemblies and drawings are asked about alike;
// - a save on the close prompt that the question holds back calls the close off;
// - two tabs never hold one file silently: Save As onto another tab's file is refused, also once
//   that file was moved away, and a file another tab of this program wrote is not blamed on
//   another program.
#include "ui/state/file_on_disk.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>

#include "document/history.h"
#include "document/undo.h"
#include "drawing/drawing_sheets.h"
#include "file_io/assembly_file.h"
#include "file_io/drawing_file.h"
#include "file_io/part_file.h"
#include "support/drawing_save.h"
#include "support/scripted_dialogs.h"
#include "support/stacked_planes.h"
#include "support/temp_dir.h"
#include "ui/commands/command_executor.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_undo.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/shell/close_prompts.h"
#include "ui/shell/core/app_files.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;
using platform::DialogKind;

// Another program's version of the file: a part of `planes` planes.
Document other_part(int planes) { return cad::test::stacked_planes_part("Other", planes); }

class FileOnDisk : public cad::test::TempDirTest {
protected:
    void SetUp() override {
        state = new_app_state(cad::test::quiet_worker_services(), (dir.path() / "appdata").string());
        state.file_dialogs = dialogs;
        fs::create_directories(dir.path() / "docs");
    }
    // A part file of the tab's own, opened into the tab.
    fs::path opened_part(const std::string& name) {
        Document d = new_part_document(name);
        d.units = UnitSystem::Inches;
        const fs::path p = dir.path() / "docs" / (name + ".cadpart");
        EXPECT_TRUE(save_part_file(d, p));
        open_or_activate_files(state, p, false);
        EXPECT_EQ(state.active_session().file_path, p);
        return p;
    }
    // One undo step: the units switched between inches and millimetres.
    void edit() {
        change_document_units(state.active_session(), state.active_session().part.units == UnitSystem::Inches
                                                          ? UnitSystem::Millimeters
                                                          : UnitSystem::Inches);
    }
    void save() { execute_app_command(state, AppCommand(CommandKind::Save)); }
    static std::string name_on_disk(const fs::path& p) {
        auto doc = load_part_file(p);
        return doc ? doc->meta.name : std::string("(unreadable)");
    }
    void expect_held(const fs::path& p) {
        EXPECT_EQ(state.status_text, "Not saved: " + p.string() + " was changed by another program");
        EXPECT_FALSE(state.save_failure) << "nothing failed: the user is asked";
        EXPECT_TRUE(active_document_is_dirty(state.active_session()));
        ASSERT_TRUE(state.file_changed_prompt);
        EXPECT_EQ(state.file_changed_prompt->purpose, FileChangedPrompt::Purpose::Save);
        EXPECT_EQ(state.file_changed_prompt->path, p);
    }

    std::shared_ptr<cad::test::ScriptedDialogs> dialogs = std::make_shared<cad::test::ScriptedDialogs>();
    AppState state;
};

TEST_F(FileOnDisk, SaveAsksFirstOnlyWhenTheFileHoldsAnotherDocument) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> outside;
        bool asks;
    };
    const Case cases[] = {
        {"untouched", [](const fs::path&) {}, false},
        {"touched", [](const fs::path& p) { fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(5)); },
         false},
        {"mode changed", [](const fs::path& p) { fs::permissions(p, fs::perms::group_read, fs::perm_options::add); },
         false},
        {"written again with the part it held",
         [](const fs::path& p) { ASSERT_TRUE(save_part_file(*load_part_file(p), p)); }, false},
        {"removed", [](const fs::path& p) { fs::remove(p); }, false},
        {"replaced by another part", [](const fs::path& p) { ASSERT_TRUE(save_part_file(other_part(53), p)); }, true},
        {"rewritten in place by another part",
         [](const fs::path& p) { std::ofstream(p, std::ios::trunc) << *serialize_part_file(other_part(2)); }, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path p = opened_part("Tab" + std::to_string(++n));
        edit();
        c.outside(p);
        const std::string before = fs::exists(p) ? cad::test::read_all(p) : std::string();
        save();
        if (c.asks) {
            expect_held(p);
            EXPECT_EQ(cad::test::read_all(p), before) << "the other program's version stays";
            EXPECT_EQ(name_on_disk(p), "Other");
        } else {
            EXPECT_EQ(state.status_text, "Saved " + p.string());
            EXPECT_FALSE(state.file_changed_prompt);
            EXPECT_EQ(load_part_file(p)->units, UnitSystem::Millimeters) << "the tab's version is on disk";
        }
        state.file_changed_prompt.reset();
    }
}

// What the tab did after reading or writing the file may leave no copy of the file's document in
// the tab: a save undone and followed by a new edit drops it from the history, and a drawing
// whose source changed comes in with its sheets marked stale. A file only touched since is
// still saved over without a question.
TEST_F(FileOnDisk, AFileOnlyTouchedIsSavedOverWhateverTheTabDidSince) {
    const auto touch = [](const fs::path& p) {
        fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(5));
    };

    const fs::path part = opened_part("Undone");
    edit();
    save();
    execute_app_command(state, AppCommand(CommandKind::Undo));
    change_document_units(state.active_session(), UnitSystem::Feet);
    touch(part);
    save();
    EXPECT_EQ(state.status_text, "Saved " + part.string());
    EXPECT_FALSE(state.file_changed_prompt);
    EXPECT_EQ(load_part_file(part)->units, UnitSystem::Feet);

    const fs::path asm_path = dir.path() / "docs" / "undone.cadasm";
    ASSERT_TRUE(save_assembly_file(new_assembly_document("Undone"), asm_path));
    open_or_activate_files(state, asm_path, false);
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Assembly);
    const auto add = [&](const char* name) {
        record_undo_and_apply(state.active_session().assembly_history(), "add component",
                              state.active_session().assembly(),
                              [&](AssemblyDoc& a) { new_component_instance(a, name, RelativePath{"shaft.cadpart"}); });
    };
    add("Shaft");
    save();
    execute_app_command(state, AppCommand(CommandKind::Undo));
    add("Gear");
    touch(asm_path);
    save();
    EXPECT_EQ(state.status_text, "Saved " + asm_path.string());
    EXPECT_FALSE(state.file_changed_prompt);
    EXPECT_EQ(load_assembly_file(asm_path)->components.at(0).name, "Gear");

    DrawingDocument drawing = new_drawing_document();
    drawing.sheets[0].source = DrawingSource{drawing_source::Part{dir.path() / "docs" / "gone.cadpart", "f00"}};
    const fs::path drawing_path = dir.path() / "docs" / "stale.caddraw";
    ASSERT_TRUE(save_drawing_file(drawing, drawing_path));
    open_or_activate_files(state, drawing_path, false);
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Drawing);
    ASSERT_TRUE(drawing_mode_state(state.active_session()).working.source_stale);
    const DrawingDocument before = collect_drawing_sheets(drawing_mode_state(state.active_session()));
    drawing_mode_state(state.active_session()).working.title_block.part = "Mine";
    record_sheets_undo(drawing_mode_state(state.active_session()), before);
    touch(drawing_path);
    save();
    EXPECT_EQ(state.status_text, "Saved drawing " + drawing_path.string());
    EXPECT_FALSE(state.file_changed_prompt);
}

TEST_F(FileOnDisk, TheAnswersOverwriteLeaveOrSaveElsewhere) {
    const fs::path p = opened_part("Tab");
    const fs::path elsewhere = dir.path() / "docs" / "copy.cadpart";
    edit();
    ASSERT_TRUE(save_part_file(other_part(3), p));
    const std::string theirs = cad::test::read_all(p);

    save();
    expect_held(p);
    resolve_file_changed_prompt(state, FileChangedChoice::Cancel);
    EXPECT_EQ(state.status_text, "Not saved: " + p.string() + " keeps the other program's version");
    EXPECT_EQ(cad::test::read_all(p), theirs);
    EXPECT_TRUE(active_document_is_dirty(state.active_session()));

    save();
    expect_held(p);  // asked again
    dialogs->results = {platform::DialogChoice(elsewhere)};
    resolve_file_changed_prompt(state, FileChangedChoice::SaveAs);
    EXPECT_EQ(dialogs->kinds, std::vector<DialogKind>{DialogKind::Save});
    EXPECT_EQ(state.active_session().file_path, elsewhere);
    EXPECT_EQ(load_part_file(elsewhere)->units, UnitSystem::Millimeters);
    EXPECT_EQ(cad::test::read_all(p), theirs);

    // Back on the changed file: Overwrite writes the tab's part, and the next saves ask nothing.
    open_document_file(state, p, false);
    edit();
    ASSERT_TRUE(save_part_file(other_part(4), p));
    save();
    expect_held(p);
    resolve_file_changed_prompt(state, FileChangedChoice::Overwrite);
    EXPECT_EQ(state.status_text, "Saved " + p.string());
    EXPECT_FALSE(state.file_changed_prompt);
    EXPECT_FALSE(active_document_is_dirty(state.active_session()));
    EXPECT_EQ(name_on_disk(p), "Tab");
    edit();
    save();
    EXPECT_EQ(state.status_text, "Saved " + p.string());
}

TEST_F(FileOnDisk, OpeningTheOpenFileAgainOffersToReloadItOnceItChanged) {
    const fs::path p = opened_part("Tab");
    open_or_activate_files(state, p, false);
    EXPECT_EQ(state.status_text, "Switched to " + p.string());
    EXPECT_FALSE(state.file_changed_prompt) << "unchanged: nothing to ask";

    ASSERT_TRUE(save_part_file(other_part(53), p));
    open_or_activate_files(state, p, false);
    EXPECT_EQ(state.status_text, "Switched to " + p.string());
    ASSERT_TRUE(state.file_changed_prompt);
    EXPECT_EQ(state.file_changed_prompt->purpose, FileChangedPrompt::Purpose::Reload);
    resolve_file_changed_prompt(state, FileChangedChoice::Keep);
    EXPECT_EQ(state.status_text, "Kept this tab's version of " + p.string());
    EXPECT_EQ(state.active_session().part.meta.name, "Tab");

    open_or_activate_files(state, p, false);
    ASSERT_TRUE(state.file_changed_prompt) << "asked again";
    resolve_file_changed_prompt(state, FileChangedChoice::Reload);
    EXPECT_EQ(state.status_text, "Reloaded " + p.string());
    EXPECT_EQ(state.active_session().part.meta.name, "Other");
    EXPECT_EQ(state.active_session().part.features.size(), 53u);
    EXPECT_FALSE(active_document_is_dirty(state.active_session()));
    open_or_activate_files(state, p, false);
    EXPECT_FALSE(state.file_changed_prompt);
}

TEST_F(FileOnDisk, AssembliesAndDrawingsAreAskedAboutAlike) {
    // An assembly tab whose file another program gave another component.
    const fs::path asm_path = dir.path() / "docs" / "gearbox.cadasm";
    AssemblyDoc gearbox = new_assembly_document("Gearbox");
    ASSERT_TRUE(save_assembly_file(gearbox, asm_path));
    open_or_activate_files(state, asm_path, false);
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Assembly);
    record_undo_and_apply(state.active_session().assembly_history(), "add component", state.active_session().assembly(),
                          [](AssemblyDoc& a) { new_component_instance(a, "Shaft", RelativePath{"shaft.cadpart"}); });
    fs::last_write_time(asm_path, fs::last_write_time(asm_path) + std::chrono::seconds(5));
    save();
    EXPECT_EQ(state.status_text, "Saved " + asm_path.string()) << "only touched";
    new_component_instance(gearbox, "Cover", RelativePath{"cover.cadpart"});
    ASSERT_TRUE(save_assembly_file(gearbox, asm_path));
    record_undo_and_apply(state.active_session().assembly_history(), "add component", state.active_session().assembly(),
                          [](AssemblyDoc& a) { new_component_instance(a, "Gear", RelativePath{"gear.cadpart"}); });
    save();
    EXPECT_EQ(state.status_text, "Not saved: " + asm_path.string() + " was changed by another program");
    EXPECT_EQ(load_assembly_file(asm_path)->components.size(), 1u);
    ASSERT_TRUE(state.file_changed_prompt);
    EXPECT_EQ(state.file_changed_prompt->kind, DocumentKind::Assembly);
    state.file_changed_prompt.reset();

    // A drawing tab whose file another program wrote another title into.
    const fs::path drawing_path = dir.path() / "docs" / "bracket.caddraw";
    DrawingDocument drawing = new_drawing_document();
    ASSERT_TRUE(save_drawing_file(drawing, drawing_path));
    open_or_activate_files(state, drawing_path, false);
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Drawing);
    drawing.sheets[0].title_block.part = "Theirs";
    ASSERT_TRUE(save_drawing_file(drawing, drawing_path));
    const DrawingDocument before = collect_drawing_sheets(drawing_mode_state(state.active_session()));
    drawing_mode_state(state.active_session()).working.title_block.part = "Mine";
    record_sheets_undo(drawing_mode_state(state.active_session()), before);
    save();
    EXPECT_EQ(state.status_text, "Not saved: " + drawing_path.string() + " was changed by another program");
    ASSERT_TRUE(state.file_changed_prompt);
    EXPECT_EQ(state.file_changed_prompt->kind, DocumentKind::Drawing);
    resolve_file_changed_prompt(state, FileChangedChoice::Overwrite);
    EXPECT_EQ(state.status_text, "Saved drawing " + drawing_path.string());
    EXPECT_EQ(load_drawing_file(drawing_path)->sheets[0].title_block.part, "Mine");
}

TEST_F(FileOnDisk, ACloseWhoseSaveIsHeldBackIsCalledOff) {
    const fs::path p = opened_part("Tab");
    edit();
    ASSERT_TRUE(save_part_file(other_part(3), p));
    EXPECT_FALSE(can_close_window(state));
    ASSERT_TRUE(state.close_prompt_open);
    EXPECT_FALSE(resolve_close_prompt(state, CloseChoice::Save)) << "the window stays";
    EXPECT_FALSE(state.close_prompt_open);
    EXPECT_FALSE(state.close_confirmed);
    expect_held(p);
    EXPECT_EQ(name_on_disk(p), "Other");
}

// Save As in a second tab onto the file the first tab holds: refused and nothing written,
// whether the file is still there or was moved away by another program (the first tab would
// write it again on its next save). The first tab then saves quietly.
TEST_F(FileOnDisk, SaveAsOntoAFileAnotherTabHoldsIsRefused) {
    for (const bool moved_away : {false, true}) {
        SCOPED_TRACE(moved_away ? "moved away" : "still there");
        const fs::path p = opened_part(moved_away ? "Moved" : "Kept");
        const std::size_t holder = state.active_tab;
        if (moved_away) fs::rename(p, dir.path() / "docs" / "elsewhere.cadpart");
        cmd_new_part(state);
        ASSERT_NE(state.active_tab, holder);
        edit();
        const std::string refused = p.filename().string() + " is open in the " + p.stem().string() +
                                    " tab: close that tab first, or save under another name";
        auto saved = write_document_to_path(state, p);
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().text, refused);
        dialogs->results = {platform::DialogChoice(p)};
        execute_app_command(state, AppCommand(CommandKind::SaveAs));
        EXPECT_EQ(state.status_text, "Save failed: " + refused);
        EXPECT_FALSE(state.active_session().file_path) << "the new part stays untitled";
        EXPECT_TRUE(active_document_is_dirty(state.active_session()));
        EXPECT_EQ(fs::exists(p), !moved_away) << "nothing written there";

        ASSERT_TRUE(switch_to_tab(state, holder));
        edit();
        save();
        EXPECT_EQ(state.status_text, "Saved " + p.string());
        EXPECT_FALSE(state.file_changed_prompt);
    }
}

// Two tabs on one file by the lower-level open (as a tab that showed its drawing and a tab that
// opened its part may come to): the second's save does not tell of "another program" when the
// program's own other tab wrote the file, and its prompt and its Cancel name that tab.
TEST_F(FileOnDisk, AFileAnotherTabWroteIsNotBlamedOnAnotherProgram) {
    const fs::path p = opened_part("Shared");
    const std::size_t first = state.active_tab;
    cmd_new_part(state);
    open_document_file(state, p, false);
    ASSERT_EQ(state.active_session().file_path, p);
    record_undo_and_apply(state.active_session().part_history(), "other", state.active_session().part,
                          [](Document& d) { d = other_part(2); });
    save();
    ASSERT_EQ(state.status_text, "Saved " + p.string());

    ASSERT_TRUE(switch_to_tab(state, first));
    edit();
    save();
    EXPECT_EQ(state.status_text,
              "Not saved: " + p.string() + " was saved from the Shared tab after this tab read or wrote it");
    ASSERT_TRUE(state.file_changed_prompt);
    EXPECT_EQ(state.file_changed_prompt->saved_from_tab, "Shared");
    resolve_file_changed_prompt(state, FileChangedChoice::Cancel);
    EXPECT_EQ(state.status_text, "Not saved: " + p.string() + " keeps the Shared tab's version");

    // Another program's version after that is told as such again.
    ASSERT_TRUE(save_part_file(other_part(3), p));
    save();
    expect_held(p);
    EXPECT_FALSE(state.file_changed_prompt->saved_from_tab);
}

// The question a save asks just before its rename, made when the save begins: over the tab's own
// file, whether another document came there since the tab read or wrote it; over a file the tab
// never knew (a Save As), whether the file is still as the save found it, there or not, so that
// a second writer onto the same new name in the meantime holds this save.
TEST_F(FileOnDisk, TheQuestionBeforeTheRenameFollowsWhatTheTabKnows) {
    const fs::path own = opened_part("Own");
    const fs::path absent = dir.path() / "docs" / "new.cadpart";
    const fs::path present = dir.path() / "docs" / "present.cadpart";
    ASSERT_TRUE(save_part_file(other_part(1), present));
    struct Case {
        const char* what;
        fs::path target;
        std::function<void()> meanwhile;
        bool replaces;
    };
    const Case cases[] = {
        {"own file untouched", own, [] {}, true},
        {"own file touched", own, [&] { fs::last_write_time(own, fs::last_write_time(own) + std::chrono::seconds(5)); },
         true},
        {"own file replaced by another part", own, [&] { ASSERT_TRUE(save_part_file(other_part(2), own)); }, false},
        {"new name still free", absent, [] {}, true},
        {"new name taken meanwhile", absent, [&] { ASSERT_TRUE(save_part_file(other_part(3), absent)); }, false},
        {"existing name left alone", present, [] {}, true},
        {"existing name written meanwhile", present, [&] { ASSERT_TRUE(save_part_file(other_part(4), present)); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(save_part_file(state.active_session().part, own));  // the tab's file as the tab knows it
        remember_part_file(state.active_session(), own, disk_stamp(own), state.active_session().part, KnownBy::Writing);
        std::error_code ec;
        fs::remove(absent, ec);
        const std::function<bool()> may_replace = replace_check(state.active_session(), DocumentKind::Part, c.target);
        c.meanwhile();
        EXPECT_EQ(may_replace(), c.replaces);
    }
}

}  // namespace
}  // namespace cad::ui
