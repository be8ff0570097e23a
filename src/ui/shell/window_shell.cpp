/*
 * Opens the GLFW window with its OpenGL context and drives the UI in it, one frame at a time. The
 * GLFW callbacks queue input in pending_; gather_input moves that queue into a RawInput, and
 * run_frame hands it to ui_, runs the caller's body, and paints and presents unless the window
 * already shows the same picture. Screenshots travel back through delivered_next_ as events of the
 * following frame. run repeats this and sleeps between frames. GL work needs the context current,
 * so open sets it up first and the destructor drops the GL resources before the window.
 */
#include "ui/shell/window_shell.h"

#include "cad_core/log.h"
#include "viewport/paint_callback.h"
#include "viewport/window_system.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

namespace cad::ui {

namespace {

// GLFW's error callback carries no user pointer, so the text goes through this shared string. It
// holds just the latest error, which open adds to its own failure message.
std::string& last_glfw_error() {
    static std::string e;
    return e;
}

void on_glfw_error(int code, const char* text) {
    last_glfw_error() = std::string(text ? text : "unknown error") + " (" + std::to_string(code) + ")";
}

// Encodes one code point as one to four UTF-8 bytes: the lead byte tells the length and each
// following byte carries six bits. U+20AC takes the third branch: 0x20AC >> 12 is 2, giving 0xE2,
// then 0x82 and 0xAC.
std::string utf8_of(unsigned int cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// Textures for the toolkit's OpenGL renderer, which blends straight alpha: images arrive
// premultiplied and are uploaded unpremultiplied.
class GlTextureBackend final : public TextureBackend {
public:
    // `changes` counts every texture made or deleted: a new texture may reuse a deleted one's id.
    explicit GlTextureBackend(std::uint64_t& changes) : changes_(changes) {}
    ImTextureID create(const ColorImage& image, const TextureOptions& o) override {
        ++changes_;
        std::vector<std::uint8_t> straight = image.rgba;
        // The i + 3 bound keeps an incomplete last pixel from being read past the end.
        for (std::size_t i = 0; i + 3 < straight.size(); i += 4) {
            const unsigned a = straight[i + 3];
            // Alpha 0 would divide by zero, and at 255 both forms are equal.
            if (a == 0 || a == 255) continue;
            // Divides by alpha with rounding: a stored 64 at alpha 128 becomes (64 * 255 + 64) /
            // 128 = 128. The cap at 255 catches a channel larger than its alpha, which would
            // otherwise wrap around in the byte.
            for (int c = 0; c < 3; ++c)
                straight[i + c] = static_cast<std::uint8_t>(std::min(255u, (straight[i + c] * 255u + a / 2) / a));
        }
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, o.linear_minification ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, o.linear_magnification ? GL_LINEAR : GL_NEAREST);
        const GLint wrap = o.clamp_to_edge ? 0x812F /* GL_CLAMP_TO_EDGE */ : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     straight.data());
        // The texture's GL name itself serves as the ImTextureID; destroy casts it back the same
        // way.
        return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex));
    }
    void destroy(ImTextureID id) override {
        ++changes_;
        const auto tex = static_cast<GLuint>(reinterpret_cast<std::intptr_t>(id));
        glDeleteTextures(1, &tex);
    }

private:
    std::uint64_t& changes_;
};

}  // namespace

// Static functions that GLFW can call, with friend access to the shell's queue. They find the
// shell through the window's user pointer, so open must set that before it installs them. GLFW
// calls them on the thread that polls or waits for events, which is why pending_ has no lock.
struct ShellCallbacks {
    static WindowShell& shell(GLFWwindow* w) { return *static_cast<WindowShell*>(glfwGetWindowUserPointer(w)); }
    static Pos2 cursor(GLFWwindow* w) {
        double x = 0, y = 0;
        glfwGetCursorPos(w, &x, &y);
        return {static_cast<float>(x), static_cast<float>(y)};
    }
    static void key(GLFWwindow* w, int glfw_key, int, int action, int mods) {
        auto& s = shell(w);
        s.modifiers_ = modifiers_from_glfw(mods);
        // GLFW reports the modifier itself with the state before the change; fix the held flags.
        const bool down = action != GLFW_RELEASE;
        if (glfw_key == GLFW_KEY_LEFT_CONTROL || glfw_key == GLFW_KEY_RIGHT_CONTROL)
            s.modifiers_.ctrl = s.modifiers_.command = down;
        if (glfw_key == GLFW_KEY_LEFT_SHIFT || glfw_key == GLFW_KEY_RIGHT_SHIFT) s.modifiers_.shift = down;
        if (glfw_key == GLFW_KEY_LEFT_ALT || glfw_key == GLFW_KEY_RIGHT_ALT) s.modifiers_.alt = down;
        const auto k = key_from_glfw(glfw_key);
        // A key without a mapping makes no event, but its modifier state has been stored by now.
        if (!k) return;
        s.pending_.push_back(KeyEvent{*k, down, action == GLFW_REPEAT, s.modifiers_});
        // The paste follows its key event in the queue. A held key pastes again on each repeat,
        // because `down` covers GLFW_REPEAT too. A null clipboard text, as GLFW returns when there
        // is none, adds nothing.
        if (down && *k == Key::V && s.modifiers_.command && !s.modifiers_.alt) {
            if (const char* clip = glfwGetClipboardString(w)) s.pending_.push_back(PasteEvent{clip});
        }
    }
    static void character(GLFWwindow* w, unsigned int cp) {
        // Control characters and DEL are not text; such keys arrive through the key callback.
        if (cp < 0x20 || cp == 0x7F) return;
        shell(w).pending_.push_back(TextEvent{utf8_of(cp)});
    }
    static void button(GLFWwindow* w, int b, int action, int mods) {
        // Extra mouse buttons are dropped here so that the cast to PointerButton stays in range.
        if (b < 0 || b >= kPointerButtonCount) return;
        auto& s = shell(w);
        s.modifiers_ = modifiers_from_glfw(mods);
        // GLFW's button callback brings no position, so the cursor is queried at this moment.
        s.pending_.emplace_back(std::in_place_type<PointerButtonEvent>, cursor(w), static_cast<PointerButton>(b),
                                action == GLFW_PRESS, s.modifiers_);
    }
    static void moved(GLFWwindow* w, double x, double y) {
        shell(w).pending_.emplace_back(std::in_place_type<PointerMovedEvent>,
                                       Pos2{static_cast<float>(x), static_cast<float>(y)});
    }
    static void entered(GLFWwindow* w, int inside) {
        if (!inside) shell(w).pending_.emplace_back(std::in_place_type<PointerGoneEvent>);
    }
    static void scrolled(GLFWwindow* w, double dx, double dy) {
        shell(w).pending_.emplace_back(
            std::in_place_type<ScrollEvent>,
            Pos2{static_cast<float>(dx) * kPointsPerScrollLine, static_cast<float>(dy) * kPointsPerScrollLine});
    }
    static void focused(GLFWwindow* w, int f) {
        shell(w).pending_.emplace_back(std::in_place_type<FocusEvent>, f != 0);
    }
    // The window system lost what the window showed (uncovered, say): the next frame paints it.
    static void damaged(GLFWwindow* w) {
        // Without this flag the next frame could match the last painted signature and be skipped,
        // leaving the damaged area unpainted. The repaint request makes sure there is a next
        // frame.
        shell(w).exposed_ = true;
        shell(w).ui_.request_repaint();
    }
};

std::expected<std::unique_ptr<WindowShell>, std::string> WindowShell::open(const WindowOptions& o) {
    // Installed before anything else so that a failure to start GLFW already leaves its text
    // behind.
    glfwSetErrorCallback(on_glfw_error);
    if (!acquire_window_system()) return std::unexpected("window system unavailable: " + last_glfw_error());
    // Hints affect only windows created after them. Version 3.3 core goes with the "#version 330
    // core" given to the renderer below.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, o.samples);
    glfwWindowHint(GLFW_DEPTH_BITS, o.depth_bits);
    glfwWindowHint(GLFW_VISIBLE, o.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, o.app_id.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, o.app_id.c_str());
    GLFWwindow* window = glfwCreateWindow(o.width, o.height, o.title.c_str(), nullptr, nullptr);
    if (!window) {
        std::string error = "could not create the window: " + last_glfw_error();
        // No shell owns the window system yet, so this path gives it back by hand; once window_ is
        // set, the destructor does.
        release_window_system();
        return std::unexpected(std::move(error));
    }

    std::unique_ptr<WindowShell> shell(new WindowShell());
    shell->window_ = window;
    // The window keeps this raw pointer and the texture backend a reference to texture_changes_.
    // Both stay valid because the shell lives on the heap and can be neither copied nor moved.
    glfwSetWindowUserPointer(window, shell.get());
    glfwMakeContextCurrent(window);
    // Each buffer swap waits for a display refresh, which paces frames that are presented back to
    // back.
    glfwSwapInterval(1);
    // ImGui::GetIO and the renderer's start-up act on ImGui's current context, so this comes
    // before them.
    shell->ui_.make_current();
    if (!ImGui_ImplOpenGL3_Init("#version 330 core"))
        return std::unexpected(std::string("could not start the OpenGL renderer"));
    ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
    ImGui::GetIO().ClipboardUserData = window;
    ImGui::GetIO().SetClipboardTextFn = [](void* user, const char* text) {
        glfwSetClipboardString(static_cast<GLFWwindow*>(user), text);
    };
    // Pasting reaches text fields as the paste events of the frame input, never twice.
    ImGui::GetIO().GetClipboardTextFn = [](void*) -> const char* { return ""; };
    shell->textures_ = std::make_unique<GlTextureBackend>(shell->texture_changes_);
    shell->ui_.images().set_texture_backend(shell->textures_.get());
    shell->install_callbacks();
    // Repaint requests may come from worker threads while the shell waits for events.
    shell->ui_.set_repaint_waker([] { glfwPostEmptyEvent(); });
    shell->start_time_ = glfwGetTime();
    log_target("ui::window")->info("window opened renderer={}", shell->gl_renderer());
    shell->shown_ = o.shown;
    return shell;
}

// Takes things down in dependency order. GL deletions act on the current context, so it is made
// current first; the images are forgotten while their backend is still attached; the viewport and
// the renderer go while the context exists; the window, which owns the context, goes last.
WindowShell::~WindowShell() {
    if (!window_) return;
    glfwMakeContextCurrent(window_);
    ui_.make_current();
    ui_.images().forget_all();
    ui_.images().set_texture_backend(nullptr);
    gpu_.viewport.reset();  // its GL objects belong to this context
    ImGui_ImplOpenGL3_Shutdown();
    // Cursors are created on first use, so many slots may still be null.
    for (auto* c : cursors_) {
        if (c) glfwDestroyCursor(c);
    }
    glfwDestroyWindow(window_);
    // The driver's threads end with the display connection, here rather than at exit.
    release_window_system();
}

void WindowShell::install_callbacks() {
    glfwSetKeyCallback(window_, ShellCallbacks::key);
    glfwSetCharCallback(window_, ShellCallbacks::character);
    glfwSetMouseButtonCallback(window_, ShellCallbacks::button);
    glfwSetCursorPosCallback(window_, ShellCallbacks::moved);
    glfwSetCursorEnterCallback(window_, ShellCallbacks::entered);
    glfwSetScrollCallback(window_, ShellCallbacks::scrolled);
    glfwSetWindowFocusCallback(window_, ShellCallbacks::focused);
    glfwSetWindowRefreshCallback(window_, ShellCallbacks::damaged);
}

// Needs the context to be current; a string that GL does not deliver shows as "?".
std::string WindowShell::gl_renderer() const {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(r ? r : "?") + " / " + (v ? v : "?");
}

// Clears the flag that gather_input reported as close_requested. run_frame reads it again for its
// return value after the body has run, so the body can turn down a close in the same frame.
void WindowShell::cancel_close() { glfwSetWindowShouldClose(window_, GLFW_FALSE); }

void WindowShell::request_close() { glfwSetWindowShouldClose(window_, GLFW_TRUE); }

void WindowShell::set_title(const std::string& title) { glfwSetWindowTitle(window_, title.c_str()); }

void WindowShell::set_inner_size(float width, float height) {
    // GLFW's window size is in screen coordinates, which are the points of this program.
    glfwSetWindowSize(window_, static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
}

// Polling runs the callbacks, which fill pending_, so it must come before the queue is taken.
// Events held over from the last frame go in front of the new ones.
RawInput WindowShell::gather_input() {
    glfwPollEvents();
    RawInput raw;
    raw.events = std::move(delivered_next_);
    delivered_next_.clear();
    for (auto& e : pending_) raw.events.push_back(std::move(e));
    pending_.clear();
    int ww = 0, wh = 0, fw = 0, fh = 0;
    glfwGetWindowSize(window_, &ww, &wh);
    glfwGetFramebufferSize(window_, &fw, &fh);
    raw.screen_size = {static_cast<float>(ww), static_cast<float>(wh)};
    // A 2880-pixel framebuffer behind a 1440-point window gives 2. Width 0, as a minimised window
    // can report, would divide by zero and gives 1 instead.
    raw.pixels_per_point = ww > 0 ? static_cast<float>(fw) / static_cast<float>(ww) : 1.0f;
    // A zoom factor other than 1 turns the platform's points into fewer, larger ones.
    if (const float zoom = ui_.zoom_factor(); zoom != 1.0f) {
        // At zoom 2 a 1440 x 900 window becomes 720 x 450 points while pixels_per_point doubles,
        // so their product still matches the framebuffer. Queued pointer positions are divided as
        // well, or clicks would miss what is drawn.
        raw.screen_size = {raw.screen_size.x / zoom, raw.screen_size.y / zoom};
        raw.pixels_per_point *= zoom;
        for (auto& e : raw.events) {
            if (auto* m = std::get_if<PointerMovedEvent>(&e)) m->pos = {m->pos.x / zoom, m->pos.y / zoom};
            if (auto* b = std::get_if<PointerButtonEvent>(&e)) b->pos = {b->pos.x / zoom, b->pos.y / zoom};
        }
    }
    raw.time = glfwGetTime() - start_time_;
    raw.modifiers = modifiers_;
    raw.focused = glfwGetWindowAttrib(window_, GLFW_FOCUSED) != 0;
    raw.close_requested = glfwWindowShouldClose(window_) != 0;
    return raw;
}

// Reads the back buffer, so it has to run after painting and before the swap, which leaves that
// buffer's contents undefined. All requests of a frame share one image, delivered with the next
// frame's input.
void WindowShell::answer_screenshots() {
    auto requests = ui_.take_screenshot_requests();
    if (requests.empty()) return;
    int fw = 0, fh = 0;
    glfwGetFramebufferSize(window_, &fw, &fh);
    auto image = std::make_shared<ColorImage>();
    image->width = fw;
    image->height = fh;
    image->rgba.resize(static_cast<std::size_t>(fw) * fh * 4);
    std::vector<std::uint8_t> raw(image->rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, fw, fh, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const std::size_t row = static_cast<std::size_t>(fw) * 4;
    // GL returns the bottom row first and the image wants the top row first: with fh = 3, row 0 is
    // copied from row 2.
    for (int y = 0; y < fh; ++y) std::memcpy(image->rgba.data() + y * row, raw.data() + (fh - 1 - y) * row, row);
    std::shared_ptr<const ColorImage> shared = image;
    for (auto& r : requests) delivered_next_.push_back(ScreenshotEvent{std::move(r), shared});
}

bool WindowShell::run_frame(const std::function<void(UiContext&)>& body) {
    glfwMakeContextCurrent(window_);
    RawInput raw = gather_input();
    if (raw_input_hook_) raw_input_hook_(raw);
    // Taken after the hook, so injected events count as input and removed ones do not, and before
    // `raw` is moved away.
    const bool had_input = !raw.events.empty();
    ui_.make_current();
    // The renderer's first frame uploads the atlas as it stands: one built before the window
    // opened needs no second upload unless this frame rebuilds it.
    const bool first_upload = !ImGui::GetIO().Fonts->TexID;
    const std::uint64_t generation_before = ui_.fonts().generation();
    ImGui_ImplOpenGL3_NewFrame();
    if (first_upload && generation_before > 0) font_generation_ = generation_before;
    ui_.begin_frame(std::move(raw));
    // begin_frame may have rebuilt the font atlas. The texture is replaced before the body draws,
    // or its glyphs would be looked up in the old one.
    if (ui_.fonts().generation() != font_generation_) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
        font_generation_ = ui_.fonts().generation();
    }
    if (body) body(ui_);
    ImDrawData* draw = ui_.end_frame();
    int fw = 0, fh = 0;
    glfwGetFramebufferSize(window_, &fw, &fh);
    // A frame that would paint the very pixels the window shows is neither painted nor presented:
    // while the program waits on work and nothing on screen changes, a frame costs its layout
    // alone, and the processors a software renderer would take stay with the work.
    std::optional<std::uint64_t> signature;
    // A requested screenshot needs freshly painted pixels and an exposed window has lost its own,
    // so in both cases there is no signature and the frame is painted.
    if (!ui_.screenshot_requested() && !exposed_) signature = settled_paint_signature(*draw, gpu_);
    if (signature) {
        // Mixes in what the draw data's own signature may not show: framebuffer size, texture
        // changes and the font atlas. The last part runs 0, 1, 2 and then stays, so an unchanged
        // picture is still painted until two frames have been presented, which `shown_` and the
        // warm-up wait for.
        for (std::uint64_t part : {static_cast<std::uint64_t>(fw), static_cast<std::uint64_t>(fh), texture_changes_,
                                   font_generation_, frames_presented_ < 2 ? frames_presented_ : 2})
            *signature = (*signature ^ part) * 0x100000001B3ull;
    }
    // A missing signature never counts as unchanged. Storing it also makes the next frame paint,
    // since nothing is then known about what the window shows.
    const bool unchanged = signature && painted_signature_ == signature;
    painted_signature_ = signature;
    exposed_ = false;
    if (!unchanged) {
        glViewport(0, 0, fw, fh);
        glClearColor(clear_[0], clear_[1], clear_[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        {
            ScopedGuiPaint paint(gpu_, *draw);
            ImGui_ImplOpenGL3_RenderDrawData(draw);
        }
        answer_screenshots();
    }
    if (const auto size = ui_.take_inner_size_request()) {
        // The request is in zoomed points and the platform wants its own: 720 wide at zoom 2 asks
        // for 1440.
        set_inner_size((*size)[0] * ui_.zoom_factor(), (*size)[1] * ui_.zoom_factor());
    }
    if (!unchanged) {
        glfwSwapBuffers(window_);
        ui_.note_presented(std::chrono::steady_clock::now());
    }
    apply_cursor();
    // The run loop might otherwise sleep and leave the finished screenshots undelivered.
    if (!delivered_next_.empty()) ui_.request_repaint();
    if (!unchanged) ++frames_presented_;
    // The count can stay at 2 over several skipped frames, so the function is taken out of shown_
    // before it is called and cannot run twice.
    if (frames_presented_ == 2 && shown_) std::exchange(shown_, nullptr)();
    // After the second frame, once per frame that nothing asked of, the viewport draws one more of
    // its pipelines ahead of use: the frame is already on screen, so the driver's compilation
    // costs no frame the user waits for, and a page's first preview finds its pipelines ready.
    if (warming_up_ && frames_presented_ >= 2 && !had_input) {
        // The lock is held across the test for a viewport and the step on it, so the viewport
        // cannot be swapped between them by another holder of the lock.
        std::unique_lock lock(gpu_.lock);
        warming_up_ = gpu_.viewport && gpu_.viewport->warm_up_step();
        // Each step asks for another frame, so the warm-up goes on while the user is idle and ends
        // when a step returns false.
        if (warming_up_) ui_.request_repaint();
    }
    return glfwWindowShouldClose(window_) == 0;
}

void WindowShell::apply_cursor() {
    const int wanted = ImGui::GetMouseCursor();
    // cursor_shown_ starts at -2, which is no ImGui cursor value (None is -1), so the first call
    // gets past this test.
    if (wanted == cursor_shown_) return;
    cursor_shown_ = wanted;
    if (wanted == ImGuiMouseCursor_None) {
        glfwSetInputMode(window_, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
        return;
    }
    glfwSetInputMode(window_, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
    auto shape = [](int c) {
        switch (c) {
            case ImGuiMouseCursor_TextInput: return GLFW_IBEAM_CURSOR;
            case ImGuiMouseCursor_ResizeNS: return GLFW_VRESIZE_CURSOR;
            case ImGuiMouseCursor_ResizeEW: return GLFW_HRESIZE_CURSOR;
            case ImGuiMouseCursor_Hand: return GLFW_HAND_CURSOR;
            default: return GLFW_ARROW_CURSOR;
        }
    };
    // Keeps the slot inside cursors_ for a value beyond the table. Shapes not named in the switch
    // share the arrow, though each has its own slot.
    const auto index = static_cast<std::size_t>(std::clamp(wanted, 0, static_cast<int>(cursors_.size()) - 1));
    // Created once per slot and kept until the destructor. If GLFW cannot make the shape the slot
    // stays null, and glfwSetCursor then shows the default arrow.
    if (!cursors_[index]) cursors_[index] = glfwCreateStandardCursor(shape(wanted));
    glfwSetCursor(window_, cursors_[index]);
}

void WindowShell::run(const std::function<void(UiContext&)>& body) {
    ui_.request_repaint();
    while (true) {
        if (!run_frame(body)) break;
        // A request due in 0.5 s sleeps at most that long, and input ends the wait earlier; one
        // already due goes straight to the next frame. With no request the loop sleeps until an
        // event comes, including the empty one posted by the repaint waker.
        const auto due = ui_.take_repaint_request();
        if (due) {
            const auto wait = std::chrono::duration<double>(*due - std::chrono::steady_clock::now()).count();
            if (wait > 0) glfwWaitEventsTimeout(wait);
        } else {
            glfwWaitEvents();
        }
    }
}

}  // namespace cad::ui
