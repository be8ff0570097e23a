#pragma once
// The central 3D view of the main window in every editor mode except drawing.
//
// Once per frame `show_viewport_panel` sizes the view to the central panel, paints its
// background, reads the pointer, moves the camera (a middle drag orbits, Shift with a middle
// drag or a right drag pans, the wheel zooms towards the pointer), keeps the status line in step
// with what the pointer does, ends drags that lost their owner, fills in display meshes the
// rebuild worker did not deliver, and hands the frame's scene to the GPU renderer as a paint
// callback. The panel keeps nothing of its own between frames: the camera, the drag latch and
// the status text live in the application state.
//
// The decisions are plain functions over plain values (navigation_step, the status and cursor
// choice, the explorer band, the theme colours) so that they can be checked without a window.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/kit/context.h"
#include "ui/kit/painter.h"
#include "ui/state/app_state.h"
#include "ui/state/view_context.h"
#include "viewport/camera.h"
#include "viewport/scene.h"

namespace cad::ui {

// ---- the drag latch and the navigation decision ---------------------------------------------

// What the pointer does in the view this frame, in order of precedence.
enum class ViewportActivity : std::uint8_t {
    Idle = 0,
    Orbiting = 1,
    Panning = 2,
    Zooming = 3,
    Selecting = 4,   // an interaction holds the pointer (box selection, a handle drag, ...)
    Sketching = 5,   // the same in a sketch mode
    SketchTool = 6,  // idle in a sketch mode while a sketch tool is active
};

struct NavigationInput {
    // The view's interaction this frame.
    bool hovered = false;
    bool drag_started = false;  // a drag started on the view this frame
    bool dragged = false;       // the view is being dragged
    bool middle_down = false;
    bool right_down = false;
    bool shift = false;
    bool focused = true;  // the window has focus: orbit and pan need it, the wheel does not
    Pos2 pointer_delta{};
    float scroll_y = 0.0f;  // points; one notch is 50
    // The hover position relative to the view's top-left corner, while the view is hovered.
    std::optional<Pos2> hover_pos;
    Pos2 size{};  // of the view, in points
    // What lies over the view and takes the pointer.
    bool over_heads_up = false;  // the heads-up toolbar or its open menu
    bool over_explorer = false;
    bool over_tree_overlay = false;
    bool busy = false;  // palette, context menu or in-view value box open, or a menu closed by this click
    // Activity of the modes.
    bool sketch_mode = false;                // sketch or 3D sketch
    bool interaction_holds_pointer = false;  // box selection, section drag, feature drag, ...
    bool sketch_tool_active = false;
};

struct NavigationStep {
    std::optional<Pos2> orbit;  // pointer delta to orbit by
    std::optional<Pos2> pan;    // pointer delta to pan by
    std::optional<double> zoom_notches;
    std::optional<Pos2> zoom_at;  // relative to the view's top-left; none: zoom at the centre
    ViewportActivity activity = ViewportActivity::Idle;
    MiddleLatch latch = MiddleLatch::Unset;  // the latch after this frame's decision
};

NavigationStep navigation_step(const NavigationInput& input, MiddleLatch latch);
// Moves the camera as the step says; `view_size` in points.
void apply_navigation(Camera& camera, const NavigationStep& step, Pos2 view_size);

// The status-line text of an activity ("Orbiting viewport", ...); none for the idle activities.
std::optional<std::string_view> activity_status_text(ViewportActivity activity);
// Replaces the status text only when it differs; an idle frame turns an activity text back into
// "Ready" and leaves any other message alone.
void update_activity_status(std::string& status, ViewportActivity activity);

enum class ViewportCursor : std::uint8_t { Grab, Grabbing, AllScroll, Crosshair, PointingHand };
ViewportCursor viewport_cursor(ViewportActivity activity, bool over_controls);

// ---- the explorer band and the fit aspect ---------------------------------------------------

// 44 physical pixels in points (pixels per point at least 0.25, 1 when not finite), never below
// 32 points, never wider than the view.
float explorer_band_width(float pixels_per_point, float view_width);
// Width over height of the part of the view that the explorer leaves free on both sides.
double viewport_fit_aspect(float width, float height, float explorer_width);

// ---- theme ----------------------------------------------------------------------------------

struct ViewportTheme {
    Color32 background_top;
    Color32 background_bottom;
    std::array<std::uint8_t, 3> color_a;  // the default body colour of the theme
    std::array<std::uint8_t, 3> color_b;  // the floor grid
    float scalar_a = 0;                   // the faces' light floor
    float scalar_b = 0;                   // the floor grid's opacity
};
ViewportTheme viewport_theme(bool dark);
// The renderer's parameter block for the theme, colours in 0..1.
ViewportAppearance viewport_appearance(bool dark);

// ---- the panel ------------------------------------------------------------------------------

// The interaction of the view this frame, handed to the panels that follow it.
struct ViewportResponse {
    Rect rect;
    bool hovered = false;
    bool clicked = false;  // a primary click
    bool secondary_clicked = false;
    bool drag_started = false;
    bool dragged = false;
    bool drag_stopped = false;
    std::optional<Pos2> pointer;  // the position of the interaction
};

// Ends interactions that lost their owner: focus lost or Escape cancel every viewport drag; a
// primary release cancels those still open after this frame's handling committed the rest.
void viewport_drag_end(AppState& app, bool focused, bool escape, bool primary_released, bool middle_released);

// Tessellates on this thread, at 0.1 mm, every rebuilt body whose display mesh the worker did
// not deliver; a failure is logged and the body stays undrawn until a later frame succeeds.
void complete_display_meshes(ViewContext context);

// The frame's scene of the active part: one instance per visible rebuilt body with a mesh, then
// the feature preview; while Flat Pattern shows a mesh, that mesh alone.
ViewportScene part_viewport_scene(ConstViewContext context);

// What the open sketch's tools see of the view's interaction. A click that picked the plane or
// face a sketch was then opened on was aimed at the model, before the view turned to the sketch:
// it has been used, and the tools do not take it as their own click a second time.
ViewportResponse sketch_input_response(const ViewportResponse& response, bool pick_opened_sketch);

// Draws the view into `region` (the central panel) and returns its interaction. Does nothing in
// drawing mode.
ViewportResponse show_viewport_panel(UiContext& ctx, const Rect& region, AppState& app);

}  // namespace cad::ui
