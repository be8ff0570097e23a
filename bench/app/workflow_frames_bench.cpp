// The heavy frames of two workflows as their user waits for them, in the real program in test
// mode: each iteration is a new process on a fresh private folder, driven to the point where a
// page opens. A ping answers after about one ordinary frame, so the median of ten pings before
// the opening (`ping_ms`) stands for the scene's ordinary frame, and the slowest of the pings
// after it (`slowest_after_ms`) shows a heavy frame among the ones that follow: work the page
// left for later, such as a preview the worker sends back, lands there rather than in the
// opening command's own answer (`open_ms`).
// - The mate editor: an assembly of two blocks, the Mate command run, then the first face picked
//   into it (`first_pick_ms`).
// - The Edge Flange page: a sheet-metal plate, Edge Flange run and its edge picked in the view,
//   which opens the page; its preview follows from the worker.
// Each runs with the driver's shader cache as the user has it and with an empty one of its own
// (`cold_driver_cache:1`): the first draw of a drawing state costs the software driver its
// compilation, which a filled cache mostly saves.
// Needs a display (run under xvfb-run on a machine without one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "sketch/builders.h"
#include "support/sheet_part.h"

extern char** environ;

namespace cad {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string number_name(std::uint64_t n, const char* suffix) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%06llu%s", static_cast<unsigned long long>(n), suffix);
    return buf;
}

// Whether an answer file says "ok": true, however it is spaced.
bool answered_ok(const std::string& text) {
    const auto key = text.find(R"("ok")");
    if (key == std::string::npos) return false;
    const auto value = text.find_first_not_of(" :\n\t", key + 4);
    return value != std::string::npos && text.compare(value, 4, "true") == 0;
}

// The 120 x 80 x 40 block centred on the origin, from z = 0 up.
bool save_block(const fs::path& path) {
    Document part = new_part_document("Block");
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {-60, -40}, {60, 40});
    const SketchId sketch = SketchId::new_id();
    part.sketches.emplace(
        sketch, SketchNode{.name = "Sketch1", .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XY}});
    ExtrudeBoss boss;
    boss.sketch = sketch;
    boss.distance = 40;
    insert_feature_node(part, "Extrude1", std::move(boss));
    return save_part_file(part, path).has_value();
}

// A Base Flange plate of 100 x 60, sheet 2 thick.
bool save_plate(const fs::path& path) {
    Document part = new_part_document("Plate");
    test::add_base_flange(part, {0, 0}, {100, 60});
    return save_part_file(part, path).has_value();
}

// One program in test mode on a fresh private folder, started on a part file.
class Session {
public:
    // With `cold_driver_cache` the software OpenGL driver starts on an empty shader cache of the
    // run's own, as on a machine that never ran the program; otherwise it keeps the user's, which
    // earlier runs filled.
    Session(const std::function<bool(const fs::path&)>& make_fixture, bool cold_driver_cache) {
        std::string pattern = (fs::temp_directory_path() / "cad-frames-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error_ = "mkdtemp failed";
            return;
        }
        root_ = pattern;
        qa_ = root_ / "qa";
        fs::create_directory(qa_);
        fs::permissions(qa_, fs::perms::owner_all, fs::perm_options::replace);
        fixture_ = root_ / "fixture.cadpart";
        if (!make_fixture(fixture_)) {
            error_ = "the fixture was not saved";
            return;
        }
        const fs::path program = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "korvex-cad";
        std::string a0 = program.string(), a1 = "--native-ui-qa", a2 = qa_.string(), a3 = fixture_.string();
        char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
        // The program's log would interleave with the benchmark's table.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> env_text;
        for (char** e = environ; *e; ++e)
            if (!std::string_view(*e).starts_with("MESA_SHADER_CACHE_DIR=")) env_text.emplace_back(*e);
        if (cold_driver_cache) {
            fs::create_directory(root_ / "shader-cache");
            env_text.push_back("MESA_SHADER_CACHE_DIR=" + (root_ / "shader-cache").string());
        }
        std::vector<char*> envp;
        for (std::string& e : env_text) envp.push_back(e.data());
        envp.push_back(nullptr);
        const int spawned = posix_spawn(&pid_, a0.c_str(), &quiet, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&quiet);
        if (spawned != 0) {
            error_ = "cannot start " + a0;
            return;
        }
        const auto end = std::chrono::steady_clock::now() + 60s;
        std::error_code ec;
        while (!fs::exists(qa_ / "ready.json", ec)) {
            if (std::chrono::steady_clock::now() > end) {
                error_ = "no ready.json within a minute";
                return;
            }
            std::this_thread::sleep_for(5ms);
        }
        ready_ = true;
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() {
        if (pid_ > 0) {
            if (ready_) call("quit", R"({"discard":true})");
            else kill(pid_, SIGKILL);  // it never came up: nothing to save or quit
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }

    bool ok() const { return ready_ && error_.empty(); }
    const std::string& error() const { return error_; }
    const fs::path& fixture() const { return fixture_; }

    // Runs one command and returns the wall time until its answer, in milliseconds; a command that
    // fails or is not answered marks the session failed.
    double call(const std::string& verb, const std::string& args_json) {
        const std::uint64_t n = next_++;
        const fs::path commands = qa_ / "commands";
        const fs::path tmp = commands / (number_name(n, ".json") + ".part");
        {
            std::ofstream out(tmp, std::ios::binary);
            out << R"({"schema_version":1,"sequence":)" << n << R"(,"verb":")" << verb << R"(","args":)" << args_json
                << "}";
        }
        const auto start = std::chrono::steady_clock::now();
        fs::rename(tmp, commands / number_name(n, ".json"));
        const fs::path answer = commands / number_name(n, ".done.json");
        const auto end = start + 60s;
        std::error_code ec;
        while (!fs::exists(answer, ec)) {
            if (std::chrono::steady_clock::now() > end) {
                error_ = verb + ": no answer";
                return 0;
            }
            std::this_thread::sleep_for(200us);
        }
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        std::ifstream in(answer);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        if (!answered_ok(text) && error_.empty()) error_ = verb + ": " + text;
        return elapsed.count();
    }

    // The slowest of eight pings: a heavy frame among the ones that follow shows as one slow ping.
    double slowest_ping() {
        double slowest = 0;
        for (int i = 0; i < 8; ++i) slowest = std::max(slowest, call("ping", "{}"));
        return slowest;
    }

    // The median wall time of ten pings: one ordinary frame of the scene as it stands.
    double median_ping() {
        std::vector<double> times;
        for (int i = 0; i < 10; ++i) times.push_back(call("ping", "{}"));
        std::ranges::sort(times);
        return (times[4] + times[5]) / 2;
    }

private:
    fs::path root_, qa_, fixture_;
    pid_t pid_ = -1;
    bool ready_ = false;
    std::string error_;
    std::uint64_t next_ = 1;
};

double median(std::vector<double> v) {
    std::ranges::sort(v);
    return v.empty() ? 0 : (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
}

void BM_mate_editor_open(benchmark::State& st) {
    if (!std::getenv("DISPLAY")) {
        st.SkipWithError("no display: run under xvfb-run");
        return;
    }
    std::vector<double> open, pick, ping, after;
    for (auto _ : st) {
        Session qa(save_block, st.range(0) == 1);
        if (!qa.ok()) {
            st.SkipWithError(qa.error().c_str());
            return;
        }
        qa.call("resize", R"({"width":1280,"height":900})");
        qa.call("settle", R"({"timeout_ms":20000})");
        qa.call("command", R"({"name":"New Assembly"})");
        qa.call("standard_view", R"({"name":"top"})");
        for (const char* x : {"0.5", "0.8"}) {
            qa.call("arm_file_dialog", R"({"purpose":"open","path":")" + qa.fixture().string() + R"("})");
            qa.call("command", R"({"name":"Insert Component"})");
            qa.call("click_viewport", std::string(R"({"x":)") + x + R"(,"y":0.5})");
            qa.call("settle", R"({"timeout_ms":20000})");
        }
        qa.call("standard_view", R"({"name":"isometric"})");
        qa.call("command", R"({"name":"Zoom to Fit"})");
        qa.call("settle", R"({"timeout_ms":20000})");
        ping.push_back(qa.median_ping());
        open.push_back(qa.call("command", R"({"name":"Mate"})"));
        after.push_back(qa.slowest_ping());
        pick.push_back(qa.call("pick_world", R"({"x":-50,"y":-30,"z":40})"));
        after.back() = std::max(after.back(), qa.slowest_ping());
        if (!qa.ok()) {
            st.SkipWithError(qa.error().c_str());
            return;
        }
    }
    st.counters["ping_ms"] = median(ping);
    st.counters["open_ms"] = median(open);
    st.counters["first_pick_ms"] = median(pick);
    st.counters["slowest_after_ms"] = median(after);
}
BENCHMARK(BM_mate_editor_open)
    ->ArgName("cold_driver_cache")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_edge_flange_page_open(benchmark::State& st) {
    if (!std::getenv("DISPLAY")) {
        st.SkipWithError("no display: run under xvfb-run");
        return;
    }
    std::vector<double> open, ping, after;
    for (auto _ : st) {
        Session qa(save_plate, st.range(0) == 1);
        if (!qa.ok()) {
            st.SkipWithError(qa.error().c_str());
            return;
        }
        qa.call("resize", R"({"width":1280,"height":800})");
        qa.call("settle", R"({"timeout_ms":20000})");
        qa.call("command", R"({"name":"Edge Flange"})");
        ping.push_back(qa.median_ping());
        open.push_back(qa.call("pick_world", R"({"x":50,"y":0,"z":2})"));
        after.push_back(qa.slowest_ping());
        if (!qa.ok()) {
            st.SkipWithError(qa.error().c_str());
            return;
        }
    }
    st.counters["ping_ms"] = median(ping);
    st.counters["open_ms"] = median(open);
    st.counters["slowest_after_ms"] = median(after);
}
BENCHMARK(BM_edge_flange_page_open)
    ->ArgName("cold_driver_cache")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
}  // namespace cad
