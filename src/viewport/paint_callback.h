#pragma once
// The viewport as a paint callback of the GUI's draw lists. The callback renders the frame into
// the renderer's own multisampled target and puts the resolved picture into the GUI's framebuffer
// at the viewport's rectangle, so whoever renders the draw data (the window, or the offscreen
// capture) gets the 3D view in place.

#include <imgui.h>

#include <cstdint>
#include <optional>

#include "viewport/frame.h"
#include "viewport/renderer.h"

namespace cad {

// What the GUI renderer tells the callbacks while it renders one draw data: where the renderer
// lives and how GUI points map to framebuffer pixels.
struct GuiPaintTarget {
    CallbackResources* resources = nullptr;
    ImVec2 display_pos{0, 0};
    ImVec2 framebuffer_scale{1, 1};
    int framebuffer_height = 0;  // pixels; GL's rows count from the bottom
};

// Makes a paint target current on this thread for the lifetime of the scope (nesting restores
// the outer one). The window's frame wraps its draw-data rendering in one. The callback takes the
// resources' lock itself, so the caller must not hold it while rendering.
class ScopedGuiPaint {
public:
    explicit ScopedGuiPaint(const GuiPaintTarget& target);
    ScopedGuiPaint(CallbackResources& resources, const ImDrawData& draw_data);
    ~ScopedGuiPaint();
    ScopedGuiPaint(const ScopedGuiPaint&) = delete;
    ScopedGuiPaint& operator=(const ScopedGuiPaint&) = delete;

private:
    GuiPaintTarget target_;
    const GuiPaintTarget* outer_;
};

const GuiPaintTarget* current_gui_paint_target();

// A fingerprint of what rendering `draw_data` would put into the framebuffer, or nothing when it
// cannot be known beforehand: a view whose renderer would draw it anew (it holds no picture of
// that frame), or a paint callback other than the view's. Two draw data of one fingerprint paint
// the same pixels, given the same textures behind the same texture ids.
std::optional<std::uint64_t> settled_paint_signature(const ImDrawData& draw_data, CallbackResources& resources);

// Adds the viewport's callback for the rectangle (GUI points) to the painter; the payload is kept
// until two frames later, so the draw data stays renderable after the panel has moved on.
// `planes` are the shown reference planes, drawn behind the solids they cross.
void add_viewport_callback(ImDrawList* painter, ImVec2 min, ImVec2 max, const ViewportScene& scene,
                           const Camera& camera, DisplayMode default_mode, const ViewportAppearance& appearance,
                           std::span<const ScenePlane> planes = {});

}  // namespace cad
