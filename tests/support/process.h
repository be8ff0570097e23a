#pragma once
// Runs a program as a child process and collects its exit code and output, for tests of the
// real executable.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace cad::test {

struct ProcessResult {
    int exit_code = -1;  // -1 when the child did not exit normally
    int signal = 0;      // the signal that ended the child, 0 when it exited
    std::string out;
    std::string err;
};

// `env` replaces the child's environment entirely when `clear_env` is set (all but the
// sanitizers' options, which belong to the test run rather than to the environment under test),
// otherwise it is added to (and overrides) the parent's.
ProcessResult run_process(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env = {}, bool clear_env = false);

// The folder holding the built programs (build/bin), from the test environment.
std::filesystem::path bin_dir();

}  // namespace cad::test
