#pragma once
// One frame of 3D sketch mode in the view: the tool panel's choices, the point under the pointer,
// the painting of the sketch with the waiting line and the hover ring, and the placing clicks.
// The viewport panel calls sketch3d_input while a 3D sketch is edited; sketch3d_frame is the same
// frame with the panel's answer given, for callers (and tests) without the toolkit. UI thread.

#include <optional>

#include "cad_core/ids.h"
#include "ui/kit/context.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/sketch/sketch3d_placement.h"

namespace cad::ui {

struct AppState;
struct ViewportResponse;

// The hover ring around the point a click would place.
inline constexpr float kSketch3dHoverRing = 5.0f;
inline constexpr Stroke kSketch3dHoverStroke{1.2f, Color32::opaque(255, 255, 0)};

struct Sketch3dFrameInput {
    bool hovered = false;         // the view is under the pointer
    std::optional<Pos2> pointer;  // screen points
    bool clicked = false;         // a primary click on the view
    bool secondary_clicked = false;
    bool escape = false;
    Sketch3dPanelResult panel;       // what the tool panel asked for this frame
    std::optional<Rect> panel_rect;  // where the panel stands
};

void sketch3d_frame(AppState& app, Painter& painter, const Rect& view, const Sketch3dFrameInput& input);

void sketch3d_input(UiContext& ctx, Painter& painter, const Rect& view, const ViewportResponse& response, AppState& app,
                    bool escape);

}  // namespace cad::ui
