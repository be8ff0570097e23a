/*
 * Collects scripted input in one pending RawInput and hands it whole to the context when a frame
 * runs, so a queuing call has no effect on the interface by itself. Each frame takes the queue,
 * stamps it with the scripted clock, the screen size and the pixel scale, runs the body between
 * begin and end, then moves the clock on. The label requests take another path: they look a node
 * up in the accessibility table and push a request there instead of an input event.
 */
#include "ui/kit/test_context.h"

#include <algorithm>

namespace cad::ui {

TestUi::TestUi(bool accessibility, Pos2 screen, float ppp) : screen_(screen), ppp_(ppp) {
    ctx_.access().set_enabled(accessibility);
}

TestUi& TestUi::key(Key k, Modifiers m, bool repeat) { return event(KeyEvent{k, true, repeat, m}); }
TestUi& TestUi::key_release(Key k, Modifiers m) { return event(KeyEvent{k, false, false, m}); }
TestUi& TestUi::text(std::string t) {
    next_.events.emplace_back(std::in_place_type<TextEvent>, TextEvent{std::move(t)});
    return *this;
}
TestUi& TestUi::paste(std::string t) {
    next_.events.emplace_back(std::in_place_type<PasteEvent>, PasteEvent{std::move(t)});
    return *this;
}
TestUi& TestUi::move(Pos2 p) { return event(PointerMovedEvent{p}); }
TestUi& TestUi::press(Pos2 p, PointerButton b, Modifiers m) { return event(PointerButtonEvent{p, b, true, m}); }
TestUi& TestUi::release(Pos2 p, PointerButton b, Modifiers m) { return event(PointerButtonEvent{p, b, false, m}); }
TestUi& TestUi::scroll(Pos2 d) { return event(ScrollEvent{d}); }

TestUi& TestUi::event(InputEvent ev) {
    next_.events.push_back(std::move(ev));
    return *this;
}

TestUi& TestUi::hold(Modifiers m) {
    next_.modifiers = m;
    return *this;
}

TestUi& TestUi::request_close() {
    next_.close_requested = true;
    return *this;
}

void TestUi::frame(const std::function<void(UiContext&)>& body) {
    // The queue is taken and reset before the body runs, so events the body queues land in the
    // next frame. The reset also drops the held modifiers and the close request, which therefore
    // last one frame.
    RawInput raw = std::move(next_);
    next_ = RawInput{};
    raw.time = time_;
    raw.screen_size = screen_;
    raw.pixels_per_point = ppp_;
    ctx_.begin_frame(std::move(raw));
    if (body) body(ctx_);
    ctx_.end_frame();
    // The clock moves after the frame: the first frame sees 0.0, the second 1/60.
    time_ += 1.0 / 60.0;
}

void TestUi::click(Pos2 pos, const std::function<void(UiContext&)>& body, PointerButton button) {
    // The pointer arrives in a frame of its own: the toolkit finds the hovered window from the
    // previous frame's position.
    move(pos);
    // Events queued before the click go into this first frame together with the move.
    frame(body);
    press(pos, button);
    frame(body);
    release(pos, button);
    frame(body);
}

bool TestUi::request_click(std::string_view label) {
    const AccessNode* n = ctx_.access().find_by_label(label);
    if (!n) return false;
    ctx_.access().push_request({n->id, AccessAction::Click, {}});
    return true;
}

bool TestUi::request_set_value(std::string_view label, std::string text) {
    const AccessNode* n = ctx_.access().find_by_label(label);
    if (!n) return false;
    // A caption names the field after it (labelled_by), as a screen reader reads it.
    if (!n->has_action(AccessAction::SetValue)) {
        // The first field that names the caption wins. If none does, the request goes to the
        // caption's own node, so true means the label was found, not that a field took the text.
        for (const AccessNode& field : ctx_.access().nodes()) {
            if (field.has_action(AccessAction::SetValue) &&
                std::ranges::find(field.labelled_by, n->id) != field.labelled_by.end()) {
                n = &field;
                break;
            }
        }
    }
    ctx_.access().push_request({n->id, AccessAction::SetValue, std::move(text)});
    return true;
}

}  // namespace cad::ui
