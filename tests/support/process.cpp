/*
 * Starts a child with its own arguments and environment, standard input from /dev/null and both
 * output streams on pipes, then drains the pipes together and reaps the child. The order matters:
 * the parent closes its write ends before reading, and waits for the child after the read loop.
 * Failing to create the pipes or to spawn throws, while the child's own failure is reported in the
 * result.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace cad::test {

std::filesystem::path bin_dir() {
    if (const char* d = std::getenv("KORVEX_BIN_DIR")) return d;
    // Run by hand: test programs live in build/tests, the programs in build/bin.
    std::error_code ec;
    // Dropping the program name and then its folder turns build/tests/foo into build, to which bin
    // is added.
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.parent_path().parent_path() / "bin";
    return std::filesystem::path("bin");
}

ProcessResult run_process(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env, bool clear_env) {
    int out_pipe[2], err_pipe[2];
    // Close-on-exec keeps these descriptors out of the new program; the copies that adddup2 makes
    // on the standard streams lack the flag and stay open.
    if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");

    std::map<std::string, std::string> merged;
    if (!clear_env) {
        for (char** e = environ; *e; ++e) {
            std::string kv = *e;
            auto eq = kv.find('=');
            // Splitting at the first '=' keeps later ones in the value: A=b=c gives name A and
            // value b=c.
            if (eq != std::string::npos) merged[kv.substr(0, eq)] = kv.substr(eq + 1);
        }
    } else {
        // Under the sanitizer run a child of its own environment is still checked as every other
        // program is: with the run's suppressions, its halt on the first report, and the leak
        // check's options that keep its tracer from crashing at exit.
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* v = std::getenv(name)) merged[name] = v;
    }
    for (auto& [k, v] : env) merged[k] = v;
    std::vector<std::string> env_strings;
    for (auto& [k, v] : merged) env_strings.push_back(k + "=" + v);
    // These pointers borrow from env_strings, so that vector must be complete before this loop and
    // outlive the spawn; argv depends on argv_strings in the same way.
    std::vector<char*> envp;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argv_strings{program.string()};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    // The write ends are already closed on both paths; if the parent kept one, read would never
    // report end of file.
    if (rc != 0) {
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        throw std::runtime_error("posix_spawn failed for " + program.string());
    }

    ProcessResult result;
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = 2;
    char buf[4096];
    // Polling both pipes avoids a deadlock where the child blocks on a full stderr pipe while the
    // parent waits on stdout.
    while (open_count > 0) {
        if (::poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP counts too, since a pipe closed with nothing left may report that alone; the
            // read then returns 0 and ends it.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                // poll skips negative descriptors, so a finished pipe drops out of the wait.
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // An exit with 3 gives exit_code 3 and signal 0; a child killed by SIGKILL gives -1 and 9.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

}  // namespace cad::test
