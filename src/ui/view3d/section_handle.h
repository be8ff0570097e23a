#pragma once
// The 3D view's own handle: the section plane's, dragged along the plane's normal to move the
// section, with the projection every overlay of the view uses and the pointer record the view's
// handles read. The viewport panel runs it each frame in part mode on the user-interface thread.

#include <optional>

#include "cad_core/vec.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "viewport/camera.h"

namespace cad::ui {

struct AppState;

// The colour of a handle that is dragged or under the pointer.
inline constexpr Color32 kHandleColour = Color32::opaque(255, 210, 60);

// Half the band the view keeps clear of the explorer, in points: 22 physical pixels. A handle
// takes a press within it.
float handle_grab_band(float pixels_per_point);

// Where a world point lands in the view rectangle (screen points); none behind the eye.
std::optional<Pos2> world_to_screen(const Camera& camera, const Rect& view, const Vec3& point);

// The handle on the section plane's normal line through the origin, and how far one millimetre
// along the normal moves on screen.
struct SectionHandle {
    Pos2 at{};
    Pos2 per_mm{};
};
std::optional<SectionHandle> section_handle_position(const DocumentSession& session, const Rect& view);
// The offset a pointer moved by `moved` screen points gives from `start`; none when the
// direction is degenerate or the result not finite.
std::optional<double> section_drag_offset(double start, Pos2 moved, Pos2 per_mm);

// One frame of the view's primary button as the handles see it, in screen points.
struct HandlePointer {
    std::optional<Pos2> pointer;  // where the pointer is, while it is over the view or dragging
    std::optional<Pos2> press;    // where the primary press began
    bool drag_started = false;
    bool dragging = false;
    bool drag_stopped = false;  // released, or the button is up
    bool double_clicked = false;
    bool escape = false;  // Escape while no text field holds the keyboard
    float pixels_per_point = 1.0f;
};

// Starts, follows and ends a section handle drag; true while the drag holds the pointer.
bool section_handle_step(DocumentSession& session, const Rect& view, const HandlePointer& input);
void paint_section_handle(Painter& painter, const DocumentSession& session, const Rect& view,
                          std::optional<Pos2> pointer);

}  // namespace cad::ui
