#pragma once
// The native window: a GLFW window with an OpenGL 3.3 core context (4x multisampling, 32-bit
// depth), the toolkit's OpenGL renderer, and the program's input events gathered from the
// window's callbacks into one RawInput per frame. The resources of the GPU paint callbacks (the
// viewport renderer, once installed) live with the window's context and go before it.
#include "ui/kit/context.h"
#include "viewport/renderer.h"

#include <array>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct GLFWwindow;
struct GLFWcursor;

namespace cad::ui {

struct WindowOptions {
    std::string title = "Korvex CAD";
    int width = 1440;  // logical pixels
    int height = 900;
    std::string app_id = "cad";
    int samples = 4;
    int depth_bits = 32;
    bool visible = true;
    // Called once, after the second frame is on screen: start-up work that the first frames
    // need not wait for begins here.
    std::function<void()> shown = {};
};

class WindowShell {
public:
    // Opens the window; the error text says what failed (no display, no context, ...).
    static std::expected<std::unique_ptr<WindowShell>, std::string> open(const WindowOptions& options);
    ~WindowShell();
    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;

    UiContext& ui() { return ui_; }
    // What the viewport's paint callbacks reach while the window renders a frame.
    CallbackResources& gpu() { return gpu_; }
    [[nodiscard]] GLFWwindow* native() const { return window_; }
    // The OpenGL renderer string of the context (e.g. "llvmpipe ...").
    [[nodiscard]] std::string gl_renderer() const;

    // One frame: gathers the pending events, runs `body` inside the UI frame, renders, answers
    // screenshot requests and presents. Returns false when the window should close.
    bool run_frame(const std::function<void(UiContext&)>& body);
    // Runs frames until the window closes, sleeping until input arrives or a repaint is due.
    void run(const std::function<void(UiContext&)>& body);

    // Keeps the window open after a close request of this frame.
    void cancel_close();
    // Closes the window after this frame.
    void request_close();
    void set_title(const std::string& title);
    // Asks the platform for this inner size in points; it may refuse or answer frames later.
    void set_inner_size(float width, float height);
    // Called with each frame's gathered input before the toolkit sees it (the test mode's
    // injected input and its isolation from the platform's).
    void set_raw_input_hook(std::function<void(RawInput&)> hook) { raw_input_hook_ = std::move(hook); }
    void set_clear_color(float r, float g, float b) { clear_ = {r, g, b}; }

private:
    WindowShell() = default;
    void install_callbacks();
    RawInput gather_input();
    void answer_screenshots();
    void apply_cursor();

    friend struct ShellCallbacks;
    GLFWwindow* window_ = nullptr;
    UiContext ui_;
    CallbackResources gpu_;
    std::vector<InputEvent> pending_;
    std::vector<InputEvent> delivered_next_;
    Modifiers modifiers_;
    std::uint64_t font_generation_ = 0;
    std::array<float, 3> clear_{0.12f, 0.13f, 0.15f};
    std::unique_ptr<TextureBackend> textures_;
    std::array<GLFWcursor*, 9> cursors_{};
    int cursor_shown_ = -2;
    double start_time_ = 0.0;
    std::function<void(RawInput&)> raw_input_hook_;
    std::uint64_t frames_presented_ = 0;
    std::uint64_t texture_changes_ = 0;               // textures made or deleted so far
    std::optional<std::uint64_t> painted_signature_;  // what the window shows, when known
    bool exposed_ = false;                            // the window system asked for a repaint
    bool warming_up_ = true;       // the viewport still has pipelines to draw ahead of their first use
    std::function<void()> shown_;  // the options' `shown`, until called
};

}  // namespace cad::ui
