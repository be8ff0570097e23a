#pragma once
// The driver's side of the test mode's folder protocol, for the tests that run the real program
// with --native-ui-qa: a private environment, the program started on a folder and a part file,
// numbered command files written whole and their answers read back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include <sys/types.h>
#include <nlohmann/json.hpp>

#include "support/process.h"
#include "support/temp_dir.h"

namespace cad::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Json = nlohmann::json;

std::map<std::string, std::string> program_env(const TempDir& dir);

std::optional<std::string> read_file(const fs::path& p);

// User plus system CPU seconds the process has used, from /proc/{pid}/stat; negative when it
// cannot be read.
double process_cpu_seconds(pid_t pid);

// A command file written whole into `commands` (a temporary name first, then the rename).
void write_command_file(const fs::path& commands, std::uint64_t n, const std::string& verb, Json args);
// The name of command `n` and of its answer: "000007.json", "000007.done.json".
std::string command_file_name(std::uint64_t n, const char* suffix = ".json");

// The driver's side of the folder protocol.
class QaRun {
public:
    // `extra_env` adds to the private environment (CAD_QA_REAL_INPUT=1 lets the X server's keys in).
    // An empty `fixture` starts the run without a part file.
    QaRun(const TempDir& dir, const fs::path& fixture, const std::map<std::string, std::string>& extra_env = {});
    ~QaRun();

    const fs::path& dir() const { return qa_; }

    std::optional<Json> ready(std::chrono::seconds timeout = 60s);

    // Writes the next command file whole (a temporary name first, then the rename) and returns its
    // number.
    std::uint64_t send(const std::string& verb, Json args = Json::object(), std::optional<std::uint64_t> seq = {});

    Json answer(std::uint64_t n, std::chrono::seconds timeout = 40s);

    Json call(const std::string& verb, Json args = Json::object());

    ProcessResult finish();

    std::string log() const;

private:
    fs::path qa_;
    std::uint64_t next_ = 1;
    std::future<ProcessResult> run_;
};

// Whether the window shows a widget of that role and accessible name, read from the
// accessibility tree through the click verb: a found node is clicked, or answers that the click
// did not register there (a label takes no click), and a name shown in several places is
// ambiguous; a missing one answers that it "was not rendered".
bool qa_shows(QaRun& qa, const std::string& role, const std::string& name);

}  // namespace cad::test
