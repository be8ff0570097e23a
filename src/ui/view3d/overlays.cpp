/*
 * Builds the floating overlays and runs the view's own controls in two passes per frame.
 * view_overlays_early settles who owns the pointer and the click, the toolbar before the cube, and
 * returns a ViewOverlayState. view_overlays_paint must get that same state later in the frame, so
 * that what is drawn matches what was hit. The toolbar itself is reached through two function
 * pointers that install_view_toolbar stores for both passes.
 */
#include "ui/view3d/overlays.h"

#include <imgui.h>

#include <algorithm>

#include "ui/state/missing_service.h"
#include "ui/state/session_services.h"
#include "ui/view3d/reference_overlays.h"
#include "ui/view3d/reference_planes.h"

namespace cad::ui {

namespace {

// The overlay takes its size from its content and its place from the caller. It does not take the
// focus when it appears, so a field being edited keeps the keyboard.
constexpr ImGuiWindowFlags kOverlayFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                           ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove;

bool banner(UiContext& ctx, std::string_view text, const std::string& hover) {
    const Response r = button(ctx, text);
    if (r.hovered) {
        ImGui::BeginTooltip();
        // Printed as plain text, not as a format string, so a percent sign in a part name shows as
        // it is.
        ImGui::TextUnformatted(hover.data(), hover.data() + hover.size());
        ImGui::EndTooltip();
    }
    return r.clicked;
}

// The overlay window being built: its rectangle and whether the pointer is over it.
Response current_window_response() {
    Response r;
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    r.rect = Rect::from_min_size({pos.x, pos.y}, {size.x, size.y});
    // The extra flags keep the overlay hovered while one of its buttons is held down, or while the
    // pointer is over a child window.
    r.hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem | ImGuiHoveredFlags_ChildWindows);
    return r;
}

}  // namespace

float overlay_inner_margin(OverlayFrame frame) {
    return frame == OverlayFrame::Compact ? 6.0f : ImGui::GetStyle().WindowPadding.x;
}

Response show_floating_overlay(UiContext& ctx, const OverlayArea& area, OverlayFrame frame,
                               const std::function<void(UiContext&)>& body) {
    (void)ctx;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float margin = overlay_inner_margin(frame);
    const float rounding = frame == OverlayFrame::Compact ? 6.0f : style.PopupRounding;
    // The position is set on every frame, so the overlay follows the view. The pivot says which
    // point of it lands there: at x 400 with pivot 0.5, an overlay 200 wide spans 300 to 500.
    ImGui::SetNextWindowPos(ImVec2(area.position.x, area.position.y), ImGuiCond_Always,
                            ImVec2(area.pivot.x, area.pivot.y));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(margin, margin));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, rounding);
    Response r;
    // With NoInputs the window is never hovered, so a pass-through overlay reports hovered as
    // false.
    const ImGuiWindowFlags flags = kOverlayFlags | (area.pass_through ? ImGuiWindowFlags_NoInputs : 0);
    if (ImGui::Begin(area.id.c_str(), nullptr, flags)) {
        body(ctx);
        // Read between Begin and End, while the overlay is still ImGui's current window; a skipped
        // body leaves the response at its defaults.
        r = current_window_response();
    }
    // ImGui needs End even when Begin returned false, and the pop count must match the two pushes
    // above.
    ImGui::End();
    ImGui::PopStyleVar(2);
    return r;
}

// A view from (100,50) to (900,650) puts this anchor at (500,60) and the Finish Sketch one at
// (888,182).
Pos2 quick_mate_bar_anchor(const Rect& viewport) { return {viewport.center().x, viewport.min.y + 10.0f}; }

Pos2 finish_sketch_bar_anchor(const Rect& viewport) { return {viewport.max.x - 12.0f, viewport.min.y + 132.0f}; }

std::string exit_edit_part_hover(std::string_view part_name) {
    return "Stop editing " + std::string(part_name) +
           " and return to the assembly \u2014 asks to save the part if it changed";
}

bool finish_sketch_banner(UiContext& ctx) { return banner(ctx, kFinishSketchText, std::string(kFinishSketchHover)); }

bool exit_edit_part_banner(UiContext& ctx, std::string_view part_name) {
    return banner(ctx, kExitEditPartText, exit_edit_part_hover(part_name));
}

namespace {

// One toolbar for the whole program, with both hooks null until one is installed; installing again
// replaces it.
ViewToolbar& view_toolbar() {
    static ViewToolbar toolbar;
    return toolbar;
}

}  // namespace

void install_view_toolbar(ViewToolbar toolbar) { view_toolbar() = toolbar; }

ViewOverlayState view_overlays_early(AppState& app, const Rect& viewport, std::optional<Pos2> pointer,
                                     bool primary_clicked, bool escape, std::optional<Rect> uncovered) {
    ViewOverlayState s;
    s.cube_area = uncovered.value_or(viewport);
    // An open explorer's panel pushes the cube left, under where the toolbar stands at the top
    // centre of the whole view: then the toolbar keeps to what the panel leaves of the view too.
    s.toolbar_area = session_services().explorer_open(app) ? s.cube_area : viewport;
    const ViewToolbar& hooks = view_toolbar();
    if (!hooks.early || !hooks.show) missing_service("the heads-up view toolbar (install_heads_up_toolbar)");
    // The hooks are tested again because missing_service may return; the toolbar then counts as
    // not hovered.
    const HeadsUpEarly toolbar =
        hooks.early ? hooks.early(app, s.toolbar_area, pointer, primary_clicked, escape) : HeadsUpEarly{};
    s.over_heads_up = toolbar.over;
    s.closed_menu = toolbar.consumed_click;
    // A click that closed the menu is used up even when it fell outside the toolbar.
    s.took_click = toolbar.consumed_click || (primary_clicked && toolbar.over);
    // The cube gets no pointer while the toolbar has it, so where the two overlap only the toolbar
    // reacts.
    s.cube = view_cube_hit_test(s.cube_area, app.active_session().camera, s.over_heads_up ? std::nullopt : pointer);
    if (primary_clicked && !s.took_click && s.cube.takes_pointer()) {
        apply_view_cube_click(app.active_session().camera, s.cube);
        s.took_click = true;
    }
    return s;
}

void view_overlays_paint(UiContext& ctx, Painter& painter, AppState& app, const Rect& viewport,
                         std::optional<Pos2> pointer, bool primary_clicked, const ViewOverlayState& early) {
    draw_reference_planes(painter, ConstViewContext{app}, viewport);
    draw_reference_overlays(painter, app, viewport);
    // Clear of the explorer, whose rail would cover the cube's right face.
    const Rect cube_area = early.cube_area.width() > 0 ? early.cube_area : viewport;
    paint_view_cube(painter, cube_area, app.active_session().camera, early.cube, app.theme == ThemeMode::dark);
    // A click that only closed a menu does nothing more.
    const bool toolbar_click = primary_clicked && early.over_heads_up;
    // An area without width, as in a state that view_overlays_early did not fill, falls back to
    // the whole view.
    const Rect toolbar_area = early.toolbar_area.width() > 0 ? early.toolbar_area : viewport;
    if (const ViewToolbar& hooks = view_toolbar(); hooks.show)
        hooks.show(ctx, painter, app, toolbar_area, pointer, toolbar_click);
}

}  // namespace cad::ui
