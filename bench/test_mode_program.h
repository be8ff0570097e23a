#pragma once
// The built program in test mode, driven the way its tests drive it: started on a private folder
// (new, empty, 0700), ready once it writes ready.json, each command written aside and renamed into
// the folder's commands/ and answered by a .done.json beside it. Needs a display.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace cad::bench {

// The resident set of a process in MiB, from its status file (0 when it cannot be read).
inline double resident_mb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("VmRSS:")) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0;
}

// korvex-cad as built beside the benchmark programs (build/bin next to build/bench).
inline std::filesystem::path built_program() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "korvex-cad";
}

class TestModeProgram {
public:
    struct Options {
        std::vector<std::string> files;  // opened at start, after the folder
        std::vector<std::string> env;    // NAME=value entries that replace or join the inherited ones
        bool quiet = false;              // the program's log would interleave with the benchmark's table
    };

    TestModeProgram(const std::filesystem::path& folder, const Options& options) : folder_(folder) {
        const std::string program = built_program().string();
        std::vector<std::string> args{program, "--native-ui-qa", folder.string()};
        args.insert(args.end(), options.files.begin(), options.files.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        std::vector<std::string> env_text;
        for (char** e = environ; *e; ++e) {
            const std::string_view entry(*e);
            bool replaced = false;
            for (const std::string& mine : options.env)
                if (entry.starts_with(mine.substr(0, mine.find('=') + 1))) replaced = true;
            if (!replaced) env_text.emplace_back(entry);
        }
        env_text.insert(env_text.end(), options.env.begin(), options.env.end());
        std::vector<char*> envp;
        for (std::string& e : env_text) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (options.quiet) {
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        }
        const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            pid_ = -1;
            error_ = "cannot start " + program;
            return;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        std::error_code ec;
        while (!std::filesystem::exists(folder_ / "ready.json", ec)) {
            if (std::chrono::steady_clock::now() > end) {
                error_ = "no ready.json within a minute";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ready_ = true;
    }
    TestModeProgram(const TestModeProgram&) = delete;
    TestModeProgram& operator=(const TestModeProgram&) = delete;
    ~TestModeProgram() {
        if (pid_ <= 0) return;
        if (ready_) call("quit", R"({"discard":true})");
        else kill(pid_, SIGKILL);  // it never came up: nothing to save or quit
        int status = 0;
        waitpid(pid_, &status, 0);
    }

    bool ok() const { return ready_ && error_.empty(); }
    const std::string& error() const { return error_; }
    const std::filesystem::path& folder() const { return folder_; }
    // The program's process, for reading its /proc entries; -1 when it never started.
    pid_t pid() const { return pid_; }

    // Runs one command and returns the wall time until its answer in milliseconds, or nothing when
    // no answer came within `limit` or the answer is not "ok": true (the program is then marked
    // failed, with the reason in error()).
    std::optional<double> call(const std::string& verb, const std::string& args_json,
                               std::chrono::seconds limit = std::chrono::seconds(60)) {
        const std::uint64_t n = next_++;
        last_answered_ = false;
        const std::filesystem::path commands = folder_ / "commands";
        const std::filesystem::path tmp = commands / (number_name(n, ".json") + ".part");
        {
            std::ofstream out(tmp, std::ios::binary);
            out << R"({"schema_version":1,"sequence":)" << n << R"(,"verb":")" << verb << R"(","args":)" << args_json
                << "}";
        }
        const auto start = std::chrono::steady_clock::now();
        std::error_code ec;
        std::filesystem::rename(tmp, commands / number_name(n, ".json"), ec);
        const std::filesystem::path answer = commands / number_name(n, ".done.json");
        while (!ec && !std::filesystem::exists(answer, ec)) {
            if (std::chrono::steady_clock::now() > start + limit) {
                if (error_.empty()) error_ = verb + ": no answer";
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        last_elapsed_ = elapsed.count();
        std::ifstream in(answer);
        last_answer_.assign(std::istreambuf_iterator<char>(in), {});
        last_answered_ = !ec;
        if (ec || !answered_ok(last_answer_)) {
            if (error_.empty()) error_ = verb + ": " + (ec ? ec.message() : last_answer_);
            return std::nullopt;
        }
        return elapsed.count();
    }

    // Runs one command and returns the wall time until its answer, whatever the answer says (a
    // step that timed out waiting to settle still answers, with the frames it waited through);
    // nothing only when no answer came within `limit`.
    std::optional<double> call_answered(const std::string& verb, const std::string& args_json,
                                        std::chrono::seconds limit = std::chrono::seconds(60)) {
        const std::string before = error_;
        const auto elapsed = call(verb, args_json, limit);
        if (elapsed) return elapsed;
        if (!last_answered_) return std::nullopt;
        // Answered, but not "ok": the answer stands, the program is not marked failed.
        error_ = before;
        return last_elapsed_;
    }

    // The text of the last answer read (empty before the first).
    const std::string& last_answer() const { return last_answer_; }

    // A number the last answer gives under `key` (the first occurrence, however it is spaced),
    // such as "max_ms" of its frame timing; nothing when it has none.
    std::optional<double> answer_number(std::string_view key) const {
        const std::string quoted = "\"" + std::string(key) + "\"";
        const auto at = last_answer_.find(quoted);
        if (at == std::string::npos) return std::nullopt;
        const auto value = last_answer_.find_first_not_of(" :\n\t", at + quoted.size());
        if (value == std::string::npos) return std::nullopt;
        char* end = nullptr;
        const double number = std::strtod(last_answer_.c_str() + value, &end);
        if (end == last_answer_.c_str() + value) return std::nullopt;
        return number;
    }

    // Whether an answer file says "ok": true, however it is spaced.
    static bool answered_ok(const std::string& text) {
        const auto key = text.find(R"("ok")");
        if (key == std::string::npos) return false;
        const auto value = text.find_first_not_of(" :\n\t", key + 4);
        return value != std::string::npos && text.compare(value, 4, "true") == 0;
    }

private:
    static std::string number_name(std::uint64_t n, const char* suffix) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%06llu%s", static_cast<unsigned long long>(n), suffix);
        return buf;
    }

    std::filesystem::path folder_;
    pid_t pid_ = -1;
    bool ready_ = false;
    std::string error_;
    std::string last_answer_;
    double last_elapsed_ = 0;
    bool last_answered_ = false;
    std::uint64_t next_ = 1;
};

}  // namespace cad::bench
