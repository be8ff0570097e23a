#pragma once
// Starting another program and leaving it to run: the file manager opened on a folder, and the
// like. The program is looked up on PATH and started directly, never through a shell, so every
// argument reaches it exactly as given (a folder name with spaces, quotes or a leading dash is
// one argument). The caller does not wait: a detached thread of this layer waits for the child
// so that it never lingers as a zombie, and reports how it ended.
//
// Any thread may call; the exit callback runs on the waiting thread.

#include <expected>
#include <functional>
#include <string>
#include <vector>

namespace cad {

// How a started program ended, as the waiting thread saw it.
struct LaunchExit {
    int exit_code = 0;  // valid when `signal` is 0
    int signal = 0;     // the signal that ended it, 0 when it exited
    [[nodiscard]] bool success() const { return signal == 0 && exit_code == 0; }
};

// A short English description of an unsuccessful end: "exited with status 3",
// "ended by signal 9".
std::string launch_exit_text(const LaunchExit& exit);

// Starts `program` (looked up on PATH) with `arguments` after the program name. The error text
// (strerror of the failure, "No such file or directory" for a program not found) when it could
// not be started; `on_exit` is then never called. Otherwise returns at once; `on_exit` (when
// set) is called once on the waiting thread after the child ended.
std::expected<void, std::string> launch_detached(const std::string& program, const std::vector<std::string>& arguments,
                                                 std::function<void(const LaunchExit&)> on_exit = {});

}  // namespace cad
