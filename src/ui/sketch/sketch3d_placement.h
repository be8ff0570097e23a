#pragma once
// Placing 3D sketch points and lines by clicking in the view: the point under the pointer (an
// existing 3D sketch point, or where the pointer ray meets the working plane),
// what the tool panel's choices do, and what a click, Escape or a right click does. A click works
// on sketch mode's context; the panel's Exit leaves the mode and so takes the application state.
// The frame step (ui/sketch3d_input.h) feeds it. The working planes and where a line of sight
// meets one are the sketch's (sketch/sketch3d_points.h). UI thread only.

#include <map>
#include <optional>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/sketch.h"
#include "ui/kit/geometry.h"
#include "ui/sketch/sketch3d_state.h"
#include "ui/state/sketch_context.h"
#include "viewport/camera.h"

namespace cad::ui {

struct AppState;

// The snap distance of the pointer to existing points, in screen points.
inline constexpr float kSketch3dSnapPixels = 8.0f;

// The nearest point or line end of the sketch within `tolerance` screen points of the pointer.
std::optional<Vec3> sketch3d_snap_pick(const Camera& camera, const Rect& view, Pos2 pointer,
                                       const sketch::Sketch3d& sketch, float tolerance);

// The point a click would place: a sketch point within 8 points, else the working plane under
// the pointer. `pointer` in screen points.
std::optional<Sketch3dHover> sketch3d_point_under_pointer(const Camera& camera, const Rect& view, Pos2 pointer,
                                                          const sketch::Sketch3d& sketch);

// What the tool panel asked for this frame.
struct Sketch3dPanelResult {
    std::optional<Sketch3dTool> tool{};
    std::optional<sketch::ActivePlane> plane{};
    bool cancel = false;
    bool exit = false;
};

// Forgets the line start and the hover point.
void sketch3d_forget_input(Sketch3dModeState& input);

// A chosen tool becomes the tool (the input is forgotten even when it was the tool already); a
// plane other than the sketch's is one undo step "switch 3D sketch plane"; exit leaves sketch
// mode through the state's hook.
void apply_sketch3d_panel(AppState& app, const SketchId& sketch, const Sketch3dPanelResult& result);

// A primary click with a hover point: places a point, starts a line or finishes it. The hover
// point is forgotten in every case; a failed line keeps its start.
void sketch3d_click(SketchContext context, const SketchId& sketch);

}  // namespace cad::ui
