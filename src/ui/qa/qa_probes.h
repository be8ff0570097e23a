#pragma once
// The small probes the test mode's input verbs ask before they queue input: whether a widget was
// drawn only where its clip hides it, where to click an accessible node, a fraction of the
// viewport or a model point as a window position, a sheet point on the drawing canvas, the two
// frames of a click, and the one-line list of open tabs its messages embed.
//
// Plain functions over the values they are given, called on the user-interface thread by the
// verbs of native_qa_input_verbs.h; each answers a value or the text the verb fails with, and
// none changes the application.

#include <array>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cad_core/vec.h"
#include "ui/kit/context.h"
#include "ui/qa/native_qa_access.h"
#include "ui/qa/native_qa_input.h"
#include "viewport/camera.h"

namespace cad::ui {

struct AppState;
struct SessionSummary;

// How far outside its clip a widget's centre may sit and still count as shown: the toolkit
// rounds clip rectangles to whole pixels, so a centre on the clip's edge can land half a point
// outside it.
inline constexpr float kQaClipMargin = 0.5f;

// True when at least one recorded widget has the target's rectangle (both corners within 0.5
// point) and for none of them the target's centre lies in its visible part grown by `margin`;
// a target no widget recorded is not clipped.
bool qa_target_clipped(std::span<const WidgetRect> rects, const UiQaBounds& target, float margin);

// The first recorded widget with the target's rectangle (both corners within 0.5 point); none
// when no widget recorded it.
std::optional<WidgetId> qa_target_widget(std::span<const WidgetRect> rects, const UiQaBounds& target);

// The centre of the node's bounds, where a click on it lands. Fails with "accessible target {}
// {} is disabled", "... has no bounds" or "... is scrolled or clipped out of view" (the role name
// and the selector text), in that order.
std::expected<Pos2, std::string> accessible_target_click_point(const UiQaNode& node, std::string_view role_name,
                                                               std::string_view selector_text,
                                                               std::span<const WidgetRect> rects, float margin);

// The viewport position at fractions (u across, v down), both within 0..1 with the edges; else
// "viewport normalized position must be finite and within 0..=1, got ({u}, {v})".
std::expected<Pos2, std::string> qa_normalized_point_check(const UiQaBounds& viewport, double u, double v);

// True when none of the 3D view's own controls lies under the screen point: not the control
// strip along its right edge (widened by the explorer's body while the task pane is expanded,
// tested only inside the viewport, its edges included), nor the view cube or its home button.
bool qa_viewport_point_is_blank(const UiQaBounds& viewport, float pixels_per_point, bool task_pane_expanded,
                                const Camera& camera, Pos2 point);

// The control drawn over the 3D view that a click at the point would press instead of picking:
// the heads-up toolbar (or its open menu), else the last drawn node that takes a click in a window
// laid over the view (a floating bar, a panel), as "{role} '{name}'"; none when the point shows
// only the model and what belongs to it (its handles, the view's own picture).
std::optional<std::string> qa_view_control_at(const AppState& app, const UiAccessTree& tree, const UiQaBounds& viewport,
                                              Pos2 point);

// A model point on screen and its place in the viewport as fractions across and down.
struct QaViewportPoint {
    Pos2 pos;
    std::array<double, 2> normalized{};
    friend bool operator==(const QaViewportPoint&, const QaViewportPoint&) = default;
};
// Fails with "live model point cannot be projected into the semantic viewport" for a point behind
// the eye and "live model point projects outside the semantic viewport" beside the viewport
// (its edges are inside).
std::expected<QaViewportPoint, std::string> qa_world_to_screen(const Camera& camera, const UiQaBounds& viewport,
                                                               const Vec3& point);

// How the drawing canvas maps a sheet point (millimetres) into its bounds.
using SheetToCanvas =
    std::function<std::expected<Pos2, std::string>(const UiQaBounds& canvas, double x_mm, double y_mm)>;
// The sheet point on the canvas node: "Drawing canvas has no bounds", the mapping's failure, or
// "Drawing point is outside the live canvas" (its edges are inside). Without a mapping the
// canvas is not drawn in this version and the text says so.
std::expected<Pos2, std::string> qa_drawing_point_to_screen(const UiQaNode& canvas, double x_mm, double y_mm,
                                                            const SheetToCanvas& mapping);

// The two frames of a click: a move to the position with the button pressed there, then the
// button released at the same position, both with the modifiers held.
std::array<QaInputBatch, 2> pointer_click_batches(Pos2 pos, PointerButton button, Modifiers modifiers);

// "0:Part1, 1:Assembly1": each tab's index and name.
std::string qa_session_list_text(std::span<const SessionSummary> sessions);

}  // namespace cad::ui
