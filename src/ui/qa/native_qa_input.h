#pragma once
// The test mode's injected input: batches of events queued by the input verbs and handed to the
// window one per frame by the raw-input hook, the isolation of a test run from the platform's own
// pointer and keys, and the tracking and verification of an injected click.
//
// UI thread only: the hook runs before the frame's user interface, the tracking update after it,
// so a batch the hook delivers is seen by the widgets and then by the tracking in the same frame.
// The queue and the tracking record live in the command channel.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "json/value.h"
#include "ui/kit/frame_input.h"
#include "ui/kit/geometry.h"
#include "ui/kit/keys.h"

namespace cad::ui {

class QaFolder;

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

// The raw-input hook of a test-mode frame: takes at most one queued batch and appends its events
// after the platform's. An isolated run (real_input false) removes the platform's pointer and
// keyboard events, logs "frame {}: dropped platform keyboard input: Key, Text" to `log`, and
// holds the batch's modifiers (none without a batch); a live run removes the platform's pointer
// only from frames that deliver a tracked batch and takes the batch's modifiers when it holds any.
// What a tracked batch's frame removed goes to the tracking's dropped list. The caller keeps the
// accessibility table on.
void qa_raw_input_hook(QaInputState& input, RawInput& raw, bool real_input, std::uint64_t frame, const QaFolder& log);
// A verb about to inject pointer input: tracking armed afresh.
void qa_reset_click_tracking(QaInputState& input, bool click_expected);
// Each frame after the user interface ran (before its end), while tracking is on: the press and
// release of this frame as the toolkit saw them, with the rectangles of the widgets it hit.
void qa_update_click_tracking(QaInputState& input, const UiContext& ui);
// The click report: {"click_target", "clicked", "dropped_platform_events", "held_s",
// "press_target", "released"}, rectangles as {"height", "width", "x", "y"} or null.
json::JsonValue qa_click_report(const QaClickTracking& tracking);
// Ends the tracking and returns the click report (keys in byte order).
json::JsonValue qa_end_click_tracking(QaInputState& input);
// The same, and the line "command {:06} input: {report}" in the log when platform input was
// dropped or the toolkit registered no click.
json::JsonValue qa_end_click_tracking(QaInputState& input, std::uint64_t sequence, const QaFolder& log);
// Nothing, or why an expected click did not register: "the injected click was never released in
// Dear ImGui", or "the injected click did not register as a click (held 1.000 s; Dear ImGui
// allows 0.8 s and 6 pt of motion)".
std::optional<std::string> qa_click_check(const QaClickTracking& tracking);

}  // namespace cad::ui
