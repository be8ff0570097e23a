#pragma once
// The input of one frame, as the program's own event list.
//
// The window shell (or a test script) fills a RawInput per frame; InputState turns it into the
// per-frame answers the panels ask for: keys pressed and held, text, pointer buttons with their
// press / click / double click / drag phases, scroll in points. The toolkit only sees key and
// button *state*, so a press and release inside one frame, or a click's count, would be lost
// there; the program therefore asks these answers, never the toolkit's.
#include "ui/kit/geometry.h"
#include "ui/kit/keys.h"

#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace cad::ui {

enum class PointerButton : std::uint8_t { Primary = 0, Secondary, Middle, Extra1, Extra2 };
inline constexpr int kPointerButtonCount = 5;

// An image of straight-alpha or premultiplied RGBA pixels, rows top to bottom.
struct ColorImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4
};

struct KeyEvent {
    Key key = Key::None;
    bool pressed = true;
    bool repeat = false;
    Modifiers modifiers;
};
struct TextEvent {
    std::string text;
};
struct PasteEvent {
    std::string text;
};
struct PointerMovedEvent {
    Pos2 pos;
};
struct PointerButtonEvent {
    Pos2 pos;
    PointerButton button = PointerButton::Primary;
    bool pressed = true;
    Modifiers modifiers;
};
struct PointerGoneEvent {};
// Scroll distance in points (one wheel notch is kPointsPerScrollLine).
struct ScrollEvent {
    Pos2 delta;
};
struct FocusEvent {
    bool focused = true;
};
// A screenshot the window shell took on request; `user_data` is what the requester attached.
struct ScreenshotEvent {
    std::any user_data;
    std::shared_ptr<const ColorImage> image;
};

using InputEvent = std::variant<KeyEvent, TextEvent, PasteEvent, PointerMovedEvent, PointerButtonEvent,
                                PointerGoneEvent, ScrollEvent, FocusEvent, ScreenshotEvent>;

inline constexpr float kPointsPerScrollLine = 50.0f;
// A press becomes a click only when released within this distance and time.
inline constexpr float kMaxClickDistance = 6.0f;
inline constexpr double kMaxClickDuration = 0.8;
// Consecutive clicks count as a double (triple) click within this time of each other.
inline constexpr double kMaxMultiClickDelay = 0.3;

struct RawInput {
    std::vector<InputEvent> events;
    double time = 0.0;                  // seconds, monotonic
    Pos2 screen_size{1280.0f, 800.0f};  // points
    float pixels_per_point = 1.0f;
    std::optional<Modifiers> modifiers;  // held at the end of the frame; derived from events when absent
    bool focused = true;
    bool close_requested = false;  // the user asked to close the window this frame
};

struct ButtonFrame {
    bool down = false;            // held at the end of the frame
    bool pressed = false;         // at least one press this frame
    bool released = false;        // at least one release this frame
    bool clicked = false;         // a release this frame that counts as a click
    bool double_clicked = false;  // ... and completes a second click in a row
    bool triple_clicked = false;
    bool drag_started = false;  // the press stopped being a possible click this frame
    bool dragging = false;      // held and can no longer be a click
    bool drag_stopped = false;  // released after it could no longer be a click
};

class InputState {
public:
    // Starts a frame: takes the events and updates held state and pointer phases.
    void begin_frame(RawInput raw);

    // --- keys ---------------------------------------------------------------------------------
    // At least one key-down event (repeats included) for the key this frame, any modifiers.
    [[nodiscard]] bool key_pressed(Key key) const;
    [[nodiscard]] bool key_down(Key key) const;
    [[nodiscard]] const Modifiers& modifiers() const { return modifiers_; }
    // Removes every key-down event that matches the pattern; true when there was one. The pattern
    // matches when the key is the same, Command is held exactly as the pattern says, and Shift and
    // Alt are held where the pattern names them (held without being named, they do not matter).
    bool take_key(Modifiers pattern, Key key);

    // --- pointer ------------------------------------------------------------------------------
    [[nodiscard]] std::optional<Pos2> hover_pos() const { return hover_pos_; }
    // The position of the current press, or without a press the latest position.
    [[nodiscard]] std::optional<Pos2> interact_pos() const;
    [[nodiscard]] std::optional<Pos2> press_origin() const { return press_origin_; }
    [[nodiscard]] const ButtonFrame& button(PointerButton b) const { return buttons_[static_cast<int>(b)]; }
    [[nodiscard]] bool any_pressed() const;
    [[nodiscard]] bool any_released() const;
    [[nodiscard]] bool any_down() const;
    [[nodiscard]] bool any_click() const;
    [[nodiscard]] Pos2 scroll_delta() const { return scroll_delta_; }
    [[nodiscard]] Pos2 pointer_delta() const { return pointer_delta_; }

    // --- frame --------------------------------------------------------------------------------
    [[nodiscard]] double time() const { return time_; }
    [[nodiscard]] float delta_time() const { return delta_time_; }
    [[nodiscard]] float pixels_per_point() const { return pixels_per_point_; }
    [[nodiscard]] Pos2 screen_size() const { return screen_size_; }
    [[nodiscard]] bool focused() const { return focused_; }
    [[nodiscard]] bool close_requested() const { return close_requested_; }
    [[nodiscard]] const std::vector<InputEvent>& events() const { return events_; }
    [[nodiscard]] std::vector<InputEvent>& events_mut() { return events_; }
    // Keys whose presses were taken this frame (the toolkit's copy must forget them too).
    [[nodiscard]] const std::vector<Key>& taken_keys() const { return taken_; }
    // True for a button that the toolkit should see held this frame: held now, or pressed and
    // released within the frame (so that a quick click still reaches its widgets).
    [[nodiscard]] bool toolkit_button_down(PointerButton b) const;
    [[nodiscard]] bool toolkit_key_down(Key key) const;

private:
    struct ClickHistory {
        double last_click_time = -1e9;
        Pos2 last_click_pos;
        int count = 0;
    };
    std::vector<InputEvent> events_;
    std::array<bool, kKeyCount> keys_down_{};
    std::array<bool, kKeyCount> keys_pressed_{};
    // Keys taken while held: hidden from the toolkit until released, so that the toolkit never
    // sees the rest of a taken press as a new one.
    std::array<bool, kKeyCount> hidden_from_toolkit_{};
    std::array<ButtonFrame, kPointerButtonCount> buttons_{};
    std::array<ClickHistory, kPointerButtonCount> clicks_{};
    std::optional<Pos2> hover_pos_;
    std::optional<Pos2> press_origin_;
    double press_start_time_ = 0.0;
    bool could_be_click_ = false;
    Modifiers modifiers_;
    Pos2 scroll_delta_{};
    Pos2 pointer_delta_{};
    double time_ = 0.0;
    float delta_time_ = 1.0f / 60.0f;
    bool first_frame_ = true;
    float pixels_per_point_ = 1.0f;
    Pos2 screen_size_{};
    bool focused_ = true;
    bool close_requested_ = false;
    std::vector<Key> taken_;
};

}  // namespace cad::ui
