#pragma once
// Small floating overlays in front of the 3D view: the container every overlay is built in (an
// undecorated area at a fixed place with one popup-style frame around its body), the places of
// the floating bars, and the "Finish Sketch" and "Exit Edit Part" banners. The openers decide
// when an overlay shows; this file only builds it. User-interface thread, inside a frame.

#include <functional>
#include <string>
#include <string_view>

#include "ui/kit/context.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"
#include "ui/view3d/view_cube.h"

namespace cad::ui {

enum class OverlayFrame : std::uint8_t { Popup, Compact };

// Where an overlay stands: its point and which point of the overlay sits there (0, 0 top-left,
// 0.5, 0 top centre, 1, 0 top-right).
struct OverlayArea {
    std::string id;
    Pos2 position;
    Pos2 pivot{0, 0};
    // The pointer passes through to the view under it: the owner routes the clicks on the
    // overlay's controls itself.
    bool pass_through = false;
};

// The popup frame's inner margin: the style's menu margin, or 6 points for the compact frame.
float overlay_inner_margin(OverlayFrame frame);

// Shows the area with its frame and runs `body` inside once; the area's rectangle and whether the
// pointer is over it.
Response show_floating_overlay(UiContext& ctx, const OverlayArea& area, OverlayFrame frame,
                               const std::function<void(UiContext&)>& body);

// The Quick Mate bar's top centre: the view's horizontal centre, 10 points below its top.
Pos2 quick_mate_bar_anchor(const Rect& viewport);
// The Finish Sketch and Exit Edit Part bars' top-right corner: 12 points in from the right edge,
// 132 points below the top.
Pos2 finish_sketch_bar_anchor(const Rect& viewport);

inline constexpr std::string_view kFinishSketchText = "\u2714 Finish Sketch";
inline constexpr std::string_view kFinishSketchHover =
    "Leave the sketch and return to the model \u2014 everything drawn is kept";
inline constexpr std::string_view kExitEditPartText = "\u2714 Exit Edit Part";
// "Stop editing {part} and return to the assembly — asks to save the part if it changed".
std::string exit_edit_part_hover(std::string_view part_name);

// The banner bodies: one strong button with its hover text; true when clicked.
bool finish_sketch_banner(UiContext& ctx);
bool exit_edit_part_banner(UiContext& ctx, std::string_view part_name);

// ---- the toolbar over the view ----------------------------------------------------------------

// Early in the frame: whether the pointer is over the toolbar or the open menu, and whether a
// primary click or Escape closed the menu (such a click is used up for the rest of the frame).
struct HeadsUpEarly {
    bool over = false;
    bool consumed_click = false;
};

// The toolbar that floats over the view, whose buttons run commands: the commands wing installs
// it at start-up (install_heads_up_toolbar). `early` runs before navigation and picking, `show`
// after the scene (its paint, tooltips, accessible nodes and clicks). Without one it is a missing
// service (ui/state/missing_service.h), and where that goes on the view has no toolbar.
struct ViewToolbar {
    HeadsUpEarly (*early)(AppState& app, const Rect& viewport, std::optional<Pos2> pointer, bool primary_clicked,
                          bool escape) = nullptr;
    void (*show)(UiContext& ctx, Painter& painter, AppState& app, const Rect& viewport, std::optional<Pos2> pointer,
                 bool primary_clicked) = nullptr;
};
void install_view_toolbar(ViewToolbar toolbar);

// ---- the view's own overlays, frame by frame -------------------------------------------------

// What the toolbar and the view cube make of the pointer before navigation and picking: whether
// they lie under it, and whether they used up this frame's primary click. The toolbar goes first
// (a click outside its open menu only closes the menu), then the cube.
struct ViewOverlayState {
    bool over_heads_up = false;
    ViewCubeHover cube;
    bool took_click = false;
    bool closed_menu = false;  // this frame's click only closed the toolbar's open menu
    Rect cube_area;            // the part of the view the cube stands in: what the explorer leaves of it
    Rect toolbar_area;         // the part the toolbar is centred in: the whole view, or what an open explorer leaves
    [[nodiscard]] bool over_controls() const { return over_heads_up || cube.takes_pointer(); }
};
// `pointer` in screen points; none while the view is not hovered. `uncovered` is the part of the
// view the explorer leaves (the whole view without one): the cube stands in its top-right corner;
// while the explorer is open the toolbar stands at its top centre, else at the whole view's.
ViewOverlayState view_overlays_early(AppState& app, const Rect& viewport, std::optional<Pos2> pointer,
                                     bool primary_clicked, bool escape, std::optional<Rect> uncovered = std::nullopt);
// After the scene: the planes, the view cube and the toolbar, with their clicks.
void view_overlays_paint(UiContext& ctx, Painter& painter, AppState& app, const Rect& viewport,
                         std::optional<Pos2> pointer, bool primary_clicked, const ViewOverlayState& early);

}  // namespace cad::ui
