/*
 * Runs the toolkit's frame and the program's own per-frame records side by side. begin_frame takes
 * the raw input, moves last frame's records aside, prepares fonts, runs the registered callbacks
 * and only then feeds the toolkit and opens its frame; end_frame renders, drops unclaimed
 * one-frame offers and raises the frame number. Repaint requests sit apart from this in one atomic
 * deadline that keeps the earliest time, so other threads can ask while a frame is being drawn.
 */
#include "ui/kit/context.h"

#include "ui/kit/font_prebuild.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>

namespace cad::ui {

namespace {
// Set on the thread that draws while it is inside a frame: a request that frame makes for itself
// is read when the frame ends and needs no wake-up (one would end the shell's wait at once,
// whatever the delay, and turn a timer into a busy loop).
thread_local const UiContext* t_drawing = nullptr;

// A plain count fits the atomic deadline. take_repaint_request turns the same count back into a
// steady-clock time, so both must keep to nanoseconds.
std::int64_t to_ns(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}
}  // namespace

UiContext::UiContext() : dark_style_(default_style(true)), light_style_(default_style(false)) {
    // The setup below needs the new context to be current. The earlier one is put back at the end,
    // so creating a second context does not redirect toolkit calls meant for the first.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // The first context of a process that built its fonts while the window opened starts with
    // that atlas; the build must be over before a context exists (see take_prebuilt_fonts).
    std::optional<PrebuiltFonts> prebuilt = take_prebuilt_fonts();
    imgui_ = ImGui::CreateContext(prebuilt ? prebuilt->atlas : nullptr);
    if (prebuilt) {
        // The toolkit treats an atlas passed to CreateContext as shared and would not free it;
        // with this flag DestroyContext deletes it together with the context.
        imgui_->FontAtlasOwnedByContext = true;
        fonts_ = std::move(prebuilt->system);
    }
    ImGui::SetCurrentContext(imgui_);
    ImGuiIO& io = ImGui::GetIO();
    // With a null name the toolkit neither loads nor saves a settings file.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Promises that the renderer honours each draw command's vertex offset, which lets one list
    // pass 65,536 vertices with 16-bit indices. triangles_filled in the draw list painter depends
    // on it.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    const std::pair<ImGuiKey_, Key> map[] = {{ImGuiKey_Tab, Key::Tab},
                                             {ImGuiKey_LeftArrow, Key::ArrowLeft},
                                             {ImGuiKey_RightArrow, Key::ArrowRight},
                                             {ImGuiKey_UpArrow, Key::ArrowUp},
                                             {ImGuiKey_DownArrow, Key::ArrowDown},
                                             {ImGuiKey_PageUp, Key::PageUp},
                                             {ImGuiKey_PageDown, Key::PageDown},
                                             {ImGuiKey_Home, Key::Home},
                                             {ImGuiKey_End, Key::End},
                                             {ImGuiKey_Insert, Key::Insert},
                                             {ImGuiKey_Delete, Key::Delete},
                                             {ImGuiKey_Backspace, Key::Backspace},
                                             {ImGuiKey_Space, Key::Space},
                                             {ImGuiKey_Enter, Key::Enter},
                                             {ImGuiKey_Escape, Key::Escape},
                                             {ImGuiKey_KeyPadEnter, Key::KeypadEnter},
                                             {ImGuiKey_A, Key::A},
                                             {ImGuiKey_C, Key::C},
                                             {ImGuiKey_V, Key::V},
                                             {ImGuiKey_X, Key::X},
                                             {ImGuiKey_Y, Key::Y},
                                             {ImGuiKey_Z, Key::Z}};
    // The program's own key numbers become the indices into KeysDown, which is why
    // feed_toolkit_input and take_key can index that array with a cast Key.
    for (auto [imgui_key, key] : map) io.KeyMap[imgui_key] = static_cast<int>(key);
    ImGui::SetCurrentContext(previous ? previous : imgui_);
}

UiContext::~UiContext() {
    // A context destroyed inside its own frame must not leave its address here: a later one at the
    // same address would pass for the drawing context and its wake-ups would be skipped.
    if (t_drawing == this) t_drawing = nullptr;
    if (ImGui::GetCurrentContext() == imgui_) ImGui::SetCurrentContext(nullptr);
    ImGui::DestroyContext(imgui_);
}

void UiContext::make_current() const { ImGui::SetCurrentContext(imgui_); }

void UiContext::set_dark_mode(bool dark) {
    // The toolkit's colours change in the next begin_frame that finds the flag set, whereas
    // style() answers with the new style at once. Setting the current mode again costs nothing.
    if (dark != dark_mode_) style_dirty_ = true;
    dark_mode_ = dark;
}

FontSystem::Resolved UiContext::text_style_font(std::string_view style_name) {
    return fonts_.resolve(style().text_font(style_name));
}

void UiContext::on_frame_start(std::string name, std::function<void(UiContext&)> callback) {
    // Replacing in place keeps the callback's position, so the order in which callbacks run is the
    // order of first registration.
    for (auto& [n, cb] : frame_start_) {
        if (n == name) {
            cb = std::move(callback);
            return;
        }
    }
    frame_start_.emplace_back(std::move(name), std::move(callback));
}

bool UiContext::has_frame_start_callback(std::string_view name) const {
    return std::ranges::any_of(frame_start_, [&](const auto& p) { return p.first == name; });
}

void UiContext::request_repaint() { request_repaint_after(std::chrono::milliseconds(0)); }

void UiContext::request_repaint_after(std::chrono::milliseconds delay) {
    const auto at = to_ns(std::chrono::steady_clock::now() + delay);
    auto cur = repaint_at_ns_.load();
    // Keeps the earlier of the two times: with a repaint due in 500 ms, a request for 200 ms
    // replaces it and one for 800 ms changes nothing. A failed exchange reloads cur, so the test
    // is repeated against what another thread has just stored.
    while (at < cur && !repaint_at_ns_.compare_exchange_weak(cur, at)) {}
    if (repaint_waker_ && t_drawing != this) repaint_waker_();
}

std::optional<std::chrono::steady_clock::time_point> UiContext::take_repaint_request() {
    // Reading and clearing in one step loses no request: one that arrives meanwhile is either
    // returned now or left for the next call.
    const auto ns = repaint_at_ns_.exchange(INT64_MAX);
    if (ns == INT64_MAX) return std::nullopt;
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(ns));
}

bool UiContext::take_key(Modifiers pattern, Key key) {
    const bool taken = input_.take_key(pattern, key);
    if (taken && in_frame_) {
        // The toolkit read the key at the start of the frame; make its widgets forget the press.
        ImGuiIO& io = ImGui::GetIO();
        const int k = static_cast<int>(key);
        // A press that is still left in the input keeps the toolkit's state as it is. Otherwise
        // the key is set to up with a duration of -1, the toolkit's value for a key that is not
        // held.
        if (!input_.key_pressed(key)) {
            io.KeysDown[k] = false;
            io.KeysDownDuration[k] = -1.0f;
        }
        if (key == Key::Tab) io.NavInputs[ImGuiNavInput_FocusNext] = 0.0f;
    }
    return taken;
}

void UiContext::record_widget(WidgetRect r) {
    // Zero means no request, so widgets recorded with id 0 never match. Clearing the id first
    // makes the request good for one scroll.
    if (scroll_into_view_ != 0 && r.id == scroll_into_view_) {
        scroll_into_view_ = 0;
        // The window and the scrolling windows around it, so that the whole rectangle shows.
        if (ImGuiWindow* window = ImGui::GetCurrentContext() ? ImGui::GetCurrentWindow() : nullptr)
            ImGui::ScrollToRect(window, ImRect(r.rect.min.x, r.rect.min.y, r.rect.max.x, r.rect.max.y));
    }
    current_rects_.push_back(r);
}

void UiContext::feed_toolkit_input() {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(input_.screen_size().x, input_.screen_size().y);
    io.DisplayFramebufferScale = ImVec2(input_.pixels_per_point(), input_.pixels_per_point());
    // The toolkit asserts a positive time step, so two frames with the same time stamp still
    // advance by 0.1 ms.
    io.DeltaTime = std::max(input_.delta_time(), 1e-4f);
    if (auto p = input_.hover_pos()) {
        io.MousePos = ImVec2(p->x, p->y);
    } else {
        // The toolkit's value for no mouse, so that nothing counts as hovered once the pointer is
        // gone.
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    }
    for (int b = 0; b < kPointerButtonCount; ++b)
        io.MouseDown[b] = input_.toolkit_button_down(static_cast<PointerButton>(b));
    io.MouseWheel = input_.scroll_delta().y / kPointsPerScrollLine;
    io.MouseWheelH = input_.scroll_delta().x / kPointsPerScrollLine;
    for (int k = 1; k < kKeyCount; ++k) io.KeysDown[k] = input_.toolkit_key_down(static_cast<Key>(k));
    const auto& m = input_.modifiers();
    io.KeyCtrl = m.ctrl;
    io.KeyShift = m.shift;
    io.KeyAlt = m.alt;
    io.KeySuper = m.mac_cmd;
    for (const auto& ev : input_.events()) {
        if (const auto* t = std::get_if<TextEvent>(&ev)) io.AddInputCharactersUTF8(t->text.c_str());
        // Pasted text enters as typed characters, in its place among the other events.
        if (const auto* p = std::get_if<PasteEvent>(&ev)) io.AddInputCharactersUTF8(p->text.c_str());
        if (const auto* f = std::get_if<FocusEvent>(&ev)) io.AddFocusEvent(f->focused);
    }
}

void UiContext::begin_frame(RawInput raw) {
    make_current();
    input_.begin_frame(std::move(raw));
    access_.begin_frame();
    // Must run before any widget of the new frame records itself. The clear is needed because a
    // moved-from vector has no guaranteed content.
    previous_rects_ = std::move(current_rects_);
    current_rects_.clear();
    focused_last_frame_ = focused_this_frame_;
    focused_this_frame_ = 0;

    // Both styles' fonts are requested, so a callback below may switch the mode and still find its
    // fonts prepared. This has to precede NewFrame, which locks the atlas.
    std::vector<FontRequest> style_fonts;
    for (const Style* s : {&dark_style_, &light_style_}) {
        for (const auto& [name, font_request] : s->text_styles) style_fonts.push_back(font_request);
    }
    ImGuiIO& io = ImGui::GetIO();
    fonts_.prepare(*io.Fonts, input_.pixels_per_point(), style_fonts);

    in_frame_ = true;
    t_drawing = this;
    for (auto& [name, cb] : frame_start_) cb(*this);

    // Comes after the callbacks so that a theme switched in one of them already shows in this
    // frame.
    if (style_dirty_) {
        apply_visuals_to_toolkit(style().visuals, ImGui::GetStyle());
        style_dirty_ = false;
    }
    io.FontDefault = text_style_font(kBodyStyle).font;
    feed_toolkit_input();
    ImGui::NewFrame();
}

ImDrawData* UiContext::end_frame() {
    make_current();
    ImGui::Render();
    access_.end_frame();
    // Needs the number of the frame just drawn, so it stays ahead of the increment. After frame 7
    // the counter reads 8, and note_presented subtracts one to record 7.
    images_.end_pass(frame_number_);
    // A page's offer lasts while its fields are drawn; one left open ends with the frame.
    (void)field_equations_.take();
    first_field_focus_ = 0;
    ++frame_number_;
    in_frame_ = false;
    if (t_drawing == this) t_drawing = nullptr;
    // The toolkit owns the draw data, which stays valid until this context's next NewFrame.
    return ImGui::GetDrawData();
}

}  // namespace cad::ui
