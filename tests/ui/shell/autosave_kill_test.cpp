// A process killed while its autosave writer is busy loses nothing that was on disk: a child
// process (this test program re-run on the Child case) backs up an edited, saved part, edits it
// again and is killed (-9) while the writer of the second backup is held at the write gate, with
// the tab's guard locked. Restarted on the same APPDATA, without any recent files, recovery offers
// the backup beside the part (through the backup index), the backup is whole, and it loads the
// edited document.
//
// A writer killed at a random moment, many times over, leaves no temporary once the program has
// started again: the start-up sweep takes what dead writers left in the autosave folder and its
// index, and the next backup of a saved part takes its own beside the part.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app_fixture.h"
#include "file_io/autosave_writer.h"
#include "file_io/part_file.h"
#include "platform/atomic_file.h"
#include "platform/user_files.h"
#include "ui/shell/core/autosave.h"
#include "ui/shell/crash_recovery.h"
#include "ui/state/document_tabs.h"

extern char** environ;

namespace cad::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kChildDir = "KORVEX_AUTOSAVE_KILL_DIR";
// How many times the writer is killed; more than the default for a measurement by hand.
constexpr const char* kKillCount = "KORVEX_AUTOSAVE_KILLS";

// Starts this test program on one test case with the child's folder in its environment.
pid_t spawn_child(const std::string& test_case, const fs::path& dir) {
    const std::string filter = "--gtest_filter=" + test_case;
    const std::string env_entry = std::string(kChildDir) + "=" + dir.string();
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(const_cast<char*>(env_entry.c_str()));
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(filter.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

// Waits until `marker` exists; false if the child ended first or it took too long.
bool wait_for_marker(pid_t child, const fs::path& marker) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return false;
        std::this_thread::sleep_for(1ms);
    }
    return fs::exists(marker);
}

// The names of the write temporaries in a folder.
std::vector<std::string> temporaries_in(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp") != std::string::npos) out.push_back(name);
    }
    return out;
}

AppState state_in(const fs::path& dir) {
    WorkerServices services;
    services.kernel = std::make_shared<NullKernel>();
    return new_app_state(std::move(services), (dir / "appdata").string());
}

// The child's part: only run by KilledMidWriteLosesNothing.
TEST(AutosaveKill, Child) {
    const char* where = std::getenv(kChildDir);
    if (!where) GTEST_SKIP() << "the child of AutosaveKill.KilledMidWriteLosesNothing";
    const fs::path dir(where);
    AppState state = state_in(dir);
    const fs::path doc = dir / "bracket.cadpart";
    ASSERT_TRUE(save_part_file(state.active_session().part, doc));
    state.active_session().file_path = doc;
    ui::test::edit_part(state, "edited");
    ASSERT_TRUE(autosave_now(state));

    ui::test::edit_part(state, "edited again");
    set_autosave_write_gate([dir](const fs::path&) {
        (void)write_file_atomically("", dir / "at-gate");
        for (;;) std::this_thread::sleep_for(1h);
    });
    (void)autosave_now(state);  // waits for the writer, which never comes back
}

TEST(AutosaveKill, KilledMidWriteLosesNothing) {
    if (std::getenv(kChildDir)) GTEST_SKIP() << "in the child";
    cad::test::TempDir dir;
    const pid_t child = spawn_child("AutosaveKill.Child", dir.path());
    ASSERT_GT(child, 0);
    ASSERT_TRUE(wait_for_marker(child, dir / "at-gate")) << "the child's writer never reached the gate";
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    AppState restarted = state_in(dir.path());
    queue_recovery_candidates(restarted.recovery_candidate(), restarted.recovery_queue(), restarted.autosave_dir, {});
    ASSERT_TRUE(restarted.recovery_candidate()) << "the backup beside the part is offered";
    EXPECT_EQ(restarted.recovery_candidate()->autosave_path, dir / "bracket.cadpart.autosave");
    EXPECT_EQ(restarted.recovery_candidate()->document_path, dir / "bracket.cadpart");
    EXPECT_TRUE(restarted.recovery_queue().empty());
    auto whole = load_part_file(restarted.recovery_candidate()->autosave_path);
    ASSERT_TRUE(whole) << "the backup is not truncated: " << whole.error().to_string();

    answer_recovery(restarted, RecoveryAnswer::Recover);
    EXPECT_EQ(restarted.status_text, "Recovered from " + (dir / "bracket.cadpart.autosave").string());
    EXPECT_EQ(restarted.active_session().part.globals["w"], "edited");
    EXPECT_EQ(restarted.active_session().file_path, dir / "bracket.cadpart");
    EXPECT_TRUE(session_has_unsaved_changes(restarted.active_session()));
}

// The writer's part: a saved part and an untitled one, 256 KiB of text each, backed up over and
// over (beside the part, in the autosave folder, with the keep list and the index) until killed.
// Only run by KilledWritersLeaveNoTemporariesBehind.
TEST(AutosaveKill, Writer) {
    const char* where = std::getenv(kChildDir);
    if (!where) GTEST_SKIP() << "the child of AutosaveKill.KilledWritersLeaveNoTemporariesBehind";
    const fs::path dir(where);
    AppState saved = state_in(dir);
    AppState untitled = state_in(dir);
    const fs::path doc = dir / "bracket.cadpart";
    ASSERT_TRUE(save_part_file(saved.active_session().part, doc));
    saved.active_session().file_path = doc;
    const std::string bulk(256 * 1024, 'w');
    for (int round = 0;; ++round) {
        ui::test::edit_part(saved, bulk + std::to_string(round));
        ui::test::edit_part(untitled, bulk + std::to_string(round));
        (void)autosave_now(saved);
        (void)autosave_now(untitled);
        if (round == 0) (void)write_file_atomically("", dir / "writing");
    }
}

TEST(AutosaveKill, KilledWritersLeaveNoTemporariesBehind) {
    if (std::getenv(kChildDir)) GTEST_SKIP() << "in the child";
    const char* asked = std::getenv(kKillCount);
    const int kills = asked ? std::max(1, std::atoi(asked)) : 8;
    cad::test::TempDir dir;
    std::mt19937 random(20261230);
    std::uniform_int_distribution<int> delay_us(0, 20000);
    for (int k = 0; k < kills; ++k) {
        fs::remove(dir / "writing");
        const pid_t child = spawn_child("AutosaveKill.Writer", dir.path());
        ASSERT_GT(child, 0);
        ASSERT_TRUE(wait_for_marker(child, dir / "writing")) << "kill " << k << ": the writer never wrote";
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
    }
    AppState restarted = state_in(dir.path());
    const fs::path folder = restarted.autosave_dir;
    const std::size_t left_by_kills = temporaries_in(folder).size() +
                                      temporaries_in(autosave_index_dir(folder)).size() +
                                      temporaries_in(dir.path()).size();
    std::printf("%d kills left %zu temporaries\n", kills, left_by_kills);

    // What start-up does before it offers recovery.
    (void)sweep_autosave_temporaries(restarted.autosave_dir);
    EXPECT_TRUE(temporaries_in(folder).empty()) << ::testing::PrintToString(temporaries_in(folder));
    EXPECT_TRUE(temporaries_in(autosave_index_dir(folder)).empty());

    // The next backup of the saved part clears its own temporaries beside the part.
    restarted.active_session().file_path = dir / "bracket.cadpart";
    ASSERT_TRUE(load_part_file(*restarted.active_session().file_path));
    ui::test::edit_part(restarted, "after");
    ASSERT_TRUE(autosave_now(restarted));
    EXPECT_TRUE(temporaries_in(dir.path()).empty()) << ::testing::PrintToString(temporaries_in(dir.path()));
}

}  // namespace
}  // namespace cad::ui
