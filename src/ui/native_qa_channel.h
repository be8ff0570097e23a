#pragma once
// The test mode's command channel: the private directory's files, the numbered commands found
// frame by frame, the active command with its step and outcome, and the answers.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "json/value.h"
#include "ui/frame_input.h"
#include "ui/native_qa_input.h"
#include "ui/native_qa_request.h"

namespace cad::ui {

using QaClock = std::chrono::steady_clock;

// What "ready.json" says of the running program.
struct QaReadyInfo {
    std::string sha;
    std::string kernel;
    std::string window_title;
};

// A command's result so far; the answer is ok exactly when `error` is absent.
struct QaOutcome {
    std::optional<std::string> error;
    std::optional<std::string> note;
    std::optional<std::string> png;  // file name in the test directory
    std::optional<json::JsonValue> data;
};

struct QaActiveCommand {
    QaRequest request;
    std::string verb;
    std::vector<std::chrono::nanoseconds> samples;  // one frame interval per later frame
    std::optional<QaClock::time_point> last_frame;
    QaOutcome outcome;
    QaStep step;
    QaClock::time_point started{};
    QaClock::time_point deadline{};
    std::uint64_t sequence = 0;
    std::uint64_t settle_frame = 0;
    double settle_time = 0.0;  // the toolkit's input time, seconds
};

struct QaReceivedScreenshot {
    std::uint64_t token = 0;
    std::shared_ptr<const ColorImage> image;
};

struct QaGap {
    std::uint64_t sequence = 0;
    QaClock::time_point since{};
};

// Owned by the application in test mode only.
struct NativeQaChannel {
    std::filesystem::path qa_dir;
    std::filesystem::path commands_dir;
    std::filesystem::path log_path;
    std::optional<QaReadyInfo> ready;  // present until "ready.json" was attempted
    bool real_input = false;
    std::uint64_t frame = 0;
    std::uint64_t next_expected = 1;
    std::set<std::uint64_t> executed;
    std::optional<QaClock::time_point> last_listing;
    std::optional<QaGap> gap;
    std::optional<QaActiveCommand> active;
    bool quitting = false;
    bool input_delivered = false;
    QaInputState input;
    std::vector<QaReceivedScreenshot> received_screenshots;
    std::uint64_t next_screenshot_token = 1;
};

// The token a channel attaches to its screenshot requests (the user data of the request).
struct QaScreenshotToken {
    std::uint64_t token = 0;
};

}  // namespace cad::ui
