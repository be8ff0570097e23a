// The window test process's private X server must end with the process: a stop request it misses
// would otherwise keep the process waiting for it, until the test run's time limit kills both.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "private_display.h"

namespace cad::test {
namespace {

using namespace std::chrono_literals;

// How a stand-in for the server answers SIGTERM.
enum class Answer { Ends, MissesTheFirst, Ignores };

volatile sig_atomic_t g_requests_seen = 0;

void end_on_the_second_request(int) {
    g_requests_seen = g_requests_seen + 1;
    if (g_requests_seen >= 2) _exit(0);
}

// A child that waits for signals and answers SIGTERM so, ready when this returns.
pid_t start_stand_in(Answer answer) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls here: the test process has other threads.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(ready[0]);
        struct sigaction sa {};
        sa.sa_handler = answer == Answer::Ends      ? SIG_DFL
                        : answer == Answer::Ignores ? SIG_IGN
                                                    : end_on_the_second_request;
        sigaction(SIGTERM, &sa, nullptr);
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        sigprocmask(SIG_UNBLOCK, &term, nullptr);
        const char c = 1;
        if (write(ready[1], &c, 1) != 1) _exit(1);
        for (;;) pause();
    }
    close(ready[1]);
    char c = 0;
    const bool started = pid > 0 && read(ready[0], &c, 1) == 1;
    close(ready[0]);
    return started ? pid : -1;
}

TEST(EndChildServer, EndsAndReapsTheServerHoweverItAnswersTheStopRequest) {
    struct Case {
        const char* what;
        Answer answer;
        int ended_by;  // the signal that ended it, 0 for its own exit
    };
    const Case cases[] = {
        {"ends on the request", Answer::Ends, SIGTERM},
        {"misses the first request", Answer::MissesTheFirst, 0},
        {"ignores every request", Answer::Ignores, SIGKILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pid_t pid = start_stand_in(c.answer);
        ASSERT_GT(pid, 0);
        // A stop that waits for ever is ended from here, so that the test fails instead of hanging.
        std::mutex mutex;
        std::condition_variable changed;
        bool returned = false, rescued = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            if (!changed.wait_for(lock, 3s, [&] { return returned; })) {
                rescued = true;
                kill(pid, SIGKILL);
            }
        });
        const int status = end_child_server(pid, 20ms, 3);
        {
            std::lock_guard lock(mutex);
            returned = true;
        }
        changed.notify_all();
        watchdog.join();
        EXPECT_FALSE(rescued) << "the stop waited for a server that had not ended";
        if (c.ended_by == 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.ended_by) << "status " << status;
        }
        EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1) << "the server was left unreaped";
    }
}

}  // namespace
}  // namespace cad::test
