// A process killed while its autosave writer is busy loses nothing that was on disk: a child
// process (this test program re-run on the Child case) backs up an edited, saved part, edits it
// again and is killed (-9) while the writer of the second backup is held at the write gate, with
// the tab's guard locked. Restarted on the same APPDATA, without any recent files, recovery offers
// the backup beside the part (through the backup index), the backup is whole, and it loads the
// edited document.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app_fixture.h"
#include "file_io/part_file.h"
#include "platform/atomic_file.h"
#include "ui/shell/autosave.h"
#include "ui/shell/crash_recovery.h"
#include "ui/state/document_tabs.h"

extern char** environ;

namespace cad::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kChildDir = "KORVEX_AUTOSAVE_KILL_DIR";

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
    ASSERT_TRUE(save_part_file(state.part, doc));
    state.file_path = doc;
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
    const std::string filter = "--gtest_filter=AutosaveKill.Child";
    const std::string env_entry = std::string(kChildDir) + "=" + dir.path().string();
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(const_cast<char*>(env_entry.c_str()));
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(filter.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!fs::exists(dir / "at-gate") && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) FAIL() << "the child ended before the gate: " << status;
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(fs::exists(dir / "at-gate")) << "the child's writer never reached the gate";
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    AppState restarted = state_in(dir.path());
    queue_recovery_candidates(restarted, {});
    ASSERT_TRUE(restarted.recovery_candidate) << "the backup beside the part is offered";
    EXPECT_EQ(restarted.recovery_candidate->autosave_path, dir / "bracket.cadpart.autosave");
    EXPECT_EQ(restarted.recovery_candidate->document_path, dir / "bracket.cadpart");
    EXPECT_TRUE(restarted.recovery_queue.empty());
    auto whole = load_part_file(restarted.recovery_candidate->autosave_path);
    ASSERT_TRUE(whole) << "the backup is not truncated: " << whole.error().to_string();

    answer_recovery(restarted, RecoveryAnswer::Recover);
    EXPECT_EQ(restarted.status_text, "Recovered from " + (dir / "bracket.cadpart.autosave").string());
    EXPECT_EQ(restarted.part.globals["w"], "edited");
    EXPECT_EQ(restarted.file_path, dir / "bracket.cadpart");
    EXPECT_TRUE(session_has_unsaved_changes(restarted));
}

}  // namespace
}  // namespace cad::ui
