#pragma once
// The user-interface context: the toolkit context together with the program's own per-frame
// input, accessibility table, fonts, styles, images and per-widget storage.
//
// One frame: begin_frame(raw input) ... widgets ... end_frame(). Everything runs on the UI
// thread; only request_repaint may be called from other threads.
#include "ui/kit/accessibility.h"
#include "ui/kit/field_equations.h"
#include "ui/kit/field_refusals.h"
#include "ui/kit/fonts.h"
#include "ui/kit/frame_input.h"
#include "ui/kit/image_store.h"
#include "ui/kit/storage.h"
#include "ui/kit/style.h"

#include <any>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ImGuiContext;
struct ImDrawData;

namespace cad {
struct Document;
}

namespace cad::ui {

// One widget's rectangles as recorded in a frame (for probes of where widgets are).
struct WidgetRect {
    WidgetId id = 0;
    WidgetId window = 0;  // the layer the widget was drawn on
    Rect rect;
    Rect interact_rect;
    bool sense_click = false;
};

class UiContext {
public:
    UiContext();
    ~UiContext();
    UiContext(const UiContext&) = delete;
    UiContext& operator=(const UiContext&) = delete;

    [[nodiscard]] ImGuiContext* imgui() const { return imgui_; }
    // Makes this context the toolkit's current one (begin_frame does it too).
    void make_current() const;

    // Starts a frame: input, start-of-frame callbacks, fonts, the toolkit's frame.
    void begin_frame(RawInput raw);
    // Ends the frame and returns what to render.
    ImDrawData* end_frame();
    [[nodiscard]] bool in_frame() const { return in_frame_; }
    [[nodiscard]] std::uint64_t frame_number() const { return frame_number_; }

    // The shell notes each frame it puts on screen, once its buffers are swapped; a later frame
    // reads which frame that was and when, to tell when what it drew was first on screen.
    struct PresentedFrame {
        std::uint64_t frame = 0;  // frame_number() as that frame read it
        std::chrono::steady_clock::time_point at{};
    };
    void note_presented(std::chrono::steady_clock::time_point at) {
        presented_ = PresentedFrame{frame_number_ > 0 ? frame_number_ - 1 : 0, at};
    }
    [[nodiscard]] const std::optional<PresentedFrame>& last_presented() const { return presented_; }

    // Takes a key press away from the rest of the frame, the toolkit's widgets included.
    bool take_key(Modifiers pattern, Key key);

    InputState& input() { return input_; }
    [[nodiscard]] const InputState& input() const { return input_; }
    AccessTable& access() { return access_; }
    FontSystem& fonts() { return fonts_; }
    ImageStore& images() { return images_; }
    TypedStorage& storage() { return storage_; }
    FieldRefusals& field_refusals() { return field_refusals_; }
    [[nodiscard]] const FieldRefusals& field_refusals() const { return field_refusals_; }
    // The values the page being drawn lets equations drive (field_equations.h).
    FieldEquations& field_equations() { return field_equations_; }
    // The first typed field drawn in the window takes the keyboard: a Tab has brought the focus
    // into a page (tab_into_page). Asked for one frame; the field takes it at most once.
    void ask_first_field_focus(std::uint32_t window) { first_field_focus_ = window; }
    [[nodiscard]] bool take_first_field_focus(std::uint32_t window) {
        if (first_field_focus_ == 0 || first_field_focus_ != window) return false;
        first_field_focus_ = 0;
        return true;
    }

    // The part whose globals the fields' "=expressions" read: asked when such a text is read,
    // none outside a part.
    void set_expression_document(std::function<const Document*()> source) { expression_document_ = std::move(source); }
    [[nodiscard]] const Document* expression_document() const {
        return expression_document_ ? expression_document_() : nullptr;
    }

    // Styles: the dark and the light style; which one is current.
    Style& dark_style() { return dark_style_; }
    Style& light_style() { return light_style_; }
    [[nodiscard]] bool dark_mode() const { return dark_mode_; }
    void set_dark_mode(bool dark);
    [[nodiscard]] Style& style() { return dark_mode_ ? dark_style_ : light_style_; }

    // The font and draw size of a text style of the current style.
    FontSystem::Resolved text_style_font(std::string_view style_name);
    FontSystem::Resolved font(const FontRequest& font_request) { return fonts_.resolve(font_request); }

    // Callbacks run at the start of every frame, before the toolkit's frame starts; registering
    // a name again replaces its callback.
    void on_frame_start(std::string name, std::function<void(UiContext&)> callback);
    [[nodiscard]] bool has_frame_start_callback(std::string_view name) const;

    // Screenshots: the shell takes the requests after rendering and delivers each image as a
    // ScreenshotEvent with the request's data in a later frame's input.
    void request_screenshot(std::any user_data) { screenshot_requests_.push_back(std::move(user_data)); }
    std::vector<std::any> take_screenshot_requests() { return std::exchange(screenshot_requests_, {}); }
    bool screenshot_requested() const { return !screenshot_requests_.empty(); }

    // Window requests the shell applies after the frame (the test mode sizes and scales the
    // window). The zoom factor multiplies the platform's pixels per point, so every frame from the
    // next one on has that many fewer points; the inner size is in those points.
    void set_zoom_factor(float zoom) { zoom_factor_ = zoom > 0.0f && zoom < 1e6f ? zoom : 1.0f; }
    [[nodiscard]] float zoom_factor() const { return zoom_factor_; }
    void request_inner_size(float width, float height) { inner_size_request_ = std::array<float, 2>{width, height}; }
    std::optional<std::array<float, 2>> take_inner_size_request() { return std::exchange(inner_size_request_, {}); }

    // Repaint requests (any thread): the shell runs a frame at or after the requested time.
    void request_repaint();
    void request_repaint_after(std::chrono::milliseconds delay);
    // Called (from the requesting thread) after each repaint request, to wake a waiting shell.
    void set_repaint_waker(std::function<void()> waker) { repaint_waker_ = std::move(waker); }
    // The earliest requested repaint, cleared; nothing when none was requested.
    std::optional<std::chrono::steady_clock::time_point> take_repaint_request();

    // Widget rectangles of the frame being built and of the previous frame. Recorded inside the
    // window that draws the widget, which scrolls to bring it into view when that was asked for.
    void record_widget(WidgetRect r);
    // Asks the window that draws widget `id` next to scroll it into view, as a user scrolls to a
    // control below a panel's fold; one widget at a time, forgotten once that window has scrolled.
    void request_scroll_into_view(WidgetId id) { scroll_into_view_ = id; }
    [[nodiscard]] const std::vector<WidgetRect>& widget_rects(bool previous_frame) const {
        return previous_frame ? previous_rects_ : current_rects_;
    }

    // Keyboard focus of the previous frame, for "gained focus" answers.
    [[nodiscard]] bool had_focus_last_frame(WidgetId id) const { return focused_last_frame_ == id && id != 0; }
    void note_focus(WidgetId id) { focused_this_frame_ = id; }

private:
    void feed_toolkit_input();

    ImGuiContext* imgui_ = nullptr;
    InputState input_;
    AccessTable access_;
    FontSystem fonts_;
    ImageStore images_;
    TypedStorage storage_;
    FieldRefusals field_refusals_;
    FieldEquations field_equations_;
    std::uint32_t first_field_focus_ = 0;
    std::function<const Document*()> expression_document_;
    Style dark_style_;
    Style light_style_;
    bool dark_mode_ = true;
    bool style_dirty_ = true;
    bool in_frame_ = false;
    std::uint64_t frame_number_ = 0;
    std::optional<PresentedFrame> presented_;
    std::vector<std::pair<std::string, std::function<void(UiContext&)>>> frame_start_;
    std::vector<std::any> screenshot_requests_;
    float zoom_factor_ = 1.0f;                                // window requests
    std::optional<std::array<float, 2>> inner_size_request_;  // window requests
    std::atomic<std::int64_t> repaint_at_ns_{INT64_MAX};
    std::function<void()> repaint_waker_;
    std::vector<WidgetRect> current_rects_;
    std::vector<WidgetRect> previous_rects_;
    WidgetId focused_last_frame_ = 0;
    WidgetId focused_this_frame_ = 0;
    WidgetId scroll_into_view_ = 0;
};

}  // namespace cad::ui
