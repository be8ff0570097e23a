#pragma once
// The selection toolbar of the part view: after a plain click on a face or an edge, a small bar of
// icon buttons next to the clicked point offers what is usually done next with it (a sketch on
// the face, an extrude, a cut, a shell, a draft, a hole; a fillet or a chamfer on the edge). The
// click records where the bar goes; the view shows it while the part is in plain part mode, and a
// button runs its command through the dispatcher. UI thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ui/kit/context.h"
#include "ui/kit/geometry.h"
#include "ui/state/app_command.h"
#include "ui/view3d/selection_toolbar_state.h"

namespace cad::ui {

struct AppState;
struct SelectionItem;

struct SelectionToolbarItem {
    CommandKind command;
    std::string_view label;  // the hover text and the button's accessible name
};

// The face bar's six items, or the edge bar's two.
std::span<const SelectionToolbarItem> selection_toolbar_items(SelectionToolbarKind kind);

// A button's side: 36 points, or 44 physical pixels when that is larger (a pixels-per-point below
// 0.25 counts as 0.25, one that is not finite as 1).
float selection_toolbar_button_side(float pixels_per_point);

// The bar's width: 12 points plus, per item, the button and 4 points, plus 10 on the face bar for
// its two separators; no wider than the view less 8 points, and at least 1 point.
float selection_toolbar_width(SelectionToolbarKind kind, float button_side, float view_width);

// Where the bar's top-left corner goes: 12 points right of and below the clicked point, moved back
// inside the view when it would stick out.
Pos2 selection_toolbar_corner(const Rect& view, Pos2 clicked, Pos2 bar_size);

// After a click in the part view at `at` (view coordinates) that picked `picked`: a plain click
// (no Shift or Ctrl) on a face or an edge, not on a feature marker, that leaves no page open asks
// for the bar there; any other click withdraws it.
void request_selection_toolbar(AppState& app, Pos2 at, const std::optional<SelectionItem>& picked, bool from_marker,
                               bool modifier);

// Whether a bar may show now: plain part mode (no page, no sketch, no part edited in context).
bool selection_toolbar_allowed(const AppState& app);
// Whether the bar shows: a request whose face or edge is still the whole selection, in the view it
// was picked in, and the bar allowed.
bool selection_toolbar_shown(const AppState& app);

// The command of the bar's button under a point of the view (view coordinates), as the bar was
// last drawn; none off the buttons or while no bar shows. The view's click routing asks it before
// picking: a plain click on a button runs its command instead.
std::optional<CommandKind> selection_toolbar_button_at(const AppState& app, Pos2 at);

// Draws the bar of the request inside `view` (the view passes the pointer through it; its clicks
// are routed by the view); true when the pointer is over one of its buttons. Withdraws a request
// the state no longer allows, or one made in another view of the model.
bool show_selection_toolbar(UiContext& ctx, AppState& app, const Rect& view);

}  // namespace cad::ui
