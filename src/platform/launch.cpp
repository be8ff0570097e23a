#include "platform/launch.h"

#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "cad_core/log.h"

extern char** environ;

namespace cad {

std::string launch_exit_text(const LaunchExit& exit) {
    if (exit.signal != 0) return fmt::format("ended by signal {}", exit.signal);
    return fmt::format("exited with status {}", exit.exit_code);
}

std::expected<void, std::string> launch_detached(const std::string& program, const std::vector<std::string>& arguments,
                                                 std::function<void(const LaunchExit&)> on_exit) {
    std::vector<std::string> owned;
    owned.reserve(arguments.size() + 1);
    owned.push_back(program);
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(owned.size() + 1);
    for (std::string& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The child keeps standard input, output and error and nothing else of ours: a file manager
    // left running must not hold the program's files, sockets or pipes open.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    // posix_spawnp reports a program that cannot be executed (not found, not executable) through
    // its result, so the caller learns of it here instead of from an exit status of 127.
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return std::unexpected(std::string(std::strerror(rc)));

    std::thread([pid, on_exit = std::move(on_exit)] {
        pthread_setname_np(pthread_self(), "launch-reaper");
        int status = 0;
        pid_t waited = 0;
        do {
            waited = waitpid(pid, &status, 0);
        } while (waited < 0 && errno == EINTR);
        if (waited != pid || !on_exit) return;
        LaunchExit exit;
        if (WIFSIGNALED(status)) {
            exit.signal = WTERMSIG(status);
        } else if (WIFEXITED(status)) {
            exit.exit_code = WEXITSTATUS(status);
        }
        // Nothing may escape a thread's top: the report is lost, the program goes on.
        try {
            on_exit(exit);
        } catch (const std::exception& e) {
            log_target("platform::launch")->error("exit report failed error={}", e.what());
        } catch (...) {
            log_target("platform::launch")->error("exit report failed error=unknown");
        }
    }).detach();
    return {};
}

}  // namespace cad
