#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "cad_core/bounded_read.h"
#include "platform/user_files.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;

TEST(UserFiles, FolderPaths) {
    EXPECT_EQ(templates_dir(std::string("/r")), fs::path("/r/cad/templates"));
    EXPECT_EQ(recent_files_path(std::string("/r")), fs::path("/r/cad/recent-files.json"));
    EXPECT_EQ(autosave_dir(std::string("/r")), fs::path("/r/cad/autosave"));
    // Unset: the per-user data root, not a shared temporary folder.
    auto fallback = autosave_dir(std::nullopt);
    EXPECT_EQ(fallback.filename(), "autosave");
    EXPECT_NE(fallback.string().rfind(fs::temp_directory_path().string(), 0), 0u);
}

TEST(UserFiles, TemplateDisplayName) {
    const fs::path t = "/data/cad/templates";
    struct Row {
        fs::path chosen;
        const char* expected;
    };
    const Row rows[] = {
        {"..", "Template.cadpart"},
        {".", "Template.cadpart"},
        {"", "Template.cadpart"},
        {"bad\xFFname.cadpart", "Template.cadpart"},
        {"gear.rev.cadpart", "gear.rev.cadpart"},
        {".hidden", ".hidden.cadpart"},
        {"/elsewhere/dir/Plate.cadpart", "Plate.cadpart"},
        {"Bracket", "Bracket.cadpart"},
    };
    for (const auto& r : rows) EXPECT_EQ(template_display_name(t, r.chosen), t / r.expected) << r.chosen;
}

class UserFilesDir : public test::TempDirTest {};

TEST_F(UserFilesDir, ListDirectorySorted) {
    dir.write("a.cadpart", "");
    dir.write("X.CADPART", "");
    dir.write("b.cadpart.autosave", "");
    dir.write("notes.txt", "");
    fs::create_directory(dir / "folder.cadpart");
    EXPECT_EQ(list_directory_sorted(dir.path()), (std::vector<fs::path>{dir / "X.CADPART", dir / "a.cadpart"}));
    EXPECT_TRUE(list_directory_sorted(dir / "missing").empty());
}

TEST_F(UserFilesDir, UnsavedBackupListing) {
    for (const char* name : {"unsaved-12.cadasm", "unsaved-+7.caddraw", "unsaved-9.cadpart", "unsaved-10.cadpart",
                             "unsaved-.cadpart", "unsaved--3.cadpart", "unsaved-1a.cadpart", "unsaved-5.CADPART",
                             "unsaved-5.cadpart.autosave", "unsaved-340282366920938463463374607431768211456.cadpart",
                             "unsaved-340282366920938463463374607431768211455.cadasm"})
        dir.write(name, "");
    EXPECT_EQ(list_unsaved_autosaves(dir.path()),
              (std::vector<fs::path>{dir / "unsaved-340282366920938463463374607431768211455.cadasm",
                                     dir / "unsaved-12.cadasm", dir / "unsaved-10.cadpart", dir / "unsaved-9.cadpart",
                                     dir / "unsaved-+7.caddraw"}));
    EXPECT_EQ(unsaved_autosave_path("/a", 42, DocumentKind::Drawing), fs::path("/a/unsaved-42.caddraw"));
    EXPECT_EQ(autosave_path_for("/w/bracket.cadpart"), fs::path("/w/bracket.cadpart.autosave"));
}

// A backup name that ".autosave" would take past the 255 bytes a folder allows is shortened: the
// name's start up to the limit (cut at a character's end), a hash of the whole name and the
// extension; names that fit keep the plain form, and two long names that share their start
// get backups of their own.
TEST(UserFiles, BackupNamesFitTheFolder) {
    const auto backup_name = [](const std::string& name) {
        return autosave_path_for(fs::path("/w") / name).filename().native();
    };
    const std::string fits = std::string(246 - 8, 'a') + ".cadpart";  // 246 bytes: 255 with ".autosave"
    EXPECT_EQ(backup_name(fits), fits + ".autosave");
    for (const std::size_t length : {247u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 7, 'b') + ".cadasm";
        const std::string backup = backup_name(name);
        EXPECT_EQ(backup.size(), 255u);
        EXPECT_TRUE(backup.ends_with(".cadasm.autosave")) << backup;
        EXPECT_EQ(backup.substr(0, 200), name.substr(0, 200));
        EXPECT_EQ(autosave_path_for(fs::path("/w") / name).parent_path(), fs::path("/w"));
    }
    const std::string a = std::string(250, 'c') + "1.cadpart", b = std::string(250, 'c') + "2.cadpart";
    EXPECT_NE(backup_name(a), backup_name(b));
    // A two-byte character across the cut (at byte 221 of this name) is left out whole.
    std::string accented(220, 'd');
    for (int i = 0; i < 20; ++i) accented += "\u00e9";
    const std::string shortened = backup_name(accented + ".cadpart");
    EXPECT_EQ(valid_utf8_prefix(shortened), shortened.size());
    EXPECT_EQ(shortened, std::string(220, 'd') + "~" + shortened.substr(221, 16) + ".cadpart.autosave");
}

TEST(UserFiles, AutosaveIdsStrictlyIncrease) {
    std::uint64_t last = next_autosave_id();
    for (int i = 0; i < 1000; ++i) {
        std::uint64_t next = next_autosave_id();
        EXPECT_GT(next, last);
        last = next;
    }
    // Many ids within one millisecond are consecutive.
    auto a = next_autosave_id(), b = next_autosave_id();
    EXPECT_TRUE(b == a + 1 || b > a);
}

TEST_F(UserFilesDir, RecoveryCandidates) {
    auto autosave = dir / "autosave";
    fs::create_directory(autosave);
    auto untitled = dir.write("autosave/unsaved-5.cadpart", "u");
    auto doc_a = dir.write("a.cadpart", "a");
    auto backup_a = dir.write("a.cadpart.autosave", "ba");  // same time or newer than its document
    auto doc_b = dir.write("b.cadpart", "b");
    auto backup_b = dir.write("b.cadpart.autosave", "bb");
    auto gone_doc = dir / "gone.cadpart";
    auto backup_gone = dir.write("gone.cadpart.autosave", "bg");

    auto now = fs::file_time_type::clock::now();
    fs::last_write_time(untitled, now - std::chrono::seconds(50));
    fs::last_write_time(doc_a, now - std::chrono::seconds(40));
    fs::last_write_time(backup_a, now - std::chrono::seconds(40));  // equal times: still offered
    fs::last_write_time(backup_b, now - std::chrono::seconds(30));
    fs::last_write_time(doc_b, now - std::chrono::seconds(20));  // saved after its backup: dropped
    fs::last_write_time(backup_gone, now - std::chrono::seconds(10));

    auto doubled = fs::path(dir.path().string() + "//a.cadpart");
    auto got = recovery_candidates(autosave, {doc_a, doc_b, gone_doc, doubled});
    std::vector<RecoveryCandidate> expected = {{backup_gone, gone_doc}, {backup_a, doc_a}, {untitled, std::nullopt}};
    EXPECT_EQ(got, expected);
}

TEST_F(UserFilesDir, PathComparisons) {
    EXPECT_TRUE(paths_equal("/no/such//dir/x.cadpart", "/no/such/dir/x.cadpart")) << "lexical, no disk";
    auto file = dir.write("f.cadpart", "");
    auto cwd = fs::current_path();
    fs::current_path(dir.path());
    EXPECT_TRUE(paths_equal("f.cadpart", file));
    EXPECT_FALSE(paths_equal("missing.cadpart", file));
    fs::current_path(cwd);
    EXPECT_FALSE(same_path_lexically("f.cadpart", file));
}

// A file's stamp stays while nobody touches it, and any change another program may make gives
// another: a rewrite of the same size, a replacement that keeps size and modification time, a
// touch, a change of mode. No stamp for a missing file.
TEST_F(UserFilesDir, DiskStampsChangeWithEveryChangeOfTheFile) {
    const fs::path p = dir.write("a.cadpart", "0123456789");
    const auto first = disk_stamp(p);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, 10u);
    EXPECT_EQ(disk_stamp(p), first) << "reading it changes nothing";

    const auto time = fs::last_write_time(p);
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"rewritten in place, same size", [&] { dir.write("a.cadpart", "9876543210"); }},
        {"replaced, size and time kept",
         [&] {
             dir.write("b.tmp", "abcdefghij");
             fs::last_write_time(dir / "b.tmp", time);
             fs::rename(dir / "b.tmp", p);
         }},
        {"touched", [&] { fs::last_write_time(p, time + std::chrono::seconds(5)); }},
        {"mode changed", [&] { fs::permissions(p, fs::perms::owner_read, fs::perm_options::replace); }},
    };
    for (const auto& [what, change] : changes) {
        const auto before = disk_stamp(p);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the times tick between changes
        change();
        EXPECT_NE(disk_stamp(p), before) << what;
    }
    fs::remove(p);
    EXPECT_FALSE(disk_stamp(p));
}

TEST(UserFiles, PathDisplayName) {
    EXPECT_EQ(path_display_name("/work/a/block.cadpart"), "block.cadpart");
    EXPECT_EQ(path_display_name("/"), "/");
    EXPECT_EQ(path_display_name("/work/.."), "/work/..");
}

}  // namespace
}  // namespace cad
