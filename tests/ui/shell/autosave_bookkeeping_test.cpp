// Backup bookkeeping after saves and discards: a save forgets the untitled backup of its kind and
// deletes its file unless the document was saved over that very file; a discard raises the
// generation, deletes the recorded backups of the kinds it is given and keeps the file the
// document was restored from (also under another spelling of its path); a save after a recovery
// deletes the backup it came from unless the save went to that file; deleting a backup that is
// gone is silent; the stamps of untitled backups never repeat and share the id counter.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "document/undo.h"
#include "platform/user_files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "ui/shell/core/autosave_bookkeeping.h"

namespace cad::ui {
namespace {

using cad::test::TempDir;
namespace fs = std::filesystem;

DocumentSession session_with_guard() {
    DocumentSession s;
    s.autosave_guard = std::make_shared<AutosaveGuard>();
    return s;
}

TEST(AutosaveBookkeeping, SaveForgetsTheUntitledBackupAndDeletesItUnlessSavedOverIt) {
    TempDir dir;
    const fs::path backup = dir.write("autosave/unsaved-7.cadpart", "old");
    const fs::path other = dir.write("autosave/unsaved-8.cadasm", "asm");

    DocumentSession s = session_with_guard();
    s.autosave_paths[DocumentKind::Part] = backup;
    s.autosave_paths[DocumentKind::Assembly] = other;
    forget_autosave_after_save(s, DocumentKind::Part, dir.write("bracket.cadpart", "saved"));
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_FALSE(s.autosave_paths.contains(DocumentKind::Part));
    EXPECT_TRUE(fs::exists(other)) << "another kind's backup is not touched";
    EXPECT_TRUE(s.autosave_paths.contains(DocumentKind::Assembly));

    // Saved As onto the backup file itself, named through a detour: the file is the document now.
    const fs::path kept = dir.write("autosave/unsaved-9.cadpart", "doc");
    s.autosave_paths[DocumentKind::Part] = kept;
    forget_autosave_after_save(s, DocumentKind::Part,
                               dir.path() / "autosave" / ".." / "autosave" / "unsaved-9.cadpart");
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_FALSE(s.autosave_paths.contains(DocumentKind::Part));

    // Nothing recorded for the kind: nothing happens, even to a file of the same name.
    forget_autosave_after_save(s, DocumentKind::Part, dir / "bracket.cadpart");
    EXPECT_TRUE(fs::exists(kept));
}

TEST(AutosaveBookkeeping, DiscardRaisesTheGenerationDeletesBackupsAndKeepsTheRestoreSource) {
    TempDir dir;
    const fs::path part = dir.write("autosave/unsaved-1.cadpart", "p");
    const fs::path assembly = dir.write("autosave/unsaved-2.cadasm", "a");
    const fs::path drawing = dir.write("autosave/unsaved-3.caddraw", "d");

    DocumentSession s = session_with_guard();
    s.autosave_paths = {
        {DocumentKind::Part, part}, {DocumentKind::Assembly, assembly}, {DocumentKind::Drawing, drawing}};
    // Restored from the assembly backup, recorded under a path with a detour.
    s.restored_from_backup =
        RestoredFromBackup{DocumentKind::Assembly, dir.path() / "autosave" / "." / "unsaved-2.cadasm"};

    discard_autosave_backup(s, {DocumentKind::Part, DocumentKind::Assembly});
    EXPECT_EQ(s.autosave_guard->generation.load(), 1u);
    EXPECT_FALSE(fs::exists(part));
    EXPECT_TRUE(fs::exists(assembly)) << "the file the document came from stays";
    EXPECT_TRUE(fs::exists(drawing)) << "a kind not named stays";
    EXPECT_EQ(s.autosave_paths.size(), 1u);
    EXPECT_TRUE(s.autosave_paths.contains(DocumentKind::Drawing));

    // A discard with nothing recorded still makes pending writes stale.
    discard_autosave_backup(s, {DocumentKind::Part});
    EXPECT_EQ(s.autosave_guard->generation.load(), 2u);
}

TEST(AutosaveBookkeeping, SaveAfterRecoveryDeletesTheBackupItCameFromUnlessSavedOverIt) {
    TempDir dir;
    struct Case {
        const char* what;
        bool save_over_backup;
        bool backup_remains;
    };
    for (const Case c : {Case{"saved elsewhere", false, false}, Case{"saved over the backup", true, true}}) {
        SCOPED_TRACE(c.what);
        const fs::path backup = dir.write("autosave/unsaved-5.cadpart", "b");
        DocumentSession s = session_with_guard();
        s.part_history().current_revision = 4;
        s.restored_from_backup = RestoredFromBackup{DocumentKind::Part, backup};
        s.file_path = c.save_over_backup ? backup : dir.write("bracket.cadpart", "saved");
        s.last_autosave = {};
        remove_recovered_autosave(s);
        EXPECT_EQ(fs::exists(backup), c.backup_remains);
        EXPECT_FALSE(s.restored_from_backup);
        EXPECT_EQ(s.part_saved_revision, 4u);
        EXPECT_GT(s.last_autosave, std::chrono::steady_clock::time_point{}) << "the timer restarts";
    }

    // A drawing-mode save leaves a part recovery alone.
    DocumentSession s = session_with_guard();
    const fs::path backup = dir.write("autosave/unsaved-6.cadpart", "b");
    s.editor_mode = EditorMode::Drawing;
    s.file_path = dir / "bracket.cadpart";
    s.restored_from_backup = RestoredFromBackup{DocumentKind::Part, backup};
    remove_recovered_autosave(s);
    EXPECT_TRUE(s.restored_from_backup);
    EXPECT_TRUE(fs::exists(backup));
}

TEST(AutosaveBookkeeping, DeletingBackupsLogsRemovalsAndIsSilentWhenGone) {
    TempDir dir;
    cad::test::LogCapture log("ui::app_state");
    delete_document_autosave(dir.write("bracket.cadpart.autosave", "b").replace_extension(""));
    EXPECT_FALSE(fs::exists(dir / "bracket.cadpart.autosave"));
    delete_autosave_backup(dir / "missing.cadpart.autosave");
    delete_autosave_backup(dir / "no-folder" / "missing.cadpart.autosave");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.lines()[0].starts_with("deleted autosave backup path="));

    // A folder in the backup's place cannot be removed as a file: that is worth a warning.
    fs::create_directories(dir / "busy.autosave" / "inner");
    delete_autosave_backup(dir / "busy.autosave");
    EXPECT_EQ(log.starting_with("failed to delete autosave backup").size(), 1u);
}

TEST(AutosaveBookkeeping, StampsIncreaseStrictlyAndFollowTheClock) {
    const auto now = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    const std::uint64_t a = next_autosave_id();
    const std::uint64_t b = next_autosave_id();
    const std::uint64_t c = next_autosave_id();
    EXPECT_GE(a, now);
    EXPECT_LT(a, now + 60'000);
    EXPECT_GT(b, a);
    EXPECT_GT(c, b) << "one counter for both names";
    // Many stamps within one millisecond still differ by one each.
    std::uint64_t last = next_autosave_id();
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t next = next_autosave_id();
        ASSERT_GE(next, last + 1);
        last = next;
    }
}

}  // namespace
}  // namespace cad::ui
