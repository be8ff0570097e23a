/*
 * Offers a small bar of command buttons beside a face or edge that was just clicked. A click
 * stores a request in the live tab's kept state, with the item, the camera and the clicked point.
 * Each drawing checks that request against the current mode, camera and selection, drops it when
 * they no longer match, and otherwise records the rectangles of the buttons it drew. Click routing
 * then looks a point up in those rectangles, so it answers for the bar as last drawn.
 */
#include "ui/view3d/selection_toolbar.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "ui/state/app_state.h"
#include "ui/state/edit_target.h"
#include "ui/state/selection_item.h"
#include "ui/state/tab_in_context.h"
#include "ui/view3d/overlays.h"
#include "ui/view3d/view3d_kept_state.h"
#include "viewport/camera.h"

namespace cad::ui {

namespace {

using K = CommandKind;

// The order matters: separator_before names its groups by index into this list, and
// selection_toolbar_width counts on the two separators that result.
constexpr std::array<SelectionToolbarItem, 6> kFaceItems{{
    {K::NewSketchOnSelectedFace, "Sketch on Face"},
    {K::BeginExtrude, "Extrude Boss/Base"},
    {K::BeginCut, "Extrude Cut"},
    {K::BeginShell, "Shell"},
    {K::BeginDraft, "Draft"},
    {K::BeginHoleWizard, "Hole Wizard"},
}};
constexpr std::array<SelectionToolbarItem, 2> kEdgeItems{{
    {K::BeginFillet, "Fillet"},
    {K::BeginChamfer, "Chamfer"},
}};

constexpr float kItemGap = 4.0f;
constexpr float kSeparatorRoom = 5.0f;  // two separators on the face bar: 10 points

// The face bar's groups: Sketch | Boss, Cut | Shell, Draft, Hole.
bool separator_before(SelectionToolbarKind kind, std::size_t item) {
    // Index 1 is the boss and 3 the shell; the separator stands to the left of each.
    return kind == SelectionToolbarKind::Face && (item == 1 || item == 3);
}

// No page, no sketch, no part edited inside an assembly: what the bar's commands start from.
bool plain_part_mode(const AppState& app) {
    if (app.active_session().editor_mode != EditorMode::Part) return false;
    if (editing_in_context(app.active_session())) return false;
    // A feature edit target that is not the active edit does not block the bar; any other target
    // does.
    const std::optional<EditTarget> target = current_edit_target(ConstSketchContext{app});
    return !target ||
           (target->kind == EditTargetKind::FeatureEdit && !edit_target_is_active_edit(ConstPartContext{app}, *target));
}

}  // namespace

std::span<const SelectionToolbarItem> selection_toolbar_items(SelectionToolbarKind kind) {
    if (kind == SelectionToolbarKind::Edge) return kEdgeItems;
    return kFaceItems;
}

float selection_toolbar_button_side(float pixels_per_point) {
    const float ppp = std::isfinite(pixels_per_point) ? std::max(pixels_per_point, 0.25f) : 1.0f;
    // At 1 pixel per point the side is 44 points; at 2 it would be 22, so the 36 point minimum
    // holds.
    return std::max(36.0f, 44.0f / ppp);
}

float selection_toolbar_width(SelectionToolbarKind kind, float button_side, float view_width) {
    const auto n = static_cast<float>(selection_toolbar_items(kind).size());
    float width = 12.0f + n * (button_side + kItemGap);
    if (kind == SelectionToolbarKind::Face) width += 2.0f * kSeparatorRoom;
    // A face bar with 36 point buttons is 12 + 6 * 40 + 10 = 262 points wide. The outer max comes
    // last so that a view narrower than 9 points still gives 1, not a negative width.
    return std::max(std::min(width, view_width - 8.0f), 1.0f);
}

Pos2 selection_toolbar_corner(const Rect& view, Pos2 clicked, Pos2 bar_size) {
    Pos2 corner{view.min.x + clicked.x + 12.0f, view.min.y + clicked.y + 12.0f};
    // The view's near edge is applied last, so a bar larger than the view starts at its left or
    // top and overflows at the far side. In a view from 0 to 800, a click at 700 with a 262 point
    // bar gives 712, moved back to 538.
    corner.x = std::max(std::min(corner.x, view.max.x - bar_size.x), view.min.x);
    corner.y = std::max(std::min(corner.y, view.max.y - bar_size.y), view.min.y);
    return corner;
}

void request_selection_toolbar(AppState& app, Pos2 at, const std::optional<SelectionItem>& picked, bool from_marker,
                               bool modifier) {
    std::optional<SelectionToolbarRequest>& request = view3d_live_tab(app).selection_toolbar;
    // Cleared before any test, so each early return below also withdraws the previous bar.
    request.reset();
    if (from_marker || modifier || !picked) return;
    if (picked->kind != SelectionKind::Face && picked->kind != SelectionKind::Edge) return;
    // A click a command or a page took (a plane pick, a Jog's side) leaves its page open.
    if (!plain_part_mode(app)) return;
    // The buttons start empty, so a click that comes before the bar is first drawn finds none. The
    // camera is a copy to compare with later.
    request = SelectionToolbarRequest{
        .at = at,
        .kind = picked->kind == SelectionKind::Face ? SelectionToolbarKind::Face : SelectionToolbarKind::Edge,
        .item = *picked,
        .camera = app.active_session().camera,
        .buttons = {}};
}

std::optional<CommandKind> selection_toolbar_button_at(const AppState& app, Pos2 at) {
    // This check also guarantees that the request read below holds a value.
    if (!selection_toolbar_shown(app)) return std::nullopt;
    for (const SelectionToolbarButton& button : view3d_live_tab(app).selection_toolbar->buttons)
        if (button.rect.contains(at)) return button.command;
    return std::nullopt;
}

bool selection_toolbar_allowed(const AppState& app) { return plain_part_mode(app); }

bool selection_toolbar_shown(const AppState& app) {
    const std::optional<SelectionToolbarRequest>& request = view3d_live_tab(app).selection_toolbar;
    if (!request || !plain_part_mode(app)) return false;
    const DocumentSession& tab = app.active_session();
    // The cameras must be equal, so any orbit, pan or zoom hides the bar, and so does adding a
    // second item to the selection.
    return tab.camera == request->camera && tab.selection.size() == 1 &&
           same_selection_item(tab.selection.front(), request->item);
}

bool show_selection_toolbar(UiContext& ctx, AppState& app, const Rect& view) {
    if (!selection_toolbar_shown(app)) {
        // Dropping the request, rather than just not drawing it, keeps the bar from reappearing
        // when the camera or selection later returns to what it was.
        view3d_live_tab(app).selection_toolbar.reset();
        return false;
    }
    SelectionToolbarRequest& request = *view3d_live_tab(app).selection_toolbar;
    const auto& face = app.hooks.overlays.command_icon_square;
    // Without the icon hook nothing is drawn, but the request stays for a later frame.
    if (!face) return false;
    const float side = selection_toolbar_button_side(ctx.input().pixels_per_point());
    const float width = selection_toolbar_width(request.kind, side, view.width());
    const float margin = overlay_inner_margin(OverlayFrame::Popup);
    const Pos2 corner = selection_toolbar_corner(view, request.at, {width, side + 2.0f * margin});
    // Shift or Ctrl held means more picks in the view: the buttons neither light up nor take them.
    const Modifiers keys = ctx.input().modifiers();
    const bool picking = keys.shift || keys.ctrl || keys.command;
    const std::optional<Pos2> pointer = ctx.input().hover_pos();
    std::vector<SelectionToolbarButton> drawn;
    const SelectionToolbarKind kind = request.kind;
    const Response r = show_floating_overlay(
        ctx, {"##selection_toolbar", corner, {0.0f, 0.0f}, /*pass_through=*/true}, OverlayFrame::Popup,
        [&](UiContext& c) {
            const auto items = selection_toolbar_items(kind);
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i > 0) ImGui::SameLine(0.0f, kItemGap);
                if (separator_before(kind, i)) {
                    const ImVec2 at = ImGui::GetCursorScreenPos();
                    ImGui::GetWindowDrawList()->AddLine(ImVec2(at.x + kSeparatorRoom * 0.5f, at.y + 4.0f),
                                                        ImVec2(at.x + kSeparatorRoom * 0.5f, at.y + side - 4.0f),
                                                        ImGui::GetColorU32(ImGuiCol_Separator));
                    // A line put in the draw list does not move the layout cursor, so the dummy
                    // reserves its room.
                    ImGui::Dummy(ImVec2(kSeparatorRoom, side));
                    ImGui::SameLine(0.0f, kItemGap);
                }
                // Read after any separator has moved the cursor, so the rectangle leaves that room
                // out.
                const ImVec2 at = ImGui::GetCursorScreenPos();
                const Rect rect = Rect::from_min_size({at.x, at.y}, {side, side});
                const bool hovered = !picking && pointer && rect.contains(*pointer);
                face(c, app, AppCommand(items[i].command), items[i].label, side, hovered);
                // ImGui positions are in screen points; subtracting the view's corner gives the
                // view coordinates that clicks are looked up in.
                drawn.push_back({Rect{rect.min - view.min, rect.max - view.min}, items[i].command});
            }
        });
    (void)r;
    // Must come before the return, whose lookup reads these rectangles. The list is replaced as a
    // whole, so none from an earlier layout remain.
    request.buttons = std::move(drawn);
    // The pointer over a button belongs to the bar; beside the buttons it is the view's.
    return pointer && !picking && selection_toolbar_button_at(app, *pointer - view.min).has_value();
}

}  // namespace cad::ui
