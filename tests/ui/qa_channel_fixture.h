#pragma once
// The test mode's command channel opened on a private folder, with one frame of the window that
// runs the driver at its end, as the frame loop does; shared by the channel's test files.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "json/reader.h"
#include "support/regex_match.h"
#include "support/temp_dir.h"
#include "ui/kit/test_context.h"
#include "ui/qa/native_qa_channel.h"

namespace cad::ui::test {

// The messages of the log's lines, each checked to start with its Unix milliseconds.
inline std::vector<std::string> log_messages(const std::filesystem::path& log) {
    std::vector<std::string> out;
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        const auto m = cad::test::regex_groups(line, "([0-9]+) (.*)");
        EXPECT_TRUE(m) << line;
        out.push_back(m ? (*m)[2] : std::string());
    }
    return out;
}

inline bool contains(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

class Channel : public cad::test::TempDirTest {
protected:
    void SetUp() override {
        state = std::make_unique<AppState>(test_app_state(dir));
        auto opened = qa_open_channel(dir.path(), QaReadyInfo{"0123abcd", "opencascade", "CAD Native UI QA x"}, false);
        ASSERT_TRUE(opened) << opened.error();
        channel = std::move(*opened);
    }
    // One frame of the window with the driver at its end, as the frame loop runs it.
    void frame() {
        ui.frame([&](UiContext& ctx) {
            qa_collect_screenshots(channel, ctx.input().events());
            qa_process_commands(channel, ctx, *state, false, access);
        });
    }
    void write_command(std::uint64_t n, const std::string& text) const {
        std::ofstream(dir.path() / "commands" / qa_command_file_name(n)) << text;
    }
    json::JsonValue answer(std::uint64_t n) const {
        auto v = json::parse_json_value(cad::test::read_all(dir.path() / "commands" / qa_answer_file_name(n)));
        EXPECT_TRUE(v) << n;
        return v ? *v : json::JsonValue();
    }
    // An active command as a verb leaves it.
    void activate(QaRequest request, QaStep step, std::string verb = "verb") {
        QaActiveCommand c;
        c.request = std::move(request);
        c.verb = std::move(verb);
        c.step = std::move(step);
        c.started = QaClock::now();
        c.deadline = c.started + std::chrono::seconds(30);
        c.sequence = 7;
        channel.active = std::move(c);
        channel.next_expected = 8;
    }
    std::vector<std::string> log() const { return log_messages(dir.path() / "app.log"); }

    std::unique_ptr<AppState> state;
    NativeQaChannel channel;
    TestUi ui{true, {1440, 900}};
    QaAccessSource access = [] { return std::optional<UiAccessTree>(); };
};

}  // namespace cad::ui::test
