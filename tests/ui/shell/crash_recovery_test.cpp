// Crash recovery: which backups are offered at start-up (untitled ones, those beside documents
// unless older than the document, those the index knows beyond the recent files) and in what
// order; recovering into the right tab (a pristine one, the clean tab
// of the document, a new untitled tab when the document's tab was edited since, so neither
// version is lost); a failed recovery that changes no tab; Recover All stopping at a failure;
// Discard; an untitled assembly backup recovered as an assembly; an assembly recovered after its
// part changed solves its mates on the part as it is now; and the window's texts and buttons.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>

#include "app_fixture.h"
#include "assembly/mate_entities.h"
#include "document/undo.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "platform/user_files.h"
#include "support/assembly_on_disk.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/edit_in_context.h"
#include "ui/kit/test_context.h"
#include "ui/shell/core/autosave.h"
#include "ui/shell/crash_recovery.h"
#include "ui/state/document_tabs.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A part file whose parameter w holds `value`.
fs::path write_part(const cad::test::TempDir& dir, const std::string& name, const std::string& value) {
    Document doc = new_part_document("Part1");
    doc.globals["w"] = value;
    auto text = serialize_part_file(doc);
    EXPECT_TRUE(text);
    return dir.write(name, text.value_or(""));
}

void set_age(const fs::path& p, std::chrono::seconds age) {
    fs::last_write_time(p, fs::file_time_type::clock::now() - age);
}

TEST(RecoveryTexts, MoreBackupsCounted) {
    EXPECT_EQ(more_backups_text(1), "1 more backup found after this one.");
    EXPECT_EQ(more_backups_text(2), "2 more backups found after this one.");
}

class Recovery : public cad::test::TempDirTest {
protected:
    AppState state = ui::test::test_app_state(dir);
    fs::path autosave() const { return state.autosave_dir; }
};

TEST_F(Recovery, CandidatesAtStartUp) {
    const fs::path older_doc = write_part(dir, "w/old.cadpart", "1");
    const fs::path older_backup = write_part(dir, "w/old.cadpart.autosave", "2");
    set_age(older_backup, 60s);  // saved after the backup was written
    const fs::path newer_doc = write_part(dir, "w/new.cadpart", "1");
    const fs::path newer_backup = write_part(dir, "w/new.cadpart.autosave", "2");
    set_age(newer_doc, 30s);
    const fs::path orphan_backup = write_part(dir, "w/gone.cadpart.autosave", "2");  // its document was deleted
    set_age(orphan_backup, 20s);
    const fs::path untitled = write_part(dir, "appdata/cad/autosave/unsaved-5.cadpart", "3");
    set_age(untitled, 10s);
    const auto found = recovery_candidates(autosave(), {older_doc, newer_doc, dir / "w/gone.cadpart", newer_doc});
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], (RecoveryCandidate{newer_backup, newer_doc})) << "newest first, once";
    EXPECT_EQ(found[1], (RecoveryCandidate{untitled, std::nullopt}));
    EXPECT_EQ(found[2], (RecoveryCandidate{orphan_backup, dir / "w/gone.cadpart"}));
}

TEST_F(Recovery, BackupsThisProgramWroteAreOfferedBeyondTheRecentFiles) {
    // Eleven saved parts edited and backed up; the recent list would hold only the last ten.
    std::vector<fs::path> documents;
    for (int i = 0; i < 11; ++i) {
        documents.push_back(write_part(dir, "w/p" + std::to_string(i) + ".cadpart", "0"));
        if (i > 0) push_session_tab(state, new_part_document("Part1"), EditorMode::Part, std::nullopt, std::nullopt);
        state.active_session().file_path = documents.back();
        ui::test::edit_part(state);
    }
    ASSERT_TRUE(autosave_now(state));
    const std::vector<fs::path> last_ten(documents.begin() + 1, documents.end());
    const auto found = recovery_candidates(autosave(), last_ten);
    ASSERT_EQ(found.size(), 11u);
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const RecoveryCandidate& c) {
        return c.document_path == documents[0] && c.autosave_path == autosave_path_for(documents[0]);
    }));
    // An index entry whose backup is gone offers nothing.
    fs::remove(autosave_path_for(documents[0]));
    EXPECT_EQ(recovery_candidates(autosave(), {}).size(), 10u);
}

TEST_F(Recovery, UntitledBackupIntoThePristineTabStaysItsBackup) {
    const fs::path backup = write_part(dir, "appdata/cad/autosave/unsaved-9.cadpart", "42");
    queue_recovery_candidates(state.recovery_candidate(), state.recovery_queue(), state.autosave_dir, {});
    ASSERT_TRUE(state.recovery_candidate());
    answer_recovery(state, RecoveryAnswer::Recover);
    EXPECT_EQ(state.status_text, "Recovered from " + backup.string());
    EXPECT_EQ(tab_count(state), 1u) << "the pristine tab is used";
    EXPECT_EQ(state.active_session().part.globals["w"], "42");
    EXPECT_FALSE(state.active_session().file_path);
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session())) << "a restored document counts as unsaved";
    EXPECT_FALSE(state.recovery_candidate());
    ASSERT_TRUE(fs::exists(backup)) << "the file stays as the document's backup";
    ui::test::edit_part(state, "43");
    auto written = autosave_now(state);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, std::vector<fs::path>{backup}) << "later backups go to the same file";
}

TEST_F(Recovery, IntoTheDocumentsTabWhenCleanAndIntoANewTabWhenEditedSince) {
    const fs::path doc = write_part(dir, "w/bracket.cadpart", "1");
    const fs::path backup = write_part(dir, "w/bracket.cadpart.autosave", "2");
    const RecoveryCandidate candidate{backup, doc};

    // The document is open, clean, in a background tab: recovered there.
    state.active_session().file_path = doc;
    push_session_tab(state, new_part_document("Part2"), EditorMode::Part, std::nullopt, std::nullopt);
    ui::test::edit_part(state);
    ASSERT_TRUE(recover_backup(state, candidate));
    EXPECT_EQ(state.active_tab, 0u);
    EXPECT_EQ(tab_count(state), 2u);
    EXPECT_EQ(state.active_session().file_path, doc);
    EXPECT_EQ(state.active_session().part.globals["w"], "2");

    // Edited since in its tab: a new untitled tab, with a copy of the backup of its own.
    ui::test::edit_part(state, "edited here");
    const auto before = list_unsaved_autosaves(autosave()).size();
    ASSERT_TRUE(recover_backup(state, candidate));
    EXPECT_EQ(tab_count(state), 3u);
    EXPECT_EQ(state.active_tab, 2u);
    EXPECT_FALSE(state.active_session().file_path);
    EXPECT_EQ(state.active_session().part.globals["w"], "2");
    ASSERT_TRUE(state.active_session().restored_from_backup);
    EXPECT_TRUE(
        same_path_lexically(state.active_session().restored_from_backup->backup_path.parent_path(), autosave()));
    EXPECT_EQ(list_unsaved_autosaves(autosave()).size(), before + 1);
    EXPECT_EQ(state.tabs[0]->part.globals["w"], "edited here") << "the edited document is kept";
    EXPECT_EQ(state.tabs[0]->file_path, doc);
}

TEST_F(Recovery, FailureChangesNoTabAndRecoverAllStopsThere) {
    const fs::path first = write_part(dir, "appdata/cad/autosave/unsaved-3.cadpart", "3");
    const fs::path broken = dir.write("appdata/cad/autosave/unsaved-2.cadpart", "{ not a part");
    const fs::path third = write_part(dir, "appdata/cad/autosave/unsaved-1.cadpart", "1");
    set_age(first, 1s);
    set_age(broken, 2s);
    set_age(third, 3s);
    ui::test::edit_part(state);  // the live tab is not pristine: each recovery opens a tab
    queue_recovery_candidates(state.recovery_candidate(), state.recovery_queue(), state.autosave_dir, {});
    ASSERT_EQ(state.recovery_queue().size(), 2u);

    answer_recovery(state, RecoveryAnswer::RecoverAll);
    EXPECT_EQ(tab_count(state), 2u) << "the first is recovered, the failing one adds no tab";
    ASSERT_TRUE(state.recovery_candidate());
    EXPECT_EQ(state.recovery_candidate()->autosave_path, broken);
    EXPECT_TRUE(state.status_text.starts_with("Recovery failed: ")) << state.status_text;
    EXPECT_EQ(state.recovery_queue().size(), 1u) << "the third was not attempted";

    answer_recovery(state, RecoveryAnswer::Discard);
    EXPECT_FALSE(fs::exists(broken));
    EXPECT_EQ(state.status_text, "Discarded " + broken.string());
    ASSERT_TRUE(state.recovery_candidate());
    EXPECT_EQ(state.recovery_candidate()->autosave_path, third);
}

TEST_F(Recovery, AnUntitledAssemblyBackupComesBackAsAnAssemblyAndKeepsItsFile) {
    AssemblyDoc lost = new_assembly_document("Assembly4");
    new_component_instance(lost, "Housing", RelativePath{"housing.cadpart"});
    const fs::path backup = dir.write("appdata/cad/autosave/unsaved-12.cadasm", *serialize_assembly_file(lost));
    const fs::path broken = dir.write("appdata/cad/autosave/unsaved-13.cadasm", "{ not an assembly");

    ui::test::edit_part(state);  // the live tab holds work: the assembly gets a tab of its own
    EXPECT_FALSE(recover_backup(state, RecoveryCandidate{broken, std::nullopt}));
    EXPECT_TRUE(state.status_text.starts_with("Recovery failed: ")) << state.status_text;
    EXPECT_EQ(tab_count(state), 1u);

    ASSERT_TRUE(recover_backup(state, RecoveryCandidate{backup, std::nullopt})) << state.status_text;
    EXPECT_EQ(tab_count(state), 2u);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Assembly);
    EXPECT_EQ(state.active_session().assembly(), *load_assembly_file(backup));
    EXPECT_TRUE(state.active_session().part.features.empty());
    EXPECT_FALSE(state.active_session().file_path);
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session())) << "a restored assembly counts as unsaved";
    ASSERT_TRUE(fs::exists(backup));

    record_undo_and_apply(state.active_session().assembly_history(), "add component", state.active_session().assembly(),
                          [](AssemblyDoc& a) { new_component_instance(a, "Cover", RelativePath{"cover.cadpart"}); });
    auto written = autosave_now(state);
    ASSERT_TRUE(written);
    EXPECT_NE(std::ranges::find(*written, backup), written->end()) << "later backups go to the same file";
    EXPECT_EQ(load_assembly_file(backup)->components.size(), 2u);
}

// The program crashed with a mated assembly unsaved; its part was changed before the restart. The
// recovered assembly is rebuilt from the part as it is now and its mates solved on it: the mate
// on the face that moved is named at once, not left looking sound with no solve at all.
class RecoveredAssembly : public cad::test::AssemblyOnDisk {};

TEST_F(RecoveredAssembly, IsRebuiltFromItsPartsAndItsMatesSolved) {
    write_part("block.cadpart", block_part(10));
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId base = add(assembly, "Base", "block.cadpart");
    const ComponentId lid = add(assembly, "Lid", "block.cadpart", {0, 0, 10});
    show(assembly);
    const MateDef mate = coincident_planes("Coincident1", base, 10, 1, lid, 0, -1);
    ASSERT_FALSE(mate.a.second.signature.empty() || mate.b.second.signature.empty());
    assembly.mates.push_back(mate);
    const fs::path file = dir / "top.cadasm";
    ASSERT_TRUE(save_assembly_file(new_assembly_document("Top"), file));
    const fs::path backup = dir.write(autosave_path_for(file).filename().string(), *serialize_assembly_file(assembly));
    write_part("block.cadpart", block_part(30));  // the top face rises from 10 to 30

    state = make_state();  // the program started again
    ASSERT_TRUE(recover_backup(state, RecoveryCandidate{backup, file})) << state.status_text;
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Assembly);
    EXPECT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 1u) << "the part is loaded";
    ASSERT_TRUE(assembly_tab_state(state.active_session()).mate_solve_report) << "the mates are solved";
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_solve_report->unresolved_names,
              std::vector<std::string>{"Coincident1"});
    EXPECT_EQ(state.status_text, "Recovered from " + backup.string());
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session())) << "a restored assembly counts as unsaved";
}

// The backup beside an opened assembly is recovered while one of its parts is edited in context:
// the edit ends with the document it belonged to, and the tab shows the recovered assembly.
TEST_F(RecoveredAssembly, EndsAPartEditInContext) {
    write_part("block.cadpart", block_part(10));
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId base = add(assembly, "Base", "block.cadpart");
    const fs::path file = dir / "top.cadasm";
    ASSERT_TRUE(save_assembly_file(assembly, file));
    AssemblyDoc lost = assembly;
    add(lost, "Lid", "block.cadpart", {0, 0, 10});
    const fs::path backup = dir.write(autosave_path_for(file).filename().string(), *serialize_assembly_file(lost));
    show(assembly);
    const ComponentId selected[] = {base};
    open_part_in_context(state, selected);
    ASSERT_TRUE(assembly_tab_state(state.active_session()).in_context_edit) << state.status_text;

    ASSERT_TRUE(recover_backup(state, RecoveryCandidate{backup, file})) << state.status_text;
    EXPECT_FALSE(assembly_tab_state(state.active_session()).in_context_edit);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Assembly);
    EXPECT_EQ(state.active_session().assembly().components.size(), 2u);
    EXPECT_TRUE(state.active_session().part.features.empty()) << "the edited part went with the edit";
}

TEST_F(Recovery, WindowOffersOneBackupAtATimeAndClosingSkipsIt) {
    const fs::path a = write_part(dir, "appdata/cad/autosave/unsaved-1.cadpart", "1");
    const fs::path b = write_part(dir, "appdata/cad/autosave/unsaved-2.cadpart", "2");
    set_age(a, 5s);
    TestUi ui;
    auto frame = [&] { ui.frame([&](UiContext& ctx) { crash_recovery_dialog(state, ctx); }); };

    frame();
    EXPECT_FALSE(ui.access().find_by_label("A backup of your work was found:")) << "no backups, no window";

    queue_recovery_candidates(state.recovery_candidate(), state.recovery_queue(), state.autosave_dir, {});
    frame();
    EXPECT_TRUE(ui.access().find_by_label("A backup of your work was found:"));
    EXPECT_TRUE(ui.access().find_by_label(b.string())) << "newest first";
    EXPECT_TRUE(ui.access().find_by_label("1 more backup found after this one."));
    EXPECT_TRUE(ui.access().find_by_label("Recover All"));

    // The window's close button, clicked where the toolkit draws it: the candidate is skipped.
    frame();  // the window has its size from the second frame on
    ImGuiWindow* window = ImGui::FindWindowByName("Crash Recovery");
    ASSERT_TRUE(window);
    const ImRect bar = window->TitleBarRect();
    const float size = ImGui::GetFontSize();
    const Pos2 close_box{bar.Max.x - ImGui::GetStyle().FramePadding.x - size * 0.5f,
                         bar.Min.y + bar.GetHeight() * 0.5f};
    ui.click(close_box, [&](UiContext& ctx) { crash_recovery_dialog(state, ctx); });
    ASSERT_TRUE(state.recovery_candidate());
    EXPECT_EQ(state.recovery_candidate()->autosave_path, a) << "the next one is offered";
    frame();
    EXPECT_TRUE(fs::exists(b));
    frame();
    EXPECT_TRUE(ui.access().find_by_label(a.string()));
    EXPECT_FALSE(ui.access().find_by_label("Recover All")) << "one backup left";
    EXPECT_FALSE(ui.access().find_by_label("1 more backup found after this one."));
    ASSERT_TRUE(ui.request_click("Recover"));
    frame();
    EXPECT_EQ(state.status_text, "Recovered from " + a.string());
    frame();
    EXPECT_FALSE(ui.access().find_by_label("A backup of your work was found:"));
}

}  // namespace
}  // namespace cad::ui
