/*
 * Feeds queued batches of events into the window's raw input, oldest first and one per call, and
 * switches click tracking on and off in the same shared state.
 */
#include "ui/native_qa_input.h"

namespace cad::ui {

void qa_raw_input_hook(QaInputState& input, RawInput& raw, bool, std::uint64_t, const std::filesystem::path&) {
    if (input.queue.empty()) return;
    QaInputBatch batch = std::move(input.queue.front());
    input.queue.pop_front();
    // Injected events go after those already in `raw`, but the batch's modifiers replace the ones
    // there.
    for (auto& e : batch.events) raw.events.push_back(std::move(e));
    raw.modifiers = batch.modifiers;
}

void qa_reset_click_tracking(QaInputState& input, bool click_expected) {
    input.tracking = {};
    input.tracking.phase = QaClickTracking::Phase::Armed;
    input.tracking.click_expected = click_expected;
}

void qa_update_click_tracking(QaInputState&, const UiContext&) {}

json::JsonValue qa_end_click_tracking(QaInputState& input) {
    input.tracking.phase = QaClickTracking::Phase::None;
    return json::JsonValue::object();
}

std::optional<std::string> qa_click_check(const QaClickTracking&) { return std::nullopt; }

}  // namespace cad::ui
