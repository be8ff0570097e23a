// The autosave writer alone, on real folders: which untitled backups pruning keeps (five besides
// the protected ones, among them those another running instance lists), and that a writer pass
// prunes after an untitled write and reports it.
#include "file_io/autosave_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/log_capture.h"
#include "support/unsaved_backups.h"

namespace cad {
namespace {

namespace fs = std::filesystem;

using Pruning = cad::test::UnsavedBackupsTest;

TEST_F(Pruning, KeepsFiveBesidesTheProtectedOnes) {
    struct Case {
        const char* what;
        std::size_t keep;
        std::vector<int> protect;
        std::size_t removed;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"five newest",
         5,
         {},
         2,
         {"unsaved-7.cadpart", "unsaved-6.cadpart", "unsaved-5.cadpart", "unsaved-4.cadpart", "unsaved-3.cadpart"}},
        {"a protected one does not count",
         5,
         {5},
         1,
         {"unsaved-7.cadpart", "unsaved-6.cadpart", "unsaved-5.cadpart", "unsaved-4.cadpart", "unsaved-3.cadpart",
          "unsaved-2.cadpart"}},
        {"keep none", 0, {1}, 6, {"unsaved-1.cadpart"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::vector<fs::path> protect;
        for (int id : c.protect) protect.push_back(folder / ("unsaved-" + std::to_string(id) + ".cadpart"));
        protect.push_back(dir / "elsewhere" / "unsaved-1.cadpart");  // same name, other folder
        EXPECT_EQ(prune_unsaved_autosaves(folder, c.keep, protect), c.removed);
        EXPECT_EQ(cad::test::unsaved_backup_names(folder), c.left);
    }
}

TEST_F(Pruning, HonoursTheListsOfLiveInstancesAndForgetsDeadOnes) {
    // A live instance: its lock is held (here by this test) and its list names unsaved-1.
    const fs::path lock = dir.write("autosave/instance-4242-live.lock", "");
    dir.write("autosave/instance-4242-live.keep", "unsaved-1.cadpart\n");
    const int fd = ::open(lock.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // A dead one: nobody holds its lock.
    dir.write("autosave/instance-4343-dead.lock", "");
    dir.write("autosave/instance-4343-dead.keep", "unsaved-2.cadpart\n");

    EXPECT_EQ(prune_unsaved_autosaves(folder, 5, {}), 1u);
    EXPECT_EQ(cad::test::unsaved_backup_names(folder).back(), "unsaved-1.cadpart");
    EXPECT_FALSE(fs::exists(folder / "unsaved-2.cadpart"));
    EXPECT_FALSE(fs::exists(folder / "instance-4343-dead.keep"));
    EXPECT_FALSE(fs::exists(folder / "instance-4343-dead.lock"));
    EXPECT_TRUE(fs::exists(folder / "instance-4242-live.keep"));
    ::close(fd);
}

TEST_F(Pruning, WriterPrunesAfterAnUntitledWriteAndReportsIt) {
    cad::test::LogCapture log("ui::app_state::session_autosave");
    auto guard = std::make_shared<AutosaveGuard>();
    AutosaveJob job{folder / "unsaved-8.cadpart", "bytes", folder, DocumentKind::Part, {}};
    const WriterReport report = autosave_writer_thread_body({WriterItem{{job}, guard, 0}}, {job.target}, folder);
    EXPECT_EQ(report.written, std::vector<fs::path>{job.target});
    EXPECT_EQ(report.pruned, 2u) << "ids 1 and 2 go; the new backup is protected and 3 to 7 are the five";
    EXPECT_EQ(log.starting_with("pruned old unsaved autosaves pruned=2").size(), 1u);
}

}  // namespace
}  // namespace cad
