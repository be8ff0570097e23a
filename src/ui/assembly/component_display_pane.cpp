// The display pane of the selected components (component_display_pane.h).
#include "ui/assembly/component_display_pane.h"

#include <imgui.h>

#include "assembly/assembly_edits.h"
#include "ui/assembly/component_look.h"
#include "ui/kit/access_writers.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// Column 3 of row 10 of the symbol atlas: the transparency symbol.
constexpr int kTransparencyCell = 103;
// Used both for the test whether the combo fits on the line and for its actual width; the two must
// agree or the combo could pass the test and still be cut off.
constexpr float kModeComboWidth = 110.0f;

// Shows the text on screen while the pointer is over the last drawn item, disabled or not, but
// attaches it to the accessibility node in every call. It must directly follow its control,
// because ImGui's hover test refers to the last item.
void hover(UiContext& ctx, const Response& r, std::string_view text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) show_hover_text(text);
    (void)describe_hover_node(ctx, r.id, text);
}

}  // namespace

std::string_view component_display_mode_name(const std::optional<ComponentDisplayMode>& mode) {
    if (!mode) return "Follow global";
    switch (*mode) {
        case ComponentDisplayMode::Shaded: return "Shaded";
        case ComponentDisplayMode::ShadedWithEdges: return "Shaded + Edges";
        case ComponentDisplayMode::Wireframe: return "Wireframe";
    }
    // Reached only by a value outside the three enumerators; it then reads like no mode at all.
    return "Follow global";
}

// Takes a snapshot of the values to draw, so the pane can call setters while it walks the rows. A
// missing instance label is what marks an id as gone, and that id is skipped.
std::vector<DisplayPaneRow> display_pane_rows(const DocumentSession& session, std::span<const ComponentId> components) {
    std::vector<DisplayPaneRow> rows;
    for (const ComponentId& id : components) {
        std::optional<std::string> label = component_instance_label(session.assembly(), id);
        if (!label) continue;
        DisplayPaneRow row;
        row.id = id;
        row.label = std::move(*label);
        row.visible = component_is_visible(session.assembly(), id);
        // Without an appearance the colour stays empty, which component_colour_row draws as the
        // default colour without storing it.
        if (const std::optional<Appearance> look = component_appearance(session.assembly(), id))
            row.color = look->color;
        row.mode = component_display_mode(session.assembly(), id);
        row.transparent = component_is_transparent(session.assembly(), id);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string_view display_colour_clear_hover(bool display_state_active) {
    return display_state_active ? "Remove this state's color override"
                                : "Remove the component color and show the part's own colors";
}

void component_display_style_row(UiContext& ctx, DocumentSession& session, const ComponentId& id,
                                 const std::optional<ComponentDisplayMode>& mode) {
    // An empty choice equals an empty mode, so "Follow global" is highlighted when the component
    // has no mode of its own. Clicking it passes nullopt to the setter.
    for (const std::optional<ComponentDisplayMode>& choice : kComponentDisplayModeChoices) {
        if (selectable(ctx, component_display_mode_name(choice), choice == mode).clicked)
            set_component_display_mode_ui(session, id, choice);
    }
}

void component_colour_row(UiContext& ctx, DocumentSession& session, const ComponentId& id,
                          const std::optional<Vec3f>& color, WidgetId row_label) {
    const Vec3f shown = color.value_or(kDefaultComponentAppearance.color);
    float rgb[3] = {shown[0], shown[1], shown[2]};
    // Every frame of a drag changes the colour; the drag as a whole is one undo step.
    const bool picked =
        ImGui::ColorEdit3("##display_pane_color", rgb, ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoAlpha);
    // Named, as the row's other controls, by the component's check box that starts the row.
    label_control_by(ctx, describe_last_item(ctx, AccessRole::Button, {}, {AccessAction::Focus}).id, row_label);
    // The drag ends when the item loses activity or when a pointer button is released, whichever
    // comes first.
    const bool done = ImGui::IsItemDeactivated() || ctx.input().any_released();
    // Called in every frame, also when the colour did not change: the frame that ends a drag often
    // brings no new colour, and without that call the drag's undo step would stay open.
    component_colour_drag_step(session, id, picked ? std::optional<Vec3f>(Vec3f{rgb[0], rgb[1], rgb[2]}) : std::nullopt,
                               done);
    ImGui::SameLine();
    const Response clear = small_button(ctx, "Clear");
    hover(ctx, clear, display_colour_clear_hover(session.assembly().active_display_state.has_value()));
    // An empty colour removes the stored one, which differs from setting the default colour
    // explicitly.
    if (clear.clicked) set_component_color_ui(session, id, std::nullopt);
}

void component_display_pane(UiContext& ctx, DocumentSession& session, std::span<const ComponentId> components) {
    // The rows are copies taken before drawing. A change made by one control is therefore shown
    // from the next frame on, and the loop does not depend on the document it edits.
    const std::vector<DisplayPaneRow> rows = display_pane_rows(session, components);
    if (rows.empty()) return;
    const ImGuiStyle& style = ImGui::GetStyle();
    // The colour square with its Clear button, and the transparency toggle's icon beside its padding.
    const float colour_width =
        ImGui::GetFrameHeight() + style.ItemSpacing.x + ImGui::CalcTextSize("Clear").x + 2 * style.FramePadding.x;
    const float toggle_width = 16.0f + style.ItemInnerSpacing.x + 2 * style.FramePadding.x;
    // Each control joins its row while it fits, else starts the next line: in the narrow panel the
    // later ones would otherwise lie past its edge, cut off and out of reach.
    for (const DisplayPaneRow& row : rows) {
        // The control names below are the same in each row, so the component's id is pushed to
        // keep them apart. It must be popped on every path through the loop body.
        const std::string id_text = row.id.to_string();
        ImGui::PushID(id_text.c_str());

        bool visible = row.visible;
        const Response shown = checkbox(ctx, row.label, visible);
        hover(ctx, shown, "Show or hide this component");
        // The setter is called only when the check box flipped the value; calling it every frame
        // would ask for an edit while nothing changed.
        if (visible != row.visible) set_component_visibility_ui(session, row.id, visible);

        same_line_if_fits(kModeComboWidth);
        ImGui::SetNextItemWidth(kModeComboWidth);
        const std::string combo = "##display_pane_mode" + id_text;
        Response mode;
        // The response is filled whether or not the list is open, so the combo can be tied to the
        // row's check box in both cases. Its end call belongs to the open case alone.
        const bool mode_open = combo_begin(ctx, combo, component_display_mode_name(row.mode), &mode);
        label_control_by(ctx, mode.id, shown.id);
        if (mode_open) {
            component_display_style_row(ctx, session, row.id, row.mode);
            combo_end();
        }

        same_line_if_fits(colour_width);
        component_colour_row(ctx, session, row.id, row.color, shown.id);

        same_line_if_fits(toggle_width);
        const Response toggle =
            atlas_icon_button(ctx, kTransparencyCell, "##display_pane_transparency", row.transparent);
        // The button shows only an icon, so its accessible name is set by hand, and only while
        // accessibility output is active.
        if (ctx.access().active()) ctx.access().node(toggle.id, current_window_id()).label = "Change transparency";
        hover(ctx, toggle, "Change transparency");
        if (toggle.clicked) set_component_transparency_ui(session, row.id, !row.transparent);
        ImGui::PopID();
    }
}

}  // namespace cad::ui
