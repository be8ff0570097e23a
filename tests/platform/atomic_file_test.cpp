#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "cad_core/bounded_read.h"
#include "platform/atomic_file.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

class AtomicWrite : public test::TempDirTest {
protected:
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(dir.path())) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(AtomicWrite, WritesReplacesAndLeavesNoTemporary) {
    auto target = dir / "bracket.cadpart";
    ASSERT_TRUE(write_file_atomically("", target));
    EXPECT_EQ(test::read_all(target), "");
    ASSERT_TRUE(write_file_atomically("first version, long", target));
    ASSERT_TRUE(write_file_atomically("second", target));
    EXPECT_EQ(test::read_all(target), "second");
    EXPECT_EQ(names(), std::vector<std::string>{"bracket.cadpart"});
}

TEST_F(AtomicWrite, KeepsTheModeOfAReplacedFile) {
    auto target = dir / "settings.json";
    ASSERT_TRUE(write_file_atomically("a", target));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(write_file_atomically("b", target));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(AtomicWrite, MissingFolderAndFailedRename) {
    auto r = write_file_atomically("x", dir / "no" / "such" / "file.cadpart");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), CadError::Kind::Io);
    EXPECT_EQ(r.error().to_string(), "io: No such file or directory");
    EXPECT_TRUE(names().empty());

    // A folder in the target's place makes the rename fail: no temporary stays, nothing changes.
    std::filesystem::create_directory(dir / "taken");
    std::filesystem::create_directory(dir / "taken" / "inner");
    auto busy = write_file_atomically("x", dir / "taken");
    ASSERT_FALSE(busy);
    EXPECT_EQ(busy.error().kind(), CadError::Kind::Io);
    EXPECT_EQ(names(), std::vector<std::string>{"taken"});
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken" / "inner"));
}

TEST_F(AtomicWrite, TemporaryNames) {
    auto pid = std::to_string(::getpid());
    EXPECT_EQ(atomic_temp_path(dir / "bracket.cadpart", 0), dir / (".bracket.cadpart.tmp" + pid + "-0"));
    EXPECT_EQ(atomic_temp_path("/a/b/x.stl", 17), std::filesystem::path("/a/b/.x.stl.tmp" + pid + "-17"));
}

// In a fresh process the counter starts at 0: a link planted at the first temporary name is
// refused (never followed), and the next write takes the next number.
TEST_F(AtomicWrite, PlantedLinkIsRefusedAndCounterIsProcessWide) {
    // The statement runs in a re-executed child (its own fixture, its own folder), so it checks
    // everything itself and answers with its exit code.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto victim = dir / "victim.txt";
            std::ofstream(victim) << "precious";
            auto target = dir / "out.cadpart";
            std::filesystem::create_symlink(victim, atomic_temp_path(target, 0));
            auto first = write_file_atomically("evil", target);
            bool ok = !first && first.error().kind() == CadError::Kind::Io;
            auto second = write_file_atomically("good", dir / "other.cadpart");
            ok = ok && second && test::read_all(victim) == "precious" &&
                 test::read_all(dir / "other.cadpart") == "good" && !std::filesystem::exists(target) &&
                 !std::filesystem::exists(atomic_temp_path(dir / "other.cadpart", 1));
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A writer killed at any moment leaves the old content or the new, never a torn file.
TEST_F(AtomicWrite, KilledWriterNeverTearsTheTarget) {
    auto target = dir / "part.cadpart";
    const std::size_t size = 2 << 20;
    const std::string a(size, 'a'), b(size, 'b');
    ASSERT_TRUE(write_file_atomically(a, target));
    for (int round = 0; round < 12; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0;; ++i) (void)write_file_atomically(i % 2 ? a : b, target);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        auto content = read_file_bounded(target, kDocumentReadLimit);
        ASSERT_TRUE(content);
        ASSERT_EQ(content->size(), size);
        EXPECT_TRUE(*content == a || *content == b) << "torn file after round " << round;
    }
}

TEST_F(AtomicWrite, EnsureTargetAbsent) {
    auto free = ensure_target_absent(dir.path(), "new.cadpart");
    ASSERT_TRUE(free);
    EXPECT_EQ(*free, dir / "new.cadpart");
    dir.write("exists.cadpart", "x");
    std::filesystem::create_directory(dir / "folder.cadasm");
    for (const char* name : {"exists.cadpart", "folder.cadasm"}) {
        auto taken = ensure_target_absent(dir.path(), name);
        ASSERT_FALSE(taken);
        EXPECT_EQ(taken.error().kind(), CadError::Kind::Other);
        EXPECT_EQ(taken.error().to_string(),
                  (dir / name).string() + " already exists \xE2\x80\x94 move or rename it before converting again");
    }
}

}  // namespace
}  // namespace cad
