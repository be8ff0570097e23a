/*
 * Draws the floating tool row of 3D sketch mode and reports what was clicked in it. The controls
 * are sized from the screen's pixel density, the row's width is summed up beforehand, and the body
 * is then drawn in a scrolling child inside an overlay at the view's top left corner. Clicks are
 * only collected in a result; the tool and plane passed in are never changed here.
 */
#include "ui/sketch/sketch3d_panel.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "ui/kit/widgets.h"
#include "ui/view3d/overlays.h"

namespace cad::ui {

// Turns 44 pixels into points: at 2 pixels per point the side is 22. A density that is not finite
// counts as 1, and one below 0.25 as 0.25, which caps the side at 176 unless current_min is
// larger.
float sketch3d_widget_min_size(float pixels_per_point, float current_min) {
    float ppp = std::isfinite(pixels_per_point) ? pixels_per_point : 1.0f;
    ppp = std::max(ppp, 0.25f);
    float side = 44.0f / ppp;
    // The controls must cover 44 whole pixels: a quotient that rounds below that is raised a step.
    if (side * ppp < 44.0f) side = std::nextafter(side, INFINITY);
    return std::max(side, current_min);
}

// The 16 points are the 8 above the panel from its anchor and 8 left free below. A view 600 high
// allows 584; a tiny one still gives 1, never zero or less.
float sketch3d_panel_max_height(float viewport_height) { return std::max(viewport_height - 16.0f, 1.0f); }

Pos2 sketch3d_panel_anchor(const Rect& viewport) { return {viewport.min.x + 8.0f, viewport.min.y + 8.0f}; }

namespace {

struct PlaneChoice {
    std::string_view label;
    sketch::ActivePlane plane;
};
constexpr std::array<PlaneChoice, 3> kPlaneChoices{
    {{"XY", sketch::ActivePlane::XY}, {"YZ", sketch::ActivePlane::YZ}, {"XZ", sketch::ActivePlane::XZ}}};

// A control at least `min_side` points wide and high, wider when its text needs it.
Pos2 control_size(std::string_view label, float min_side) {
    // Both ends of the text are passed because a string_view need not end in a null character.
    const ImVec2 text = ImGui::CalcTextSize(label.data(), label.data() + label.size());
    const float pad = ImGui::GetStyle().FramePadding.x;
    return {std::max(text.x + 2 * pad, min_side), min_side};
}

// Holds the tool and plane in force, used to mark the current choices, beside the result that
// gathers this frame's clicks.
struct PanelBody {
    Sketch3dTool tool;
    sketch::ActivePlane plane;
    float min_side;
    Sketch3dPanelResult result;

    void tool_choice(UiContext& ctx, std::string_view label, Sketch3dTool choice) {
        if (selectable(ctx, label, tool == choice, true, control_size(label, min_side)).clicked) result.tool = choice;
        ImGui::SameLine();
    }
    bool push_button(UiContext& ctx, std::string_view label) {
        const Pos2 size = control_size(label, min_side);
        const ImVec2 text = ImGui::CalcTextSize(label.data(), label.data() + label.size());
        const ImVec2 pad = ImGui::GetStyle().FramePadding;
        // The button is sized by its text and padding, so the padding is widened to fill the
        // wanted size: text 30 wide in a 44 wide control gets 7 on each side. It is never less
        // than the style's own padding.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                            ImVec2(std::max(pad.x, (size.x - text.x) / 2), std::max(pad.y, (size.y - text.y) / 2)));
        const bool clicked = button(ctx, label).clicked;
        ImGui::PopStyleVar();
        return clicked;
    }
    // The row's width: every control, the label and the separator with the spacing between them.
    [[nodiscard]] float row_width() const {
        const float spacing = ImGui::GetStyle().ItemSpacing.x;
        float w = ImGui::CalcTextSize("3D Sketch").x + ImGui::CalcTextSize("|").x;
        // These texts must match the ones draw uses, or the child is too narrow or too wide for
        // the row.
        for (std::string_view l : {"Point", "Line", "XY", "YZ", "XZ", "Cancel", "Exit 3D Sketch"})
            w += control_size(l, min_side).x;
        // Nine items stand in the row, the title and the bar included, which leaves eight gaps.
        return w + 8 * spacing;
    }
    void draw(UiContext& ctx) {
        // Lowers the plain title to the text line of the framed controls beside it.
        ImGui::AlignTextToFramePadding();
        label(ctx, "3D Sketch");
        ImGui::SameLine();
        tool_choice(ctx, "Point", Sketch3dTool::Point);
        tool_choice(ctx, "Line", Sketch3dTool::Line);
        ImGui::TextDisabled("|");
        ImGui::SameLine();
        for (const PlaneChoice& choice : kPlaneChoices) {
            if (selectable(ctx, choice.label, plane == choice.plane, true, control_size(choice.label, min_side))
                    .clicked)
                result.plane = choice.plane;
            ImGui::SameLine();
        }
        if (push_button(ctx, "Cancel")) result.cancel = true;
        ImGui::SameLine();
        if (push_button(ctx, "Exit 3D Sketch")) result.exit = true;
    }
};

}  // namespace

Sketch3dPanelFrame sketch3d_panel(UiContext& ctx, const Rect& viewport, Sketch3dTool tool, sketch::ActivePlane plane) {
    PanelBody body{tool, plane, sketch3d_widget_min_size(ctx.input().pixels_per_point()), {}};
    const float row_height = body.min_side + 2 * ImGui::GetStyle().FramePadding.y;
    const ImVec2 area(body.row_width(), std::min(row_height, sketch3d_panel_max_height(viewport.height())));
    Sketch3dPanelFrame frame;
    const Response r = show_floating_overlay(ctx, {"##sketch3d_panel", sketch3d_panel_anchor(viewport), {0, 0}},
                                             OverlayFrame::Compact, [&](UiContext& c) {
                                                 // A view too low for the row scrolls it instead of
                                                 // running past its bottom edge.
                                                 ImGui::BeginChild("##sketch3d_tools", area, false);
                                                 body.draw(c);
                                                 ImGui::EndChild();
                                             });
    // Read after the overlay call because the callback fills body.result while it draws.
    frame.result = body.result;
    frame.rect = r.rect;
    frame.hovered = r.hovered;
    return frame;
}

}  // namespace cad::ui
