/*
 * Turns one frame's raw events into key, pointer, scroll and window state that panels can query
 * until the next frame. begin_frame must run first each frame: it replaces the event list, clears
 * what lasts one frame and carries over held keys, held buttons and the current press. All buttons
 * share one press origin, start time and click flag, so a new press of any button restarts the
 * click test for every held one. take_key then removes presses from the same list that key_pressed
 * scans, so whoever takes a key first hides it from later callers, while the toolkit queries leave
 * out taken presses.
 */
#include "ui/kit/frame_input.h"

#include <algorithm>

namespace cad::ui {

namespace {
int index_of(Key k) { return static_cast<int>(k); }
bool valid(Key k) { return k != Key::None && index_of(k) < kKeyCount; }
}  // namespace

void InputState::begin_frame(RawInput raw) {
    events_ = std::move(raw.events);
    taken_.clear();
    keys_pressed_.fill(false);
    for (auto& b : buttons_) {
        const bool down = b.down;
        b = ButtonFrame{};
        b.down = down;
    }
    scroll_delta_ = {};
    const auto previous_hover = hover_pos_;
    // The first frame has no earlier time to subtract, so it reports 1/60 s; later a clock that
    // steps back gives 0 rather than a negative step.
    delta_time_ = first_frame_ ? 1.0f / 60.0f : static_cast<float>(std::max(0.0, raw.time - time_));
    first_frame_ = false;
    time_ = raw.time;
    pixels_per_point_ = raw.pixels_per_point;
    screen_size_ = raw.screen_size;
    focused_ = raw.focused;
    close_requested_ = raw.close_requested;

    // Runs at most once per press, since the flag is cleared on the first call; every button held
    // at that moment starts its drag together.
    auto leave_click_range = [&] {
        if (!could_be_click_) return;
        could_be_click_ = false;
        for (auto& b : buttons_) {
            if (b.down) b.drag_started = true;
        }
    };

    for (const auto& ev : events_) {
        if (const auto* k = std::get_if<KeyEvent>(&ev)) {
            modifiers_ = k->modifiers;
            if (!valid(k->key)) continue;
            if (k->pressed) {
                keys_pressed_[index_of(k->key)] = true;
                keys_down_[index_of(k->key)] = true;
            } else {
                keys_down_[index_of(k->key)] = false;
                // The release ends the hiding begun in take_key, so the next press reaches the
                // toolkit again.
                hidden_from_toolkit_[index_of(k->key)] = false;
            }
        } else if (const auto* m = std::get_if<PointerMovedEvent>(&ev)) {
            hover_pos_ = m->pos;
            if (press_origin_ && any_down() && length(m->pos - *press_origin_) > kMaxClickDistance) leave_click_range();
        } else if (const auto* pb = std::get_if<PointerButtonEvent>(&ev)) {
            modifiers_ = pb->modifiers;
            hover_pos_ = pb->pos;
            auto& b = buttons_[static_cast<int>(pb->button)];
            if (pb->pressed) {
                b.pressed = true;
                b.down = true;
                press_origin_ = pb->pos;
                // Events carry no time of their own, so a press and release in one frame last 0 s
                // and pass the duration test.
                press_start_time_ = time_;
                could_be_click_ = true;
            } else if (b.down) {
                // Reached only if the button was held, so a release without a known press changes
                // no button state.
                b.released = true;
                b.down = false;
                // The release position is tested too, as the pointer may have jumped there without
                // a move event.
                if (press_origin_ && length(pb->pos - *press_origin_) > kMaxClickDistance) could_be_click_ = false;
                if (could_be_click_ && time_ - press_start_time_ <= kMaxClickDuration) {
                    auto& h = clicks_[static_cast<int>(pb->button)];
                    // Clicks count as one double or triple click only where they land together:
                    // two quick clicks on two places are two single clicks.
                    const bool again = time_ - h.last_click_time <= kMaxMultiClickDelay &&
                                       length(pb->pos - h.last_click_pos) <= kMaxClickDistance;
                    // Single clicks at 1.0, 1.2 and 1.4 s on one spot count 1, 2, 3; a fourth at
                    // 1.6 s counts 4 and sets only clicked.
                    h.count = again ? h.count + 1 : 1;
                    h.last_click_time = time_;
                    h.last_click_pos = pb->pos;
                    b.clicked = true;
                    b.double_clicked = h.count == 2;
                    b.triple_clicked = h.count == 3;
                } else {
                    b.drag_stopped = true;
                }
            }
        } else if (std::holds_alternative<PointerGoneEvent>(ev)) {
            hover_pos_.reset();
        } else if (const auto* s = std::get_if<ScrollEvent>(&ev)) {
            scroll_delta_ = scroll_delta_ + s->delta;
        } else if (const auto* f = std::get_if<FocusEvent>(&ev)) {
            focused_ = f->focused;
        }
    }
    // Comes after the loop so that the state given for the end of the frame wins over that of the
    // last event.
    if (raw.modifiers) modifiers_ = *raw.modifiers;

    // A press held still produces no events, so its time limit is checked here every frame.
    if (any_down() && could_be_click_ && time_ - press_start_time_ > kMaxClickDuration) leave_click_range();
    for (auto& b : buttons_) b.dragging = b.down && !could_be_click_;
    // The origin is kept through the frame of the release, so callers can still read where the
    // press began.
    if (!any_down() && !any_released()) press_origin_.reset();
    pointer_delta_ = (hover_pos_ && previous_hover) ? *hover_pos_ - *previous_hover : Pos2{};
}

bool InputState::key_pressed(Key key) const {
    if (!valid(key)) return false;
    for (const auto& ev : events_) {
        if (const auto* k = std::get_if<KeyEvent>(&ev); k && k->pressed && k->key == key) return true;
    }
    return false;
}

bool InputState::key_down(Key key) const { return valid(key) && keys_down_[index_of(key)]; }

bool InputState::take_key(Modifiers pattern, Key key) {
    bool taken = false;
    std::erase_if(events_, [&](const InputEvent& ev) {
        const auto* k = std::get_if<KeyEvent>(&ev);
        if (!k || !k->pressed || k->key != key) return false;
        // A pattern without Shift also matches presses with Shift: taking Command+Z first would
        // swallow Command+Shift+Z, so ask for the more specific pattern first.
        if (k->modifiers.command != pattern.command) return false;
        if (pattern.shift && !k->modifiers.shift) return false;
        if (pattern.alt && !k->modifiers.alt) return false;
        taken = true;
        return true;
    });
    if (taken) {
        taken_.push_back(key);
        // A key already released this frame is not hidden, because no later release would clear
        // the flag.
        if (keys_down_[index_of(key)]) hidden_from_toolkit_[index_of(key)] = true;
    }
    return taken;
}

std::optional<Pos2> InputState::interact_pos() const {
    if (any_down() && press_origin_) return press_origin_;
    return hover_pos_;
}

bool InputState::any_pressed() const {
    return std::ranges::any_of(buttons_, [](const ButtonFrame& b) { return b.pressed; });
}
bool InputState::any_released() const {
    return std::ranges::any_of(buttons_, [](const ButtonFrame& b) { return b.released; });
}
bool InputState::any_down() const {
    return std::ranges::any_of(buttons_, [](const ButtonFrame& b) { return b.down; });
}
bool InputState::any_click() const {
    return std::ranges::any_of(buttons_, [](const ButtonFrame& b) { return b.clicked; });
}

bool InputState::toolkit_button_down(PointerButton b) const {
    const auto& f = button(b);
    return f.down || f.pressed;
}

bool InputState::toolkit_key_down(Key key) const {
    if (!valid(key)) return false;
    if (hidden_from_toolkit_[index_of(key)]) return false;
    // keys_pressed_ still remembers a taken press, so the remaining events decide: only a press
    // that take_key left in the list counts.
    if (std::ranges::find(taken_, key) != taken_.end()) return key_pressed(key);
    return keys_down_[index_of(key)] || keys_pressed_[index_of(key)];
}

}  // namespace cad::ui
