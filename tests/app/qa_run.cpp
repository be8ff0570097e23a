/*
 * Runs the program on a background thread and talks to it through files in one folder: commands go
 * in numbered, and answers are polled for under the same number. Call ready() before the first
 * command, since the constructor makes the folder itself but not its commands subfolder. The
 * future of the run tells the polling loops when the program has ended. finish() consumes that
 * future, so ready(), answer() and call() must not follow it.
 */
#include "qa_run.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>

namespace cad::test {

std::map<std::string, std::string> program_env(const TempDir& dir) {
    std::map<std::string, std::string> env{{"HOME", (dir / "home").string()},
                                           {"LOCALAPPDATA", (dir / "local").string()},
                                           {"APPDATA", (dir / "roaming").string()},
                                           {"TMPDIR", fs::temp_directory_path().string()},
                                           {"PATH", "/usr/bin:/bin"}};
    // A variable unset here stays absent instead of being passed on as an empty string.
    for (const char* name : {"DISPLAY", "XAUTHORITY", "LP_NUM_THREADS"})
        if (const char* v = std::getenv(name)) env[name] = v;
    return env;
}

std::optional<std::string> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A missing file gives nullopt, while an existing empty one gives an empty string; the polling
    // loops rely on the difference.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

QaRun::QaRun(const TempDir& dir, const fs::path& fixture, const std::map<std::string, std::string>& extra_env)
    : qa_(dir / "qa") {
    fs::create_directory(dir / "home");
    fs::create_directory(qa_);
    // Replacing the mode leaves 0700 whatever the umask gave.
    fs::permissions(qa_, fs::perms::owner_all, fs::perm_options::replace);
    const std::string program = (bin_dir() / "korvex-cad").string();
    std::map<std::string, std::string> env = program_env(dir);
    // Assignment lets a caller's value win over the private default of the same name.
    for (const auto& [name, value] : extra_env) env[name] = value;
    // The task reads qa_ through this. Destroying a std::async future waits for its task, and run_
    // is declared after qa_, so qa_ outlives the task.
    run_ = std::async(std::launch::async, [program, this, env = std::move(env), fixture] {
        std::vector<std::string> args{"--native-ui-qa", qa_.string()};
        if (!fixture.empty()) args.push_back(fixture.string());
        return run_process(program, args, env, true);
    });
}

QaRun::~QaRun() {
    // After finish() the future is no longer valid, and waiting on it would be undefined.
    if (run_.valid() && run_.wait_for(0s) != std::future_status::ready) {
        // A failed test must not leave the window behind: quit without saving.
        send("quit", {{"discard", true}});
        run_.wait_for(30s);
    }
}

std::optional<Json> QaRun::ready(std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (auto text = read_file(qa_ / "ready.json")) return Json::parse(*text);
        // A program that ended early stops the wait at once instead of using up the timeout.
        if (run_.wait_for(0s) == std::future_status::ready) return std::nullopt;
        std::this_thread::sleep_for(5ms);
    }
    return std::nullopt;
}

void write_command_file(const fs::path& commands, std::uint64_t n, const std::string& verb, Json args) {
    Json cmd{{"schema_version", 1}, {"sequence", n}, {"verb", verb}, {"args", std::move(args)}};
    const fs::path final_path = commands / command_file_name(n);
    const fs::path tmp = commands / (command_file_name(n) + ".part");
    {
        // The inner scope closes the stream, so all bytes are written out before the rename gives
        // the file its final name.
        std::ofstream out(tmp, std::ios::binary);
        out << cmd.dump();
    }
    fs::rename(tmp, final_path);
}

std::string command_file_name(std::uint64_t n, const char* suffix) {
    char buf[32];
    // Pads to six digits and widens beyond that. The largest number has 20 digits, so with
    // ".done.json" and the terminator it takes 31 of the 32 bytes.
    std::snprintf(buf, sizeof buf, "%06llu%s", static_cast<unsigned long long>(n), suffix);
    return buf;
}

std::uint64_t QaRun::send(const std::string& verb, Json args, std::optional<std::uint64_t> seq) {
    // An explicit number leaves the counter alone: after command 1, sending with 7 writes
    // 000007.json, and the next plain send is still 2.
    const std::uint64_t n = seq ? *seq : next_++;
    write_command_file(qa_ / "commands", n, verb, std::move(args));
    return n;
}

Json QaRun::answer(std::uint64_t n, std::chrono::seconds timeout) {
    const fs::path p = qa_ / "commands" / command_file_name(n, ".done.json");
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (auto text = read_file(p)) return Json::parse(*text);
        if (run_.wait_for(0s) == std::future_status::ready) break;
        // Most answers come within a few frames; a look costs one failed open.
        std::this_thread::sleep_for(2ms);
    }
    ADD_FAILURE() << "no answer for " << n;
    // The failure is non-fatal, so the caller carries on with a null value.
    return Json();
}

Json QaRun::call(const std::string& verb, Json args) { return answer(send(verb, std::move(args))); }

ProcessResult QaRun::finish() {
    EXPECT_EQ(run_.wait_for(30s), std::future_status::ready) << "the program did not end";
    return run_.get();
}

double process_cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The fields after the command name, which is in parentheses and may hold spaces.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    // Both counts are in clock ticks: 250 user and 50 system at 100 ticks a second give 3.0.
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::string QaRun::log() const { return read_file(qa_ / "app.log").value_or(""); }

// The probe is a real click, so a widget that is found may also act on it.
bool qa_shows(QaRun& qa, const std::string& role, const std::string& name) {
    const Json answer = qa.call("click", {{"role", role}, {"name", name}});
    if (answer["ok"] == true) return true;
    const std::string error = answer["error"].is_string() ? answer["error"].get<std::string>() : "";
    if (error.starts_with("the injected click did not register as a click")) return true;
    if (error.find("is ambiguous") != std::string::npos) return true;  // shown in more than one place
    // Any other error, such as a refused command, fails the test here instead of passing quietly
    // as not shown.
    EXPECT_NE(error.find("was not rendered"), std::string::npos) << answer.dump(2);
    return false;
}

}  // namespace cad::test
