#pragma once
// The test mode's injected input: batches of events queued by the input verbs and handed to the
// window one per frame by the raw-input hook, the isolation of a test run from the platform's own
// pointer and keys, and the tracking and verification of an injected click.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "json/value.h"
#include "ui/frame_input.h"
#include "ui/geometry.h"
#include "ui/keys.h"

namespace cad::ui {

class UiContext;

// One frame's worth of injected input and the modifiers held during that frame.
struct QaInputBatch {
    std::vector<InputEvent> events;
    Modifiers modifiers;
};

struct QaClickTracking {
    enum class Phase : std::uint8_t { None, Armed, Pressed };
    Phase phase = Phase::None;
    double press_time = 0.0;
    std::optional<double> held;
    std::vector<std::string> dropped;
    std::optional<Rect> press_target;
    std::optional<Rect> click_target;
    bool click_expected = false;
    bool released = false;
    bool clicked = false;
};

// Held by the command channel.
struct QaInputState {
    std::deque<QaInputBatch> queue;
    QaClickTracking tracking;
};

// The raw-input hook of a test-mode frame: takes at most one queued batch into `raw`, and in an
// isolated run (real_input false) removes the platform's pointer and keyboard events (logging
// dropped keys to `log_path` with the frame number).
void qa_raw_input_hook(QaInputState& input, RawInput& raw, bool real_input, std::uint64_t frame,
                       const std::filesystem::path& log_path);
// A verb about to inject pointer input: tracking armed afresh.
void qa_reset_click_tracking(QaInputState& input, bool click_expected);
// Each frame after the user interface ran, while tracking is on: the press and release of this
// frame as the toolkit saw them.
void qa_update_click_tracking(QaInputState& input, const UiContext& ui);
// Ends the tracking and returns the click report (keys in byte order).
json::JsonValue qa_end_click_tracking(QaInputState& input);
// Nothing, or why an expected click did not register.
std::optional<std::string> qa_click_check(const QaClickTracking& tracking);

}  // namespace cad::ui
