// An X server of its own for each window test process. The window tests press keys, move the pointer
// and hold the keyboard focus; on one shared display two of them at once would take each other's
// input, so they used to run one at a time. With a private Xvfb per process (started before the
// first test, gone with the process) they run side by side like every other test. Without Xvfb on
// the machine the process keeps the display it was given, and the tests that need one skip as before.
#include "private_display.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>

namespace cad::test {

int end_child_server(pid_t pid, std::chrono::milliseconds ask_every, int asks) {
    for (int ask = 0;; ++ask) {
        const bool last = ask >= asks;
        kill(pid, last ? SIGKILL : SIGTERM);
        const auto until = std::chrono::steady_clock::now() + ask_every;
        do {
            int status = 0;
            const pid_t got = waitpid(pid, &status, WNOHANG);
            if (got == pid) return status;
            if (got < 0 && errno != EINTR) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (last || std::chrono::steady_clock::now() < until);
    }
}

}  // namespace cad::test

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

class PrivateDisplay : public ::testing::Environment {
public:
    void SetUp() override {
        // The software renderer starts one thread per core of the machine in every window, and a
        // frame waits for the slowest of them: with several window tests side by side, each with
        // the machine's count, the frames stall on threads the other windows keep busy. Three
        // render a frame almost as fast as fifteen, and a window test then keeps about one core
        // busy (tests/app/CMakeLists.txt counts one); the programs the tests start take the same
        // from this environment.
        setenv("LP_NUM_THREADS", "3", 0);
        if (access(kXvfb, X_OK) != 0) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ < 0) {
            close(fds[0]);
            close(fds[1]);
            return;
        }
        if (pid_ == 0) {
            // The server goes with the test process, also when the process is killed.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(1);
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            // The server's own messages would bury the test's output.
            if (freopen("/dev/null", "w", stderr) == nullptr) _exit(1);
            execl(kXvfb, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                  "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        pollfd pfd{fds[0], POLLIN, 0};
        while (poll(&pfd, 1, 10000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            stop();
            return;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        // The shared display's cookie does not belong to this server, which takes local clients.
        unsetenv("XAUTHORITY");
    }

    void TearDown() override { stop(); }

private:
    void stop() {
        if (pid_ <= 0) return;
        cad::test::end_child_server(pid_);
        pid_ = -1;
    }

    pid_t pid_ = -1;
};

[[maybe_unused]] const ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new PrivateDisplay);

}  // namespace
