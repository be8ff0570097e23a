/*
 * Feeds queued synthetic input into the frame's raw events and measures how the toolkit took an
 * injected click. The hook takes at most one batch per call, filters the platform's events and
 * appends the batch's own. Tracking state in QaInputState links the steps: a reset arms it, the
 * hook adds dropped events to it, the update reads presses and releases from the UI context, and
 * ending it yields a JSON report. Resetting must come before the batch is delivered, because the
 * hook and the update record nothing while the phase is None.
 */
#include "ui/qa/native_qa_input.h"

#include "ui/qa/native_qa_channel.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <cmath>
#include <fstream>

#include <fmt/format.h>

#include "json/text.h"
#include "ui/kit/context.h"

namespace cad::ui {

namespace {

constexpr std::string_view kToolkitName = "Dear ImGui";

// Also used for a scroll delta, so the text says Pos2 for an offset as well as for a position.
void append_pos(std::string& out, std::string_view key, Pos2 p) {
    out += key;
    out += ": Pos2 { x: ";
    json::append_debug_f32(out, p.x);
    out += ", y: ";
    json::append_debug_f32(out, p.y);
    out += " }";
}

void append_modifiers(std::string& out, const Modifiers& m) {
    out += fmt::format("Modifiers {{ alt: {}, ctrl: {}, shift: {}, mac_cmd: {}, command: {} }}", m.alt, m.ctrl, m.shift,
                       m.mac_cmd, m.command);
}

std::string_view button_name(PointerButton b) {
    switch (b) {
        case PointerButton::Primary: return "Primary";
        case PointerButton::Secondary: return "Secondary";
        case PointerButton::Middle: return "Middle";
        case PointerButton::Extra1: return "Extra1";
        case PointerButton::Extra2: return "Extra2";
    }
    // Reached only by a value outside the cases above, which is then reported as Primary.
    return "Primary";
}

// The debug text of a pointer-kind event, nothing for other events.
std::optional<std::string> pointer_event_text(const InputEvent& event) {
    std::string out;
    if (const auto* e = std::get_if<PointerMovedEvent>(&event)) {
        out = "PointerMoved { ";
        append_pos(out, "pos", e->pos);
        out += " }";
    } else if (const auto* e = std::get_if<PointerButtonEvent>(&event)) {
        out = "PointerButton { ";
        append_pos(out, "pos", e->pos);
        out += fmt::format(", button: {}, pressed: {}, modifiers: ", button_name(e->button), e->pressed);
        append_modifiers(out, e->modifiers);
        out += " }";
    } else if (std::holds_alternative<PointerGoneEvent>(event)) {
        out = "PointerGone";
    } else if (const auto* e = std::get_if<ScrollEvent>(&event)) {
        out = "Scroll { ";
        append_pos(out, "delta", e->delta);
        out += " }";
    } else {
        return std::nullopt;
    }
    return out;
}

// The kind name of a keyboard-kind event, nothing for other events.
std::optional<std::string_view> keyboard_event_kind(const InputEvent& event) {
    if (std::holds_alternative<KeyEvent>(event)) return "Key";
    if (std::holds_alternative<TextEvent>(event)) return "Text";
    if (std::holds_alternative<PasteEvent>(event)) return "Paste";
    return std::nullopt;
}

bool any_pressed(const Modifiers& m) { return m.alt || m.ctrl || m.shift || m.mac_cmd || m.command; }

// Looks through one set of records first and turns to the previous set only if the id is not
// there, so a widget with no record yet in the current set still gets a rectangle.
std::optional<Rect> widget_rect(const UiContext& ui, WidgetId id) {
    // Zero is the toolkit's id for no item, so it must not be matched against the records.
    if (id == 0) return std::nullopt;
    for (bool previous : {false, true}) {
        const std::vector<WidgetRect>& rects = ui.widget_rects(previous);
        // The latest record wins: a widget drawn twice in a frame is where it was drawn last.
        for (auto it = rects.rbegin(); it != rects.rend(); ++it)
            if (it->id == id) return it->rect;
    }
    return std::nullopt;
}

json::JsonValue rect_json(const std::optional<Rect>& r) {
    if (!r) return nullptr;
    json::JsonValue out = json::JsonValue::object();
    out["x"] = static_cast<double>(r->min.x);
    out["y"] = static_cast<double>(r->min.y);
    out["width"] = static_cast<double>(r->width());
    out["height"] = static_cast<double>(r->height());
    return out;
}

}  // namespace

void qa_raw_input_hook(QaInputState& input, RawInput& raw, bool real_input, std::uint64_t frame, const QaFolder& log) {
    std::optional<QaInputBatch> batch;
    // One batch per call keeps a press and a release queued as separate batches in separate
    // frames. A batch without events still uses up its frame and can still set the modifiers
    // below.
    if (!input.queue.empty()) {
        batch = std::move(input.queue.front());
        input.queue.pop_front();
    }
    const bool delivers = batch && !batch->events.empty();
    const bool tracked = delivers && input.tracking.phase != QaClickTracking::Phase::None;

    std::vector<std::string> pointer_texts;
    std::vector<std::string_view> key_kinds;
    std::vector<InputEvent> kept;
    kept.reserve(raw.events.size());
    for (InputEvent& e : raw.events) {
        // An isolated run keeps no pointer or key of the platform; a live run only hides the
        // platform's pointer from the frames that deliver a tracked click or drag.
        if (auto text = pointer_event_text(e); text && (!real_input || tracked)) {
            pointer_texts.push_back(std::move(*text));
        } else if (auto kind = keyboard_event_kind(e); kind && !real_input) {
            key_kinds.push_back(*kind);
        } else {
            // Pointer events of an untracked live frame land here too: their text was built but
            // the condition failed, and they have no keyboard kind.
            kept.push_back(std::move(e));
        }
    }
    raw.events = std::move(kept);

    // Filled only in an isolated run, since a live run keeps its keyboard events. Dropped pointer
    // events get no line here; they are recorded only while a click is tracked.
    if (!key_kinds.empty())
        qa_append_log(log,
                      fmt::format("frame {}: dropped platform keyboard input: {}", frame, fmt::join(key_kinds, ", ")));
    // Pointer texts go in before key kinds, so the list does not show the order in which the two
    // sorts arrived.
    if (tracked) {
        std::vector<std::string>& dropped = input.tracking.dropped;
        dropped.insert(dropped.end(), pointer_texts.begin(), pointer_texts.end());
        dropped.insert(dropped.end(), key_kinds.begin(), key_kinds.end());
    }

    // An isolated run gets the batch's modifiers or none at all, so a held modifier must be
    // repeated in each batch. A live run keeps the platform's modifiers unless the batch holds at
    // least one.
    if (!real_input) {
        raw.modifiers = batch ? batch->modifiers : Modifiers{};
    } else if (batch && any_pressed(batch->modifiers)) {
        raw.modifiers = batch->modifiers;
    }
    if (!delivers) return;
    // Injected events follow the platform events that were kept, and the frame counts as focused
    // even if the window is not.
    raw.focused = true;
    for (InputEvent& e : batch->events) raw.events.push_back(std::move(e));
}

// Replaces the whole record, so targets, times and dropped events of an earlier click cannot leak
// into the next report.
void qa_reset_click_tracking(QaInputState& input, bool click_expected) {
    input.tracking = {};
    input.tracking.phase = QaClickTracking::Phase::Armed;
    input.tracking.click_expected = click_expected;
}

void qa_update_click_tracking(QaInputState& input, const UiContext& ui) {
    QaClickTracking& t = input.tracking;
    if (t.phase == QaClickTracking::Phase::None) return;
    const InputState& in = ui.input();
    const ImGuiContext* g = ui.imgui();
    // The toolkit's hit test: the item under the pointer this frame, else the one that took the
    // press (a window's own move handle has no widget rectangle and so finds nothing).
    const WidgetId hovered = g ? g->HoveredId : 0;
    const WidgetId active = g ? g->ActiveId : 0;
    // The press is handled before the release, so when both arrive in one frame the phase is
    // already Pressed and the hold comes out as 0 s.
    if (in.any_pressed()) {
        t.phase = QaClickTracking::Phase::Pressed;
        t.press_time = in.time();
        t.press_target = widget_rect(ui, hovered);
        if (!t.press_target) t.press_target = widget_rect(ui, active);
    }
    if (in.any_released()) {
        t.released = true;
        // A click lands on the item under the pointer at the release; one over no item is no
        // click of any widget.
        const WidgetId clicked = in.any_click() ? hovered : 0;
        t.clicked = clicked != 0;
        // Without a press seen since arming there is no start time, so the hold stays empty: null
        // in the report and NaN in the check's message.
        t.held = t.phase == QaClickTracking::Phase::Pressed ? std::optional(in.time() - t.press_time) : std::nullopt;
        t.click_target = widget_rect(ui, clicked);
    }
}

json::JsonValue qa_click_report(const QaClickTracking& t) {
    json::JsonValue out = json::JsonValue::object();
    out["click_target"] = rect_json(t.click_target);
    out["clicked"] = t.clicked;
    out["dropped_platform_events"] = t.dropped;
    out["held_s"] = t.held ? json::float_value(*t.held) : json::JsonValue(nullptr);
    out["press_target"] = rect_json(t.press_target);
    out["released"] = t.released;
    return out;
}

// Only the phase changes; the results stay readable until the next reset, so qa_click_check gives
// the same answer before or after this call.
json::JsonValue qa_end_click_tracking(QaInputState& input) {
    json::JsonValue report = qa_click_report(input.tracking);
    input.tracking.phase = QaClickTracking::Phase::None;
    return report;
}

json::JsonValue qa_end_click_tracking(QaInputState& input, std::uint64_t sequence, const QaFolder& log) {
    // A click that registered with no platform events dropped leaves no log line; the report is
    // returned either way.
    const bool worth_a_line = !input.tracking.dropped.empty() || !input.tracking.clicked;
    json::JsonValue report = qa_end_click_tracking(input);
    if (worth_a_line)
        qa_append_log(log, fmt::format("command {:06} input: {}", sequence, json::to_compact_text(report)));
    return report;
}

// Returns nothing when no click was expected or one landed. Otherwise a missing release is told
// apart from a release that was no click on an item: released after 1.25 s without a click, the
// text says held 1.250 s.
std::optional<std::string> qa_click_check(const QaClickTracking& t) {
    if (!t.click_expected || t.clicked) return std::nullopt;
    if (!t.released) return fmt::format("the injected click was never released in {}", kToolkitName);
    const std::string held = t.held ? fmt::format("{:.3f}", *t.held) : std::string("NaN");
    return fmt::format("the injected click did not register as a click (held {} s; {} allows {} s and {} pt of motion)",
                       held, kToolkitName, kMaxClickDuration, kMaxClickDistance);
}

}  // namespace cad::ui
