// Autosave of the open tabs: where backups go (beside a saved part, under a stable untitled name
// in the autosave folder, back into the backup a document was restored from), that the forced
// pass answers only once its files are on disk and reports write failures, that a failed write
// of the tick reaches the status line, that the tick backs up due dirty tabs only and restarts
// clean background tabs, that a batch made stale by a discard writes nothing, that pruning spares
// the backups queued for recovery and those of open tabs, and that the temporaries of writes
// killed midway are swept at start-up and after each pass, whatever their target.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app_fixture.h"
#include "file_io/part_file.h"
#include "support/unsaved_backups.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/shell/autosave.h"
#include "ui/shell/core/autosave_bookkeeping.h"
#include "ui/state/document_tabs.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string loaded_parameter(const fs::path& backup) {
    auto doc = load_part_file(backup);
    EXPECT_TRUE(doc) << backup;
    return doc ? doc->globals["w"] : std::string();
}

class Autosave : public cad::test::TempDirTest {
protected:
    AppState state = ui::test::test_app_state(dir);
};

TEST_F(Autosave, ForcedPassWritesUntitledBackupsUnderOneNameAndAnswersWhenWritten) {
    EXPECT_EQ(autosave_now(state).error(), "the document has no unsaved changes to autosave");

    ui::test::edit_part(state, "10");
    auto first = autosave_now(state);
    ASSERT_TRUE(first) << first.error();
    ASSERT_EQ(first->size(), 1u);
    const fs::path backup = first->front();
    EXPECT_TRUE(same_path_lexically(backup.parent_path(), state.autosave_dir));
    EXPECT_TRUE(backup.filename().native().starts_with("unsaved-"));
    EXPECT_EQ(backup.extension(), ".cadpart");
    // Answered once written: the backup reads back as the edited part at once.
    EXPECT_EQ(loaded_parameter(backup), "10");

    ui::test::edit_part(state, "20");
    auto second = autosave_now(state);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first) << "the same untitled backup is written again";
    EXPECT_EQ(loaded_parameter(backup), "20");

    // Another autosave folder: a new name there.
    state.autosave_dir = dir / "elsewhere";
    auto third = autosave_now(state);
    ASSERT_TRUE(third);
    EXPECT_TRUE(same_path_lexically(third->front().parent_path(), dir / "elsewhere"));
}

TEST_F(Autosave, SavedPartsAreBackedUpBesideTheirFileAndIndexedForRecovery) {
    const fs::path part = dir.write("work/bracket.cadpart", "");
    state.active_session().file_path = part;
    ui::test::edit_part(state);
    auto written = autosave_now(state);
    ASSERT_TRUE(written) << written.error();
    ASSERT_EQ(*written, std::vector<fs::path>{dir / "work/bracket.cadpart.autosave"});
    EXPECT_EQ(loaded_parameter(written->front()), "10");
    EXPECT_EQ(state.active_session().autosave_paths.at(DocumentKind::Part), written->front());
    // Found without the recent-files list.
    const auto found = recovery_candidates(state.autosave_dir, {});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].autosave_path, written->front());
    EXPECT_EQ(found[0].document_path, part);
}

TEST_F(Autosave, RestoredDocumentKeepsWritingIntoItsBackupWithoutPruning) {
    const fs::path restored = dir.write("appdata/cad/autosave/unsaved-3.cadpart", "old");
    for (int id : {10, 11, 12, 13, 14, 15, 16})
        dir.write("appdata/cad/autosave/unsaved-" + std::to_string(id) + ".cadpart", "x");
    state.active_session().restored_from_backup = RestoredFromBackup{DocumentKind::Part, restored};
    auto written = autosave_now(state);  // unsaved through the restore alone
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(*written, std::vector<fs::path>{restored});
    EXPECT_NE(cad::test::read_all(restored), "old");
    EXPECT_EQ(list_unsaved_autosaves(state.autosave_dir).size(), 8u) << "a backup with no folder prunes nothing";
}

TEST_F(Autosave, WriteFailuresReachTheStatusLine) {
    state.active_session().file_path = dir / "gone" / "bracket.cadpart";  // its folder does not exist
    ui::test::edit_part(state);
    auto forced = autosave_now(state);
    ASSERT_FALSE(forced);
    EXPECT_TRUE(forced.error().starts_with("Autosave failed: ")) << forced.error();
    EXPECT_EQ(state.status_text, forced.error());

    // The tick's writer runs on its own; its failure shows on a later tick.
    state.status_text = "Ready";
    state.active_session().last_autosave -= state.autosave_interval;
    autosave_tick(state);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (state.status_text == "Ready" && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
        autosave_tick(state);
    }
    EXPECT_TRUE(state.status_text.starts_with("Autosave failed: ")) << state.status_text;
}

TEST_F(Autosave, TickBacksUpDueDirtyTabsAndRestartsCleanBackgroundTabs) {
    const auto long_ago = std::chrono::steady_clock::now() - 1h;
    push_session_tab(state, new_part_document("Part2"), EditorMode::Part, std::nullopt, std::nullopt);
    ASSERT_EQ(state.active_tab, 1u);
    state.tabs[0]->last_autosave = long_ago;
    state.active_session().last_autosave = long_ago;

    state.autosave_enabled = false;
    autosave_tick(state);
    EXPECT_EQ(state.tabs[0]->last_autosave, long_ago) << "nothing happens while autosave is off";

    state.autosave_enabled = true;
    autosave_tick(state);
    EXPECT_GT(state.tabs[0]->last_autosave, long_ago) << "a clean background tab waits a new interval";
    EXPECT_EQ(state.active_session().last_autosave, long_ago) << "the clean active tab keeps its run-out interval";

    ui::test::edit_part(state);
    autosave_tick(state);
    EXPECT_GT(state.active_session().last_autosave, long_ago) << "its first edit is backed up on the next frame";
    ASSERT_TRUE(state.active_session().autosave_paths.contains(DocumentKind::Part));
    // The tick does not wait for its writer; the backup arrives shortly after.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!fs::exists(state.active_session().autosave_paths[DocumentKind::Part]) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(fs::exists(state.active_session().autosave_paths[DocumentKind::Part]));

    // Not due again before the interval has passed.
    const auto after = state.active_session().last_autosave;
    ui::test::edit_part(state, "11");
    EXPECT_TRUE(autosave_candidates(state, false).empty());
    EXPECT_EQ(autosave_candidates(state, true), (std::vector<AutosaveCandidate>{{{DocumentKind::Part}, 1}}));
    autosave_tick(state);
    EXPECT_EQ(state.active_session().last_autosave, after);

    EXPECT_TRUE(autosave_due(120s, true, std::chrono::steady_clock::time_point{},
                             std::chrono::steady_clock::time_point{} + 120s))
        << "equal counts as due";
    EXPECT_FALSE(autosave_due(120s, true, {}, std::chrono::steady_clock::time_point{} + 119s));
    EXPECT_FALSE(autosave_due(0s, false, {}, std::chrono::steady_clock::time_point{} + 1h));
}

// A command that drew a sketch of its own for its feature and has not made the feature: its tab's
// backup holds the part as Cancel would leave it, live or parked behind another tab, as Save
// writes it; once the feature is in, the backup holds both.
TEST_F(Autosave, ABackupHoldsNoSketchOfACommandStillOpen) {
    ui::test::edit_part(state, "10");
    const std::uint64_t start = state.active_session().part_history().current_revision;
    const SketchId drawn = SketchId::new_id();
    record_undo_and_apply(state.active_session().part_history(), "add sketch", state.active_session().part,
                          [&](Document& d) { d.sketches[drawn].name = "Sketch1"; });
    part_live_tab(state.active_session().wings)
        .set_draft(FeatureDraft{
            .name = "Extrude1", .definition = ExtrudeBoss{.sketch = drawn, .distance = 10}, .origin_revision = start});
    const auto backed_up = [&](std::size_t tab) {
        auto written = autosave_now(state);
        EXPECT_TRUE(written) << written.error();
        auto part = load_part_file(state.tabs[tab]->autosave_paths.at(DocumentKind::Part));
        EXPECT_TRUE(part);
        return part ? std::move(*part) : Document{};
    };
    Document backup = backed_up(0);
    EXPECT_TRUE(backup.sketches.empty());
    EXPECT_EQ(backup.globals["w"], "10") << "what was committed before the command is kept";
    EXPECT_EQ(backup.meta.name, state.active_session().part.meta.name);

    push_session_tab(state, new_part_document("Part2"), EditorMode::Part, std::nullopt, std::nullopt);
    ASSERT_EQ(state.active_tab, 1u);
    EXPECT_TRUE(backed_up(0).sketches.empty()) << "parked, the command still holds its sketch back";

    ASSERT_TRUE(switch_to_tab(state, 0));
    part_live_tab(state.active_session().wings).close_draft();
    EXPECT_TRUE(backed_up(0).sketches.contains(drawn)) << "no command open: the part as it stands";
}

TEST_F(Autosave, BatchMadeBeforeADiscardWritesNothing) {
    auto guard = std::make_shared<AutosaveGuard>();
    guard->generation = 1;
    AutosaveJob job{dir / "autosave" / "unsaved-1.cadpart", "bytes", dir / "autosave", DocumentKind::Part, {}};
    for (int id : {2, 3, 4, 5, 6, 7, 8}) dir.write("autosave/unsaved-" + std::to_string(id) + ".cadpart", "x");
    DocumentSession session;
    session.autosave_guard = guard;
    discard_autosave_backup(session, {DocumentKind::Part});  // the tab closed without saving
    const WriterReport report = autosave_writer_thread_body({WriterItem{{job}, guard, 1}}, {}, dir / "autosave");
    EXPECT_TRUE(report.written.empty());
    EXPECT_FALSE(fs::exists(job.target));
    EXPECT_EQ(report.pruned, 0u) << "nothing written, nothing pruned";
    EXPECT_EQ(list_unsaved_autosaves(dir / "autosave").size(), 7u);
}

// ---- temporaries of killed writes

// Every file name in a folder, sorted.
std::vector<std::string> all_names(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A pass, and start-up, remove the temporaries of writes whose process died, whatever backup,
// keep list or index entry they were for, and the lock an instance was still taking when it died;
// a temporary whose lock is held (a live write, an instance taking its lock) stays, and so does
// every file that is not a temporary.
TEST_F(Autosave, TemporariesOfDeadWritersGoAtStartUpAndAfterEachPass) {
    const fs::path folder = state.autosave_dir;
    const fs::path index = autosave_index_dir(folder);
    const std::vector<std::string> dead = {
        ".instance-4343-00000000000000ab.keep.tmp4343-2-00000000deadbeef",
        ".unsaved-3.cadpart.tmp4343-0-00000000deadbeef",
        ".unsaved-4.cadasm.tmp4343-1",
        ".instance-4343-00000000000000ab.lock-new",
    };
    const std::vector<std::string> others = {"unsaved-3.cadpart", ".notes.tmpx", "instance-4343.keep.tmp",
                                             ".instance-4343.lock-new", ".instance-x-00000000000000ab.lock-new"};
    const std::vector<std::string> live = {".unsaved-9.cadpart.tmp4444-0-0000000000000001",
                                           ".instance-4444-00000000000000cd.lock-new"};
    const auto put = [&](const fs::path& path, const std::string& bytes) {
        return dir.write(path.lexically_relative(dir.path()).string(), bytes);
    };
    const auto plant = [&] {
        for (const std::string& name : dead) put(folder / name, std::string(1 << 20, 'z'));
        put(index / ".0123abcd.tmp4343-5", "half");
    };
    plant();
    for (const std::string& name : others) put(folder / name, "keep");
    std::vector<int> held;
    for (const std::string& name : live) {
        const fs::path path = put(folder / name, "");
        held.push_back(::open(path.c_str(), O_RDWR));
        ASSERT_GE(held.back(), 0);
        ASSERT_EQ(::flock(held.back(), LOCK_EX | LOCK_NB), 0);
    }

    std::vector<std::string> left = others;
    left.insert(left.end(), live.begin(), live.end());
    left.push_back(index.filename().string());
    std::sort(left.begin(), left.end());

    EXPECT_EQ(sweep_autosave_temporaries(folder), dead.size() + 1);
    EXPECT_EQ(all_names(folder), left);
    EXPECT_TRUE(all_names(index).empty());

    plant();
    ui::test::edit_part(state, "10");
    auto written = autosave_now(state);
    ASSERT_TRUE(written) << written.error();
    for (const std::string& name : dead) EXPECT_FALSE(fs::exists(folder / name)) << name;
    EXPECT_FALSE(fs::exists(index / ".0123abcd.tmp4343-5"));
    for (const std::string& name : live) EXPECT_TRUE(fs::exists(folder / name)) << name;
    for (const std::string& name : others) EXPECT_TRUE(fs::exists(folder / name)) << name;
    for (const int fd : held) ::close(fd);
}

// ---- pruning

using Pruning = cad::test::UnsavedBackupsTest;

TEST_F(Pruning, BackupsQueuedForRecoveryAndOfOpenTabsAreProtected) {
    AppState state = ui::test::test_app_state(dir);
    state.recovery_candidate() = RecoveryCandidate{folder / "unsaved-1.cadpart", std::nullopt};
    state.recovery_queue().push_back({folder / "unsaved-2.cadpart", std::nullopt});
    state.active_session().restored_from_backup = RestoredFromBackup{DocumentKind::Part, folder / "unsaved-3.cadpart"};
    push_session_tab(state, new_part_document("Part2"), EditorMode::Part, std::nullopt, std::nullopt);
    state.active_session().autosave_paths[DocumentKind::Part] = folder / "unsaved-4.cadpart";
    const auto protect = protected_backups(state);
    EXPECT_EQ(prune_unsaved_autosaves(folder, 0, protect), 3u);
    EXPECT_EQ(
        cad::test::unsaved_backup_names(folder),
        (std::vector<std::string>{"unsaved-4.cadpart", "unsaved-3.cadpart", "unsaved-2.cadpart", "unsaved-1.cadpart"}));

    // The other instances learn of them from this instance's published list, before any pass.
    (void)start_autosave_writer({}, protect, folder).get();
    std::string published;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".keep") published = cad::test::read_all(entry.path());
    EXPECT_EQ(published, "unsaved-3.cadpart\nunsaved-4.cadpart\nunsaved-1.cadpart\nunsaved-2.cadpart\n");
}

}  // namespace
}  // namespace cad::ui
