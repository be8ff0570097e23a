#include "viewport/paint_callback.h"

#include <cmath>
#include <deque>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace cad {

namespace {

struct ViewportCallbackData {
    ImVec2 min, max;
    ViewportPaintCallback payload;
};

struct StoredPayload {
    int frame;
    std::unique_ptr<ViewportCallbackData> data;
};

thread_local const GuiPaintTarget* t_target = nullptr;
thread_local std::deque<StoredPayload> t_payloads;

void paint_viewport_callback(const ImDrawList*, const ImDrawCmd* cmd) {
    const auto* data = static_cast<const ViewportCallbackData*>(cmd->UserCallbackData);
    const GuiPaintTarget* target = t_target;
    if (!data || !target || !target->resources) return;
    std::unique_lock lock(target->resources->lock);
    ViewportRenderer* renderer = target->resources->viewport.get();
    if (!renderer) return;

    const ImVec2 dp = target->display_pos, s = target->framebuffer_scale;
    auto px = [](float v) { return static_cast<int>(std::lround(v)); };
    const int x0 = px((data->min.x - dp.x) * s.x), x1 = px((data->max.x - dp.x) * s.x);
    const int y0 = px((data->min.y - dp.y) * s.y), y1 = px((data->max.y - dp.y) * s.y);
    if (x1 <= x0 || y1 <= y0) return;

    GLuint view = renderer->render_view(data->payload, x1 - x0, y1 - y0);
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

}  // namespace

ScopedGuiPaint::ScopedGuiPaint(const GuiPaintTarget& target) : target_(target), outer_(t_target) {
    t_target = &target_;
}

ScopedGuiPaint::ScopedGuiPaint(CallbackResources& resources, const ImDrawData& d)
    : ScopedGuiPaint(GuiPaintTarget{&resources, d.DisplayPos, d.FramebufferScale,
                                    static_cast<int>(std::lround(d.DisplaySize.y * d.FramebufferScale.y))}) {}

ScopedGuiPaint::~ScopedGuiPaint() { t_target = outer_; }

const GuiPaintTarget* current_gui_paint_target() { return t_target; }

void prepare_viewport_frame(const ViewportPaintCallback& payload, CallbackResources& resources) {
    std::unique_lock lock(resources.lock);
    if (resources.viewport) resources.viewport->prepare(payload);
}

void paint_viewport(const ViewportPaintCallback& payload, CallbackResources& resources) {
    std::shared_lock lock(resources.lock);
    if (resources.viewport) resources.viewport->paint(payload);
}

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
    std::erase_if(t_payloads, [&](const StoredPayload& p) { return p.frame < frame - 2 || p.frame > frame; });
    painter->AddCallback(&paint_viewport_callback, data.get());
    painter->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    t_payloads.push_back({frame, std::move(data)});
}

}  // namespace cad
