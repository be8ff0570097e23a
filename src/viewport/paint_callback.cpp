/*
 * Queues the 3D view as a command in a GUI draw list and paints it when that list is rendered.
 * While the panel is built, the rectangle and the built frame go into a per-thread store, and the
 * draw command carries a raw pointer to them. Later a ScopedGuiPaint publishes the renderer and
 * the point-to-pixel mapping through a thread-local pointer, which the callback reads, so the
 * scope must be open on the thread that renders. The fingerprint reads the same stored data with
 * the same rounding, so it too needs the payloads alive.
 */
#include "viewport/paint_callback.h"

#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace cad {

namespace {

struct ViewportCallbackData {
    // GUI points, not pixels: the conversion waits until painting, when the target's position and
    // scale are known.
    ImVec2 min, max;
    ViewportPaintCallback payload;
};

struct StoredPayload {
    int frame;
    std::unique_ptr<ViewportCallbackData> data;
};

thread_local const GuiPaintTarget* t_target = nullptr;
thread_local std::deque<StoredPayload> t_payloads;

int to_px(float v) { return static_cast<int>(std::lround(v)); }

// The view's rectangle in framebuffer pixels.
std::array<int, 4> view_pixels(const ViewportCallbackData& data, ImVec2 dp, ImVec2 s) {
    // Edges are rounded, not sizes, so rectangles sharing an edge in points share it in pixels.
    // With dp.x 0 and scale 1.5, x from 100.3 to 300.2 becomes 150.45 and 450.3, so pixels 150 to
    // 450, a width of 300.
    return {to_px((data.min.x - dp.x) * s.x), to_px((data.min.y - dp.y) * s.y), to_px((data.max.x - dp.x) * s.x),
            to_px((data.max.y - dp.y) * s.y)};
}

void paint_viewport_callback(const ImDrawList*, const ImDrawCmd* cmd) {
    const auto* data = static_cast<const ViewportCallbackData*>(cmd->UserCallbackData);
    const GuiPaintTarget* target = t_target;
    // Without an open ScopedGuiPaint on this thread there is no mapping to pixels, and the command
    // draws nothing.
    if (!data || !target || !target->resources) return;
    std::unique_lock lock(target->resources->lock);
    ViewportRenderer* renderer = target->resources->viewport.get();
    if (!renderer) return;

    const ImVec2 dp = target->display_pos, s = target->framebuffer_scale;
    auto px = to_px;
    const auto [x0, y0, x1, y1] = view_pixels(*data, dp, s);
    if (x1 <= x0 || y1 <= y0) return;

    GLuint view = renderer->render_view(data->payload, x1 - x0, y1 - y0);
    // Set after render_view, which draws into the renderer's own target. GL counts rows from the
    // bottom: in a framebuffer 900 high, y0 = 100 and y1 = 700 give a lower edge at 200 and a
    // height of 600.
    glViewport(x0, target->framebuffer_height - y1, x1 - x0, y1 - y0);
    // The callback draws inside the draw list's clip rectangle like any other command.
    const ImVec4 c = cmd->ClipRect;
    const int cx0 = px((c.x - dp.x) * s.x), cx1 = px((c.z - dp.x) * s.x);
    const int cy0 = px((c.y - dp.y) * s.y), cy1 = px((c.w - dp.y) * s.y);
    if (cx1 <= cx0 || cy1 <= cy0) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(cx0, target->framebuffer_height - cy1, cx1 - cx0, cy1 - cy0);
    renderer->present_view(view);
}

struct Fingerprint {
    std::uint64_t value = 0xcbf29ce484222325ull;
    void add(const void* data, std::size_t bytes) {
        const auto* b = static_cast<const unsigned char*>(data);
        // Eight bytes a step: the draw data of a window runs to megabytes.
        std::size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, b + i, 8);
            value = (value ^ word) * 0x100000001B3ull;
            // Multiplication carries differences only towards the higher bits; this shift brings
            // them back down, so the top bytes of a word also affect the low bits.
            value ^= value >> 29;
        }
        for (; i < bytes; ++i) value = (value ^ b[i]) * 0x100000001B3ull;
    }
    template <typename T>
    void add(const T& v) {
        // Hashes the raw bytes of the object, so T must have no padding, whose contents could
        // differ between equal values.
        add(&v, sizeof v);
    }
};

}  // namespace

std::optional<std::uint64_t> settled_paint_signature(const ImDrawData& d, CallbackResources& resources) {
    Fingerprint f;
    f.add(d.DisplayPos);
    f.add(d.DisplaySize);
    f.add(d.FramebufferScale);
    // Held until the return, so the pictures asked about below cannot change between commands.
    // Painting takes the same lock and must not run inside this function.
    std::unique_lock lock(resources.lock);
    const ViewportRenderer* renderer = resources.viewport.get();
    for (int l = 0; l < d.CmdListsCount; ++l) {
        const ImDrawList* list = d.CmdLists[l];
        f.add(list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        f.add(list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        f.add(l);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            f.add(cmd.ClipRect);
            f.add(cmd.TextureId);
            f.add(cmd.VtxOffset);
            f.add(cmd.IdxOffset);
            f.add(cmd.ElemCount);
            if (!cmd.UserCallback) continue;
            if (cmd.UserCallback == ImDrawCallback_ResetRenderState) {
                f.add(1);
                continue;
            }
            // Without a renderer a view cannot be predicted, but draw data without a view still
            // gets its fingerprint.
            if (cmd.UserCallback != &paint_viewport_callback || !renderer) return std::nullopt;
            const auto* data = static_cast<const ViewportCallbackData*>(cmd.UserCallbackData);
            if (!data) return std::nullopt;
            const auto [x0, y0, x1, y1] = view_pixels(*data, d.DisplayPos, d.FramebufferScale);
            f.add(std::array<int, 4>{x0, y0, x1, y1});
            // Which held picture it shows: two frames alike but for the view show different
            // pictures, each held.
            if (x1 > x0 && y1 > y0) {
                // Asks for the same pixel size that painting would pass to render_view. An empty
                // rectangle skips this, since painting it draws nothing.
                const std::optional<std::uint64_t> picture = renderer->held_picture(data->payload, x1 - x0, y1 - y0);
                if (!picture) return std::nullopt;
                f.add(*picture);
            }
        }
    }
    return f.value;
}

ScopedGuiPaint::ScopedGuiPaint(const GuiPaintTarget& target) : target_(target), outer_(t_target) {
    // Points at the member copy, not the caller's argument, so a temporary target is fine. The
    // address stays valid because the scope cannot be copied.
    t_target = &target_;
}

ScopedGuiPaint::ScopedGuiPaint(CallbackResources& resources, const ImDrawData& d)
    : ScopedGuiPaint(GuiPaintTarget{&resources, d.DisplayPos, d.FramebufferScale,
                                    static_cast<int>(std::lround(d.DisplaySize.y * d.FramebufferScale.y))}) {}

ScopedGuiPaint::~ScopedGuiPaint() { t_target = outer_; }

const GuiPaintTarget* current_gui_paint_target() { return t_target; }

void add_viewport_callback(ImDrawList* painter, ImVec2 min, ImVec2 max, const ViewportScene& scene,
                           const Camera& camera, DisplayMode default_mode, const ViewportAppearance& appearance,
                           std::span<const ScenePlane> planes) {
    const float width = max.x - min.x, height = max.y - min.y;
    const double aspect = width / std::max(height, 1.0f);
    auto data = std::make_unique<ViewportCallbackData>();
    data->min = min;
    data->max = max;
    data->payload = build_viewport_frame(scene, camera, aspect, default_mode, appearance, {width, height}, planes);

    const int frame = ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : 0;
    // Frame 10 keeps payloads of frames 8, 9 and 10 and drops 7. Numbers above the current one are
    // left from a count that has since restarted, and go as well.
    std::erase_if(t_payloads, [&](const StoredPayload& p) { return p.frame < frame - 2 || p.frame > frame; });
    painter->AddCallback(&paint_viewport_callback, data.get());
    // The callback leaves its own viewport and scissor behind; this command has the GUI renderer
    // restore its state before the next GUI triangles.
    painter->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    // Moving the unique_ptr leaves the data at the same address, so the pointer given to the draw
    // list above stays good.
    t_payloads.push_back({frame, std::move(data)});
}

}  // namespace cad
