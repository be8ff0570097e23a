// The test mode's command channel, headless: the private writer of the driver's files (no write
// through a link, no overwrite at creation), the line log and the failure file, "ready.json" on
// the second frame, the frame timing's nearest ranks, the closing decision, the answers, settling
// and the deadline texts. The step machine and what follows it are in
// native_qa_channel_steps_test.cpp.

#include "ui/qa/native_qa_channel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fmt/format.h>
#include <unistd.h>

#include <fstream>

#include "json/reader.h"
#include "qa_channel_fixture.h"
#include "support/temp_dir.h"
#include "ui/qa/native_qa_mode.h"
#include "ui/state/part_context.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using cad::test::read_all;
using test::Channel;
using test::contains;

// ---- files ------------------------------------------------------------------------------------

TEST_F(Channel, OpeningMakesTheCommandsFolderAndLogsTheStart) {
    EXPECT_TRUE(fs::is_directory(dir.path() / "commands"));
    const auto lines = log();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], fmt::format("native QA channel v1 started: pid={} sha=0123abcd kernel=opencascade dir={}",
                                    ::getpid(), dir.path().string()));
    EXPECT_EQ(channel.next_expected, 1u);
    EXPECT_EQ(channel.frame, 0u);

    // A file where the folder should be.
    cad::test::TempDir other;
    other.write("commands", "x");
    auto refused = qa_open_channel(other.path(), {}, false);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().starts_with("create " + (other.path() / "commands").string() + ": "))
        << refused.error();
}

TEST_F(Channel, LogLinesCarryUnixMillisecondsAndFlattenLineBreaks) {
    const auto before =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    qa_append_log(*channel.dir, "two\r\nlines\nhere");
    const std::string text = read_all(channel.log_path);
    const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
    const auto m = cad::test::regex_groups(last, "([0-9]+) two  lines here\n");
    ASSERT_TRUE(m) << last;
    EXPECT_GE(std::stoll((*m)[1]), before);

    qa_write_failure(*channel.dir, "it broke");
    EXPECT_EQ(read_all(dir.path() / "failure.txt"), "it broke");
    qa_write_failure(*channel.dir, "again");
    EXPECT_EQ(read_all(dir.path() / "failure.txt"), "again") << "replaced, no line end";
    EXPECT_TRUE(contains(log(), "ERROR it broke"));
    EXPECT_TRUE(contains(log(), "ERROR again"));
}

TEST_F(Channel, TheWriterNeverWritesThroughALink) {
    const fs::path outside = dir.path() / "outside.txt";
    std::ofstream(outside) << "keep";
    // A link planted at the temporary name and one at the target itself.
    const fs::path target = dir.path() / "ready.json";
    fs::create_symlink(outside, dir.path() / "ready.json.tmp");
    ASSERT_TRUE(channel.dir->write_replacing("ready.json", "{}"));
    EXPECT_EQ(read_all(outside), "keep");
    EXPECT_EQ(read_all(target), "{}");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "ready.json.tmp")));

    const fs::path linked = dir.path() / "linked.json";
    fs::create_symlink(outside, linked);
    ASSERT_TRUE(channel.dir->write_replacing("linked.json", "new"));
    EXPECT_EQ(read_all(outside), "keep") << "the link is replaced, its target untouched";
    EXPECT_FALSE(fs::is_symlink(linked));
    struct stat st {};
    ASSERT_EQ(::stat(linked.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    auto failed = channel.dir->write_replacing("missing/x.json", "1");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(),
              "write " + (dir.path() / "missing" / "x.json.tmp").string() + ": No such file or directory");
}

TEST_F(Channel, ReadyJsonComesOnTheSecondFrameOnly) {
    frame();
    EXPECT_FALSE(fs::exists(dir.path() / "ready.json"));
    frame();
    auto ready = json::parse_json_value(read_all(dir.path() / "ready.json"));
    ASSERT_TRUE(ready);
    EXPECT_EQ(*ready, json::JsonValue({{"kernel", "opencascade"},
                                       {"pid", static_cast<std::uint64_t>(::getpid())},
                                       {"platform_input", "isolated"},
                                       {"qa_dir", dir.path().string()},
                                       {"schema_version", 1},
                                       {"sha", "0123abcd"},
                                       {"window_title", "CAD Native UI QA x"}}));
    EXPECT_FALSE(channel.ready);
    EXPECT_TRUE(contains(log(), "ready.json written"));
    EXPECT_FALSE(fs::exists(dir.path() / "ready.json.tmp"));
}

TEST_F(Channel, AFailedReadyJsonIsReportedOnceAndNotRetried) {
    fs::create_directory(dir.path() / "ready.json");  // a folder in the way of the rename
    std::ofstream(dir.path() / "ready.json" / "x") << "";
    frame();
    frame();
    frame();
    const std::string failure = read_all(dir.path() / "failure.txt");
    EXPECT_TRUE(failure.starts_with("write ready.json: rename to " + (dir.path() / "ready.json").string() + ": "))
        << failure;
    const auto lines = log();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("ERROR "); }),
              1);
}

// ---- answers ----------------------------------------------------------------------------------

TEST(QaFrameTiming, NearestRanks) {
    struct Row {
        std::vector<int> ms;
        std::uint64_t count;
        double p50, p95, max;
    };
    std::vector<int> twenty;
    for (int i = 20; i >= 1; --i) twenty.push_back(i);
    const Row rows[] = {
        {{}, 0, 0, 0, 0},  {{10, 20, 30}, 3, 20, 30, 30}, {{30, 10, 20}, 3, 20, 30, 30},
        {{5}, 1, 5, 5, 5}, {twenty, 20, 10, 19, 20},
    };
    for (const auto& r : rows) {
        std::vector<std::chrono::nanoseconds> samples;
        for (int v : r.ms) samples.push_back(std::chrono::milliseconds(v));
        const QaFrameTiming t = qa_frame_timing(samples);
        EXPECT_EQ(t.count, r.count);
        EXPECT_EQ(t.p50_ms, r.p50);
        EXPECT_EQ(t.p95_ms, r.p95);
        EXPECT_EQ(t.max_ms, r.max);
        ASSERT_EQ(t.samples_ms.size(), r.ms.size());
        for (std::size_t i = 0; i < r.ms.size(); ++i) EXPECT_EQ(t.samples_ms[i], r.ms[i]) << "recording order";
    }
    EXPECT_EQ(qa_frame_timing(std::vector{std::chrono::nanoseconds(1'500'250)}).samples_ms[0], 1.50025);
}

TEST(QaElapsed, WholeMillisecondsSaturating) {
    EXPECT_EQ(qa_elapsed_ms(std::chrono::nanoseconds(-5)), 0u);
    EXPECT_EQ(qa_elapsed_ms(std::chrono::nanoseconds(999'999)), 0u);
    EXPECT_EQ(qa_elapsed_ms(std::chrono::nanoseconds(2'345'678'901)), 2345u);
    EXPECT_EQ(qa_elapsed_ms(std::chrono::nanoseconds::max()), 9'223'372'036'854u);
}

TEST(QaClosingDecision, QuitClosesUnlessItFailedOrSaysClosingFalse) {
    struct Row {
        QaRequest request;
        std::optional<std::string> error;
        std::optional<json::JsonValue> data;
        bool closes;
    };
    const Row rows[] = {
        {qa::Quit{}, {}, {}, true},
        {qa::Quit{}, {}, json::JsonValue({{"closing", false}}), false},
        {qa::Quit{}, {}, json::JsonValue({{"closing", true}}), true},
        {qa::Quit{}, {}, json::JsonValue({{"closing", "no"}}), true},
        {qa::Quit{}, {}, json::JsonValue(3), true},
        {qa::Quit{}, std::string("quit: unsaved"), {}, false},
        {qa::Ping{}, {}, {}, false},
    };
    for (const auto& r : rows) {
        QaActiveCommand c;
        c.request = r.request;
        c.outcome.error = r.error;
        c.outcome.data = r.data;
        EXPECT_EQ(qa_closing_decision(c), r.closes) << (r.data ? r.data->dump() : "no data");
    }
}

TEST_F(Channel, AClosingQuitMakesTheChannelQuitAndAsksTheFrameToExit) {
    activate(qa::Quit{}, QaStep::finish(), "quit");
    frame();
    EXPECT_FALSE(channel.active);
    EXPECT_TRUE(channel.quitting);
    EXPECT_TRUE(state->exit_requested);
    EXPECT_TRUE(channel.executed.contains(7));
    const auto lines = log();
    EXPECT_TRUE(contains(lines, "quit: closing the window"));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return cad::test::regex_matches(l, "command 000007 end: ok=true elapsed_ms=[0-9]+");
    }));

    // Quitting: the next command file is never read.
    write_command(8, "{}");
    frame();
    frame();
    EXPECT_FALSE(channel.active);
    EXPECT_EQ(channel.next_expected, 8u);
}

TEST_F(Channel, QuitWithClosingFalseLeavesTheWindowOpen) {
    activate(qa::Quit{}, QaStep::finish(), "quit");
    channel.active->outcome.data = json::JsonValue({{"closing", false}});
    frame();
    EXPECT_FALSE(channel.quitting);
    EXPECT_FALSE(state->exit_requested);
}

TEST_F(Channel, AnAnswerThatCannotBeWrittenStillCountsAsExecuted) {
    fs::remove_all(dir.path() / "commands");
    std::ofstream(dir.path() / "commands") << "";  // a file in the folder's place
    qa_refuse_command(channel, 4, "ping", "nope", *state);
    EXPECT_TRUE(channel.executed.contains(4));
    const std::string failure = read_all(dir.path() / "failure.txt");
    EXPECT_TRUE(failure.starts_with("write receipt " + (dir.path() / "commands" / "000004.done.json").string() + ": "))
        << failure;
    EXPECT_TRUE(contains(log(), "command 000004 rejected: nope"));
}

TEST(QaAnswerSummary, ReadsTheActiveDocument) {
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    state.status_text = "Saved x";
    state.active_session().file_path = "/tmp/a.cadpart";
    state.active_session().camera.projection = Projection::Orthographic;
    state.active_session().rebuild_errors = {{FeatureId{}, "a"}, {FeatureId{}, "b"}};
    const QaAnswer a = qa_answer_summary(state);
    EXPECT_EQ(a.status, "Saved x");
    EXPECT_EQ(a.mode, "Part");
    EXPECT_EQ(a.file_path, "/tmp/a.cadpart");
    EXPECT_EQ(a.rebuild_errors, 1u) << "features with an error, not messages";
    EXPECT_EQ(a.session_count, 1u);
    EXPECT_EQ(a.camera.projection, "Orthographic");
    EXPECT_EQ(a.window.width, 0.0f);
    const std::pair<EditorMode, std::string_view> modes[] = {{EditorMode::Part, "Part"},
                                                             {EditorMode::Sketch, "SketchEdit"},
                                                             {EditorMode::Sketch3d, "Sketch3dEdit"},
                                                             {EditorMode::Assembly, "Assembly"},
                                                             {EditorMode::Drawing, "Drawing"}};
    for (const auto& [mode, name] : modes) EXPECT_EQ(qa_mode_name(mode), name);
}

// ---- settling, steps and deadlines ------------------------------------------------------------

TEST_F(Channel, SettlingWaitsForEveryOutstandingRequest) {
    EXPECT_TRUE(qa_app_is_settled(ConstPartContext{*state}));
    state->active_session().rebuild_generations.advance();
    EXPECT_FALSE(qa_app_is_settled(ConstPartContext{*state}));
    EXPECT_EQ(qa_settle_failure_text(state->active_session()),
              "the app did not settle (rebuild pending=true, feature preview pending=false, camera animating=false, "
              "LOD refine pending=false)");
    state->active_session().rebuild_generations.give_up();
    state->active_session().rebuild_pending = true;
    EXPECT_FALSE(qa_app_is_settled(ConstPartContext{*state}));
    state->active_session().rebuild_pending = false;
    state->active_session().preview_generations.advance();
    state->active_session().lod_generations.advance();
    state->active_session().camera.animation = CameraAnimation{};
    EXPECT_EQ(qa_settle_failure_text(state->active_session()),
              "the app did not settle (rebuild pending=false, feature preview pending=true, camera animating=true, "
              "LOD refine pending=true)");
}

TEST_F(Channel, DeadlineTexts) {
    ui.frame();
    const std::pair<QaStep, std::string> rows[] = {
        {QaStep::settle(), qa_settle_failure_text(state->active_session())},
        {QaStep::screenshot_requested(3), "GLFW did not deliver the screenshot (is the window minimized?)"},
        {QaStep::resize(1280, 720), "the window did not reach 1280x720 (now [1440.0 900.0])"},
        {QaStep::finish(), "step " + qa_step_debug_text(QaStep::finish())},
        {QaStep::await_files({"/a"}), "step " + qa_step_debug_text(QaStep::await_files({"/a"}))},
    };
    for (const auto& [step, text] : rows) EXPECT_EQ(qa_deadline_text(step, ui.ctx(), state->active_session()), text);
}

TEST_F(Channel, APassedDeadlineAnswersWithTheTimeoutAndKeepsTheRest) {
    state->active_session().rebuild_generations.advance();  // a rebuild that never ends
    activate(qa::Settle{}, QaStep::settle(), "settle");
    channel.active->outcome.note = "kept";
    channel.active->deadline = QaClock::now() - 1ms;
    QaActiveCommand& c = *channel.active;
    EXPECT_TRUE(qa_advance_command(channel, c, ui.ctx(), *state, false, access));
    EXPECT_EQ(c.outcome.error, "timed out: " + qa_settle_failure_text(state->active_session()));
    EXPECT_EQ(c.outcome.note, "kept");
}

}  // namespace
}  // namespace cad::ui
