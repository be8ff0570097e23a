#pragma once
// A headless user interface for tests: a real toolkit context with its font atlas built, frames
// run without a renderer, input scripted event by event, the accessibility table readable.
#include "ui/kit/context.h"

#include <functional>

namespace cad::ui {

class TestUi {
public:
    explicit TestUi(bool accessibility = true, Pos2 screen = {1280, 800}, float pixels_per_point = 1.0f);

    UiContext& ctx() { return ctx_; }
    AccessTable& access() { return ctx_.access(); }

    // Events for the next frame.
    TestUi& key(Key key, Modifiers modifiers = {}, bool repeat = false);
    TestUi& key_release(Key key, Modifiers modifiers = {});
    TestUi& text(std::string text);
    TestUi& paste(std::string text);
    TestUi& move(Pos2 pos);
    TestUi& press(Pos2 pos, PointerButton button = PointerButton::Primary, Modifiers modifiers = {});
    TestUi& release(Pos2 pos, PointerButton button = PointerButton::Primary, Modifiers modifiers = {});
    TestUi& scroll(Pos2 delta_points);
    TestUi& event(InputEvent ev);
    // Modifiers held during the next frame (otherwise those of its last event).
    TestUi& hold(Modifiers modifiers);
    TestUi& request_close();

    // Runs one frame of 1/60 s with the queued events.
    void frame(const std::function<void(UiContext&)>& body = {});
    // Moves the pointer there, presses in the next frame and releases in the one after, each
    // frame running `body`.
    void click(Pos2 pos, const std::function<void(UiContext&)>& body, PointerButton button = PointerButton::Primary);
    // Queues a click request for the widget with that accessible label in the last frame;
    // false when no such node was there.
    bool request_click(std::string_view label);
    // The set-value request for the field with that label, or for the field a label of that text
    // names.
    bool request_set_value(std::string_view label, std::string text);

    [[nodiscard]] double time() const { return time_; }
    void advance(double seconds) { time_ += seconds; }

private:
    UiContext ctx_;
    RawInput next_;
    double time_ = 0.0;
    Pos2 screen_;
    float ppp_;
};

}  // namespace cad::ui
