// The atomic writer: replacing and keeping modes, the error texts that name the file and the
// step, temporary names, clashes and planted links, stale temporaries of dead savers removed
// while live ones are left alone, writers killed or racing on one target, and checked saves of
// two processes that never both replace one file; saves through symbolic links (absolute,
// relative, chained, dangling, looping) and target names up to and past the folder's limit.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/file.h>
#include <sys/single_threaded.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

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

// The replaced file's last descriptor is closed, so its blocks are freed: a small one by the
// saver itself, a large one off the saver's path (waited for here). A leaked descriptor would
// hold the old content's space on the disk until the program ends.
TEST_F(AtomicWrite, TheReplacedContentIsReleased) {
    const auto still_open = [](const struct stat& old) {
        for (auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
            struct stat st {};
            if (::stat(e.path().c_str(), &st) == 0 && st.st_dev == old.st_dev && st.st_ino == old.st_ino) return true;
        }
        return false;
    };
    for (const std::size_t size : {std::size_t{3}, std::size_t{3} << 20}) {
        SCOPED_TRACE(size);
        auto target = dir / "plate.step";
        ASSERT_TRUE(write_file_atomically(std::string(size, 'o'), target));
        struct stat old {};
        ASSERT_EQ(::stat(target.c_str(), &old), 0);
        ASSERT_TRUE(write_file_atomically("new", target));
        EXPECT_EQ(test::read_all(target), "new");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (still_open(old) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(still_open(old));
    }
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

TEST_F(AtomicWrite, FailuresNameTheFileAndTheStep) {
    auto missing = dir / "no" / "such" / "file.cadpart";
    auto r = write_file_atomically("x", missing);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), CadError::Kind::Io);
    EXPECT_EQ(r.error().io_code(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(r.error().to_string(), "io: cannot save " + missing.string() +
                                         ": creating the temporary file failed: No such file or directory");
    EXPECT_TRUE(names().empty());

    // A folder in the target's place makes the rename fail: no temporary stays, nothing changes.
    std::filesystem::create_directory(dir / "taken");
    std::filesystem::create_directory(dir / "taken" / "inner");
    auto busy = write_file_atomically("x", dir / "taken");
    ASSERT_FALSE(busy);
    EXPECT_EQ(busy.error().kind(), CadError::Kind::Io);
    EXPECT_EQ(busy.error().to_string(), "io: cannot save " + (dir / "taken").string() +
                                            ": renaming the temporary file into place failed: Is a directory");
    EXPECT_EQ(names(), std::vector<std::string>{"taken"});
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken" / "inner"));

    // Bytes of the path that are not UTF-8 are shown as U+FFFD.
    auto odd = write_file_atomically("x", dir / "no" /
                                              "b\xFF"
                                              "d.cadpart");
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.error().to_string(), "io: cannot save " + (dir / "no").string() +
                                           "/b\xEF\xBF\xBD"
                                           "d.cadpart: creating the temporary file failed: No such "
                                           "file or directory");

    // The system would end a name at a NUL and write the file named by what comes before it.
    std::ofstream(dir / "doc") << "keep";
    const std::vector<std::string> before = names();
    auto cut = write_file_atomically("x", dir / std::string("doc\0.cadpart", 12));
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().kind(), CadError::Kind::Io);
    EXPECT_EQ(cut.error().to_string(), "io: cannot save " + (dir / "doc").string() +
                                           "\xEF\xBF\xBD.cadpart: creating the temporary file failed: the path holds "
                                           "a NUL character");
    EXPECT_EQ(names(), before);
    EXPECT_EQ(test::read_all(dir / "doc"), "keep");
}

// A writer that only takes a file name writes into the temporary itself: what it writes replaces
// the target whole, a read-only mode is kept, and a writer that gives up leaves the old content
// and no temporary.
TEST_F(AtomicWrite, WriterByNameFillsTheTemporaryOrLeavesTheTarget) {
    ASSERT_TRUE(atomic_write_by_name_available());
    auto target = dir / "plate.step";
    ASSERT_TRUE(write_file_atomically("old content that is longer", target));
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    std::filesystem::path given;
    auto by_name = [&](std::string text) {
        return [&given, text](const std::filesystem::path& name) {
            given = name;
            std::ofstream out(name, std::ios::out | std::ios::trunc);
            out << text;
            return static_cast<bool>(out);
        };
    };
    ASSERT_TRUE(write_file_atomically_by(target, by_name("new")));
    EXPECT_EQ(test::read_all(target), "new");
    EXPECT_EQ(given.parent_path(), "/proc/self/fd");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(names(), std::vector<std::string>{"plate.step"});

    auto refused = write_file_atomically_by(target, [](const std::filesystem::path& name) {
        std::ofstream(name) << "half";
        return false;
    });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(),
              "io: cannot save " + target.string() + ": writing the temporary file failed: the writer did not finish");
    EXPECT_EQ(test::read_all(target), "new");
    EXPECT_EQ(names(), std::vector<std::string>{"plate.step"});

    auto missing = write_file_atomically_by(dir / "no" / "a.step", by_name("x"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().io_code(), std::errc::no_such_file_or_directory);
}

// A save, with work beside it, over a small file starts no thread: the first thread a process
// starts puts every later allocation of the whole process on the allocator's locked path.
bool a_small_save_starts_no_thread(const test::TempDir& dir) {
    const auto target = dir / "plate.step";
    if (!write_file_atomically("old", target) || !__libc_single_threaded) return false;
    bool prepared = false;
    const auto saved = write_file_atomically_by(target,
                                                [](const std::filesystem::path& name) {
                                                    std::ofstream(name) << "new";
                                                    return true;
                                                },
                                                {.prepare = [&] { return prepared = true; }, .while_flushing = [] {}});
    return saved && prepared && test::read_all(target) == "new" && __libc_single_threaded;
}

TEST_F(AtomicWrite, ASmallSaveStartsNoThread) {
    // In a re-executed child, which has started no thread of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(a_small_save_starts_no_thread(dir) ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// Work beside a save by name: the preparation runs before the writer, the folder's dead
// temporaries are swept, and the work while flushing runs after the writer; a preparation that
// gives up, or throws, leaves the old content and no temporary.
TEST_F(AtomicWrite, WorkAlongsideASaveByNameKeepsItsGuarantees) {
    auto target = dir / "plate.step";
    ASSERT_TRUE(write_file_atomically("old", target));
    dir.write(".plate.step.tmp4242-3-00000000deadbeef", "left by a dead saver");
    std::vector<std::string> steps;
    const auto write = [&](std::string text) {
        return [&steps, text](const std::filesystem::path& name) {
            steps.push_back("write");
            std::ofstream(name) << text;
            return true;
        };
    };
    const auto saved = write_file_atomically_by(target, write("new"),
                                                {.prepare =
                                                     [&] {
                                                         steps.push_back("prepare");
                                                         return true;
                                                     },
                                                 .while_flushing = [&] { steps.push_back("flush"); }});
    ASSERT_TRUE(saved) << saved.error().to_string();
    EXPECT_EQ(steps, (std::vector<std::string>{"prepare", "write", "flush"}));
    EXPECT_EQ(test::read_all(target), "new");
    EXPECT_EQ(names(), std::vector<std::string>{"plate.step"});

    steps.clear();
    auto refused = write_file_atomically_by(target, write("lost"), {.prepare = [] { return false; }});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(),
              "io: cannot save " + target.string() + ": preparing the content failed: the writer gave up");
    EXPECT_TRUE(steps.empty());
    EXPECT_THROW((void)write_file_atomically_by(target, write("lost"),
                                                {.prepare = []() -> bool { throw std::runtime_error("no memory"); }}),
                 std::runtime_error);
    EXPECT_EQ(test::read_all(target), "new");
    EXPECT_EQ(names(), std::vector<std::string>{"plate.step"});

    // A folder that is missing fails at the creation step, after the preparation has run.
    bool prepared = false;
    auto missing =
        write_file_atomically_by(dir / "no" / "a.step", write("x"), {.prepare = [&] { return prepared = true; }});
    ASSERT_FALSE(missing);
    EXPECT_TRUE(prepared);
    EXPECT_EQ(missing.error().io_code(), std::errc::no_such_file_or_directory);
}

TEST_F(AtomicWrite, TemporaryNames) {
    auto pid = std::to_string(::getpid());
    EXPECT_EQ(atomic_temp_path(dir / "bracket.cadpart", 0, 0xabc),
              dir / (".bracket.cadpart.tmp" + pid + "-0-0000000000000abc"));
    EXPECT_EQ(atomic_temp_path("/a/b/x.stl", 17, 0xfedcba9876543210ull),
              std::filesystem::path("/a/b/.x.stl.tmp" + pid + "-17-fedcba9876543210"));

    struct Row {
        const char* file;
        bool temp;
    };
    const Row rows[] = {
        {".p.cadpart.tmp12-0-0123456789abcdef", true},
        {".p.cadpart.tmp12-3", true},  // as earlier builds named them
        {".p.cadpart.tmp12-3-0123", false},
        {".p.cadpart.tmp12-", false},
        {".p.cadpart.tmp-3", false},
        {".p.cadpart.tmpnotes", false},
        {".p.cadpart.tmp12-3-0123456789abcdeg", false},
        {".p.cadpart.tmp5.tmp12-3", false},  // a temporary of "p.cadpart.tmp5"
        {"p.cadpart.tmp12-3", false},
        {".q.cadpart.tmp12-3", false},
    };
    for (const auto& row : rows) EXPECT_EQ(is_atomic_temp_name(row.file, "p.cadpart"), row.temp) << row.file;
}

// A save through a link reaches the file the link leads to and keeps the link, for every kind
// of link the user may keep parts behind; the temporary goes beside the real file.
TEST_F(AtomicWrite, SavesThroughSymbolicLinksIntoTheFileTheyName) {
    std::filesystem::create_directories(dir / "store");
    std::filesystem::create_directories(dir / "project");
    const auto real = dir.write("store/bracket.cadpart", "old");
    struct Case {
        const char* name;
        std::filesystem::path link;
        std::filesystem::path to;  // as the link holds it
    };
    const Case cases[] = {
        {"absolute", dir / "project/abs.cadpart", real},
        {"relative", dir / "project/rel.cadpart", "../store/bracket.cadpart"},
        {"chained", dir / "project/chain.cadpart", "rel.cadpart"},
    };
    for (const Case& c : cases) {
        std::filesystem::create_symlink(c.to, c.link);
        const std::string content = std::string("saved through the ") + c.name + " link";
        ASSERT_TRUE(write_file_atomically(content, c.link)) << c.name;
        EXPECT_TRUE(std::filesystem::is_symlink(c.link)) << c.name;
        EXPECT_EQ(std::filesystem::read_symlink(c.link), c.to) << c.name;
        EXPECT_EQ(test::read_all(real), content) << c.name;
    }
    // Nothing left behind in either folder.
    std::vector<std::string> store, project;
    for (auto& e : std::filesystem::directory_iterator(dir / "store")) store.push_back(e.path().filename().string());
    for (auto& e : std::filesystem::directory_iterator(dir / "project"))
        project.push_back(e.path().filename().string());
    std::sort(project.begin(), project.end());
    EXPECT_EQ(store, std::vector<std::string>{"bracket.cadpart"});
    EXPECT_EQ(project, (std::vector<std::string>{"abs.cadpart", "chain.cadpart", "rel.cadpart"}));

    // A checked save stamps the file it wrote, as a later look through the link sees it.
    auto checked = write_file_atomically_checked("checked", dir / "project/rel.cadpart", [] { return true; });
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->stamp, disk_stamp(real));
    EXPECT_EQ(test::read_all(real), "checked");
}

TEST_F(AtomicWrite, ALinkToNothingOrInALoopIsRefusedAndLeftAlone) {
    const auto dangling = dir / "gone.cadpart";
    std::filesystem::create_symlink("missing/part.cadpart", dangling);
    const auto a = dir / "a.cadpart";
    const auto b = dir / "b.cadpart";
    std::filesystem::create_symlink("b.cadpart", a);
    std::filesystem::create_symlink("a.cadpart", b);
    struct Case {
        std::filesystem::path target;
        std::string text;
    };
    const Case cases[] = {
        {dangling, "io: cannot save " + dangling.string() +
                       ": it is a symbolic link to missing/part.cadpart, which does not exist"},
        {a, "io: cannot save " + a.string() + ": it is a symbolic link in a loop of links, which leads to no file"},
    };
    for (const Case& c : cases) {
        auto saved = write_file_atomically("x", c.target);
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().to_string(), c.text);
        auto by_name = write_file_atomically_by(c.target, [](const std::filesystem::path&) { return true; });
        ASSERT_FALSE(by_name);
        EXPECT_EQ(by_name.error().to_string(), c.text);
    }
    EXPECT_EQ(std::filesystem::read_symlink(dangling), "missing/part.cadpart");
    EXPECT_EQ(names(), (std::vector<std::string>{"a.cadpart", "b.cadpart", "gone.cadpart"}));
}

// Names up to the folder's limit save, their temporaries cut to fit; one byte more is refused
// before anything is made, saying why. A temporary cut short is still known as its target's, so
// a dead saver's one is swept by the next save.
TEST_F(AtomicWrite, LongNamesSaveUpToTheLimitAndPastItAreRefused) {
    const auto name_of = [](std::size_t bytes) { return std::string(bytes - 8, 'n') + ".cadpart"; };
    for (const std::size_t bytes : {std::size_t{200}, std::size_t{225}, std::size_t{255}}) {
        const auto target = dir / name_of(bytes);
        ASSERT_TRUE(write_file_atomically("first", target)) << bytes;
        ASSERT_TRUE(write_file_atomically("second", target)) << bytes;
        EXPECT_EQ(test::read_all(target), "second") << bytes;
        const auto temp = atomic_temp_path(target, 3, 0xabc).filename().string();
        EXPECT_LE(temp.size(), kDefaultNameMax) << bytes;
        EXPECT_TRUE(is_atomic_temp_name(temp, target.filename().string())) << bytes;
        EXPECT_FALSE(is_atomic_temp_name(temp, "other" + target.filename().string())) << bytes;
    }
    const auto pid = std::to_string(::getpid());
    EXPECT_EQ(atomic_temp_path(dir / name_of(255), 3, 0xabc).filename().string(),
              "." + name_of(255).substr(0, 255 - 1 - (4 + pid.size() + 3 + 16)) + ".tmp" + pid + "-3-0000000000000abc");

    const auto too_long = dir / name_of(256);
    auto refused = write_file_atomically("x", too_long);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().io_code(), std::errc::filename_too_long);
    EXPECT_EQ(refused.error().to_string(),
              "io: cannot save " + too_long.string() +
                  ": the file name is too long (256 bytes; this folder takes names of at most 255 bytes)");
    bool prepared = false;
    EXPECT_FALSE(write_file_atomically_by(too_long, [](const std::filesystem::path&) { return true; },
                                          {.prepare = [&] { return prepared = true; }}));
    EXPECT_FALSE(prepared);

    // A dead saver's cut temporary beside the 255-byte file goes with the next save of it.
    const auto target = dir / name_of(255);
    const auto dead = atomic_temp_path(target, 99, 0x1234);
    dir.write(dead.filename().string(), "half");
    ASSERT_TRUE(write_file_atomically("third", target));
    EXPECT_EQ(names(), (std::vector<std::string>{name_of(200), name_of(225), name_of(255)}));
}

// A fixed sequence of suffixes, so a test knows every name the writer will try.
std::vector<std::uint64_t> g_suffixes;
std::size_t g_next_suffix = 0;
std::uint64_t scripted_suffix() { return g_suffixes[std::min(g_next_suffix++, g_suffixes.size() - 1)]; }

// In a fresh process the counter starts at 0, so the names are known: a link planted at the
// first name is never followed and the write draws another name; a name that stays taken fails
// after a bounded number of draws.
bool clashes_retry_and_planted_links_are_refused(const test::TempDir& dir) {
    g_suffixes = {7, 7, 8};
    set_temp_suffix_source(&scripted_suffix);
    auto victim = dir / "victim.txt";
    std::ofstream(victim) << "precious";
    auto target = dir / "out.cadpart";
    auto planted = atomic_temp_path(target, 0, 7);
    std::filesystem::create_symlink(victim, planted);
    auto first = write_file_atomically("good", target);
    bool ok = first && g_next_suffix == 3 && test::read_all(victim) == "precious" && test::read_all(target) == "good" &&
              std::filesystem::is_symlink(planted);

    // A taken name whose lock is held: not stale, so it stays taken on every draw.
    g_suffixes = {9};
    g_next_suffix = 0;
    auto other = dir / "other.cadpart";
    auto taken = atomic_temp_path(other, 1, 9);
    dir.write(taken.filename().string(), "");
    ::flock(::open(taken.c_str(), O_RDONLY), LOCK_EX);  // held until the process exits
    auto stuck = write_file_atomically("x", other);
    return ok && !stuck && g_next_suffix == 8 &&
           stuck.error().to_string() ==
               "io: cannot save " + other.string() + ": creating the temporary file failed: File exists" &&
           !std::filesystem::exists(other);
}

TEST_F(AtomicWrite, ClashesRetryAndPlantedLinksAreRefused) {
    // The statement runs in a re-executed child (its own fixture, its own folder), so it checks
    // everything itself and answers with its exit code.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(clashes_retry_and_planted_links_are_refused(dir) ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// Temporaries whose writer is gone (nothing holds their lock) are removed by the next save of
// the same target, whatever pid made them; a live writer's (locked) and other targets' stay.
TEST_F(AtomicWrite, StaleTemporariesOfTheTargetAreRemoved) {
    const std::string pid = std::to_string(::getpid());
    const std::vector<std::string> stale = {
        ".part.cadpart.tmp" + pid + "-0",  // this pid, as a reused pid in a fresh namespace
        ".part.cadpart.tmp" + pid + "-1",
        ".part.cadpart.tmp4242-3-00000000deadbeef",
    };
    for (const auto& name : stale) dir.write(name, std::string(1 << 16, 'z'));
    const std::string live = ".part.cadpart.tmp4243-0-0000000000000001";
    const std::vector<std::string> kept = {".other.cadpart.tmp4242-0", ".part.cadpart.tmpnotes", "part.cadpart.bak"};
    for (const auto& name : kept) dir.write(name, "keep");
    std::filesystem::create_directory(dir / ".part.cadpart.tmp4242-9");

    // The live writer is another process that holds the lock until told to go.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        int fd = ::open((dir / live).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
        char c = locked ? '1' : '0';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(go[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');

    ASSERT_TRUE(write_file_atomically("saved", dir / "part.cadpart"));
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {".part.cadpart.tmp4242-9", live, "part.cadpart"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);

    // Once the holder is gone its temporary is stale too.
    (void)!::write(go[1], &c, 1);
    ::waitpid(holder, nullptr, 0);
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
    ASSERT_TRUE(write_file_atomically("again", dir / "part.cadpart"));
    std::erase(expected, live);
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(test::read_all(dir / "part.cadpart"), "again");
}

// Writers on one target in several threads: each one's temporary is live while another sweeps,
// so every save succeeds and none is left behind.
TEST_F(AtomicWrite, RacingWritersNeverRemoveEachOther) {
    auto target = dir / "shared.cadpart";
    std::vector<std::string> failures(4);
    {
        std::vector<std::jthread> writers;
        for (int t = 0; t < 4; ++t) {
            writers.emplace_back([&, t] {
                const std::string content(4096 * (t + 1), static_cast<char>('a' + t));
                for (int i = 0; i < 40 && failures[t].empty(); ++i) {
                    auto r = write_file_atomically(content, target);
                    if (!r) failures[t] = r.error().to_string();
                }
            });
        }
    }
    for (const auto& f : failures) EXPECT_EQ(f, "");
    EXPECT_EQ(names(), std::vector<std::string>{"shared.cadpart"});
    auto content = test::read_all(target);
    ASSERT_FALSE(content.empty());
    EXPECT_EQ(content, std::string(content.size(), content[0]));
}

// A writer killed at any moment leaves the old content or the new, never a torn file, and its
// temporary does not outlive the next save.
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
    // Whatever temporaries the killed writers left, the next save removes them.
    ASSERT_TRUE(write_file_atomically("last", target));
    EXPECT_EQ(names(), std::vector<std::string>{"part.cadpart"});
}

// A checked save asks just before its rename: a refusal leaves the old content and no temporary,
// a consent writes and names the stamp of the file it put there.
TEST_F(AtomicWrite, ACheckedSaveIsHeldOrNamesTheFileItWrote) {
    auto target = dir / "bracket.cadpart";
    ASSERT_TRUE(write_file_atomically("old", target));
    int asked = 0;
    auto held = write_file_atomically_checked("new", target, [&] {
        ++asked;
        return false;
    });
    ASSERT_TRUE(held) << held.error().to_string();
    EXPECT_TRUE(held->held);
    EXPECT_FALSE(held->stamp);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(test::read_all(target), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"bracket.cadpart"});

    auto saved = write_file_atomically_checked("new", target, [&] {
        // Asked once the content is whole beside the target, before the rename.
        EXPECT_EQ(test::read_all(target), "old");
        EXPECT_EQ(names().size(), 2u);
        return true;
    });
    ASSERT_TRUE(saved) << saved.error().to_string();
    EXPECT_FALSE(saved->held);
    EXPECT_EQ(saved->stamp, disk_stamp(target));
    EXPECT_EQ(test::read_all(target), "new");
    EXPECT_EQ(names(), std::vector<std::string>{"bracket.cadpart"});
}

// Two processes save one file at the same moment, each having seen it as it was: whatever the
// timing, one replaces it and the other finds the first one's file and is held, so no change is
// lost behind two successes. The check waits a little before answering, as a check that reads
// the file does, which would let two unlocked saves both find the old file.
TEST_F(AtomicWrite, TwoProcessesSavingOneFileNeverBothReplaceIt) {
    auto target = dir / "shared.cadpart";
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(write_file_atomically("base", target));
        const std::optional<DiskStamp> seen = disk_stamp(target);
        ASSERT_TRUE(seen);
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        pid_t pids[2];
        for (int i = 0; i < 2; ++i) {
            pids[i] = ::fork();
            ASSERT_GE(pids[i], 0);
            if (pids[i] == 0) {
                ::close(start[1]);
                char go = 0;
                if (::read(start[0], &go, 1) != 1) ::_exit(3);
                auto r = write_file_atomically_checked("saved by " + std::to_string(i), target, [&] {
                    const bool unchanged = disk_stamp(target) == seen;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    return unchanged;
                });
                ::_exit(!r ? 2 : r->held ? 1 : 0);
            }
        }
        ::close(start[0]);
        ASSERT_EQ(::write(start[1], "gg", 2), 2);  // both go at once
        ::close(start[1]);
        int saved = 0, held = 0, winner = -1;
        for (int i = 0; i < 2; ++i) {
            int status = 0;
            ASSERT_EQ(::waitpid(pids[i], &status, 0), pids[i]);
            ASSERT_TRUE(WIFEXITED(status));
            if (WEXITSTATUS(status) == 0) {
                ++saved;
                winner = i;
            }
            if (WEXITSTATUS(status) == 1) ++held;
        }
        ASSERT_EQ(saved, 1) << "both saves answered \"Saved\"";
        ASSERT_EQ(held, 1);
        EXPECT_EQ(test::read_all(target), "saved by " + std::to_string(winner));
    }
    EXPECT_EQ(names(), std::vector<std::string>{"shared.cadpart"});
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
