#pragma once
// The heads-up toolbar that floats at the top centre of the 3D view: six buttons (Zoom to Fit,
// View Orientation, Display Style, Section View, Reference Geometry, Selection Filter) and the
// three menus some of them open. Layout and hit test are plain functions of the view rectangle,
// the open menu and the number of named views; the actions work on the application state; the
// painting, tooltips and accessibility nodes are the thin last step. The viewport panel runs the
// early part (what the pointer is over, closing a menu) before navigation and picking, and the
// rest after the scene, through the hooks this wing installs at start-up
// (install_heads_up_toolbar). User-interface thread.

#include <array>
#include <cstdint>
#include <optional>

#include "ui/kit/context.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/state/app_state.h"
#include "ui/view3d/overlays.h"

namespace cad::ui {

enum class HeadsUpMenu : std::uint8_t { ViewOrientation = 0, DisplayStyle = 1, SelectionFilter = 2, None = 255 };

inline constexpr float kHeadsUpRowHeight = 24.0f;
inline constexpr float kHeadsUpHotSpotWidth = 24.0f;

struct HeadsUpCell {
    std::uint8_t button = 0;
    Rect rect;
};

struct HeadsUpLayout {
    HeadsUpMenu menu = HeadsUpMenu::None;
    Rect menu_rect;  // meaningless while no menu is open
    std::array<HeadsUpCell, 6> cells{};
    Rect bar_rect;
    float row_height = kHeadsUpRowHeight;
    float hot_spot_width = kHeadsUpHotSpotWidth;
};

enum class HeadsUpHitKind : std::uint8_t {
    Button = 0,
    StandardViewRow = 1,
    NamedViewRow = 2,
    SaveViewRow = 3,
    RenameSpot = 4,
    DeleteSpot = 5,
    DisplayStyleRow = 6,
    FilterRow = 7,
    Nothing = 255,
};

struct HeadsUpHit {
    HeadsUpHitKind kind = HeadsUpHitKind::Nothing;
    std::uint8_t value = 0;   // the button, the StandardView, the DisplayMode or the filter
    std::uint64_t index = 0;  // the row, or the named view's position in name order
    bool inside = false;      // over the toolbar (no menu open) or over the open menu
    friend bool operator==(const HeadsUpHit&, const HeadsUpHit&) = default;
};

HeadsUpLayout heads_up_layout(const Rect& viewport, HeadsUpMenu menu, std::size_t named_views);
HeadsUpHit heads_up_hit_test(const Rect& viewport, HeadsUpMenu menu, std::optional<Pos2> point,
                             std::size_t named_views);

// Whether the toolbar (or its open menu) lies under the point, so that a click there is its own
// and reaches nothing in the view behind it.
bool heads_up_covers(const AppState& app, const Rect& viewport, Pos2 point);

// The tooltip of a toolbar button (0..5).
std::string_view heads_up_tooltip(std::uint8_t button);
// How long the pointer must rest on a button before its tooltip shows.
inline constexpr double kHeadsUpTooltipDelay = 0.5;  // seconds
// The time left before the tooltip may show; 0 once the pointer has rested long enough.
double heads_up_tooltip_wait(double now, double pointer_moved_at);
// Whether a button shows its pressed look in this state.
bool heads_up_button_pressed(const AppState& app, std::uint8_t button);

// What a primary click on the toolbar or an open menu does (kind Nothing: nothing).
void apply_heads_up_hit(AppState& app, const HeadsUpHit& hit);

// Early in the frame: HeadsUpEarly (ui/view3d/overlays.h).
HeadsUpEarly heads_up_early(AppState& app, const Rect& viewport, std::optional<Pos2> pointer, bool primary_clicked,
                            bool escape);

// Installs heads_up_early and the painter of the toolbar (after the scene) as the view's toolbar;
// at start-up.
void install_heads_up_toolbar();

}  // namespace cad::ui
