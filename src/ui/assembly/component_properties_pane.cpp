#include "ui/assembly/component_properties_pane.h"

#include <imgui.h>

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <string>

#include "assembly/assembly_edits.h"
#include "assembly/placement.h"
#include "ui/assembly/assembly_fields.h"
#include "ui/assembly/component_appearance_editor.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_drag.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/status_widgets.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

constexpr double kPlacementLimit = 1'000'000;
constexpr std::array<const char*, 3> kAxisLabels{"X", "Y", "Z"};

bool same_transform(const Transform& a, const Transform& b) {
    for (int i = 0; i < 3; ++i)
        if (!(a.translation[i] == b.translation[i])) return false;
    for (int i = 0; i < 4; ++i)
        if (!(a.rotation[i] == b.rotation[i])) return false;
    return true;
}

// How the six fields ended this frame.
struct FieldEvents {
    bool changed = false;
    bool ended = false;   // a drag stopped or a field gave up the keyboard
    bool active = false;  // one of them is being dragged or typed into
};

// The caption "Position X" above its field, which it names. The value shows its unit alone: the
// axis is the caption's.
void placement_field(UiContext& ctx, const char* group, const char* axis, double& value, TypedQuantity quantity,
                     FieldEvents& events) {
    const std::string caption = fmt::format("{} {}", group, axis);
    const Response named = label(ctx, caption);
    const Response r = assembly_field_named(
        ctx, caption, value, AssemblyField{.quantity = quantity, .lo = -kPlacementLimit, .hi = kPlacementLimit},
        named.id);
    events.changed |= r.changed;
    events.ended |= r.lost_focus;
    events.active |= r.has_focus;
}

}  // namespace

double shown_placement_value(double value) { return std::abs(value) < 1e-9 ? 0.0 : value; }

void component_properties_pane(UiContext& ctx, AssemblyContext context) {
    if (!assembly_tab_state(context.session).selected_component) {
        weak_label(ctx, "No component selected.");
        return;
    }
    const ComponentId id = *assembly_tab_state(context.session).selected_component;
    const ComponentInstance* component = find_component(context.session.assembly(), id);
    if (!component) {
        weak_label(ctx, "Component no longer exists.");
        return;
    }
    label(ctx,
          fmt::format("Name: {}", component_instance_label(context.session.assembly(), id).value_or(component->name)));
    weak_label(ctx, component->part_path.path.generic_string());
    ImGui::Separator();
    component_configuration_editor(ctx, context, id, component->configuration);
    if (component_is_subassembly(context.session, id)) {
        bool flexible = component->flexible;
        const Response r = checkbox(ctx, "Flexible", flexible);
        widget_hover_text(ctx, r, "Solve this sub-assembly's mates with the parent assembly");
        if (r.changed) {
            set_flexible_subassembly(context, id, flexible);
            return;  // the component may have moved in the document
        }
    }
    ImGui::Separator();
    for (const ComponentError& error : assembly_tab_state(context.session).component_errors) {
        if (error.component != id) continue;
        // Wrapped at the panel's edge: the sentence names the component and its file.
        ImGui::PushStyleColor(ImGuiCol_Text,
                              ImGui::ColorConvertU32ToFloat4(to_imgui_color(sketch_status_color(2, ctx.dark_mode()))));
        wrapped_label(ctx, fmt::format("Part unavailable:\n{}", error.message));
        ImGui::PopStyleColor();
        ImGui::Separator();
        break;
    }

    const Transform current = component->transform;
    std::array<double, 3> position{};
    for (int i = 0; i < 3; ++i) position[i] = shown_placement_value(current.translation[i]);
    const Vec3 angles = quaternion_to_euler_deg(current.rotation);
    std::array<double, 3> rotation{};
    for (int i = 0; i < 3; ++i) rotation[i] = shown_placement_value(angles[i]);

    FieldEvents events;
    const std::uint64_t fields_mark = ctx.field_refusals().mark();
    label(ctx, "Position (mm)");
    for (int i = 0; i < 3; ++i)
        placement_field(ctx, "Position", kAxisLabels[i], position[i], TypedQuantity::Length, events);
    label(ctx, "Rotation (deg)");
    for (int i = 0; i < 3; ++i)
        placement_field(ctx, "Rotation", kAxisLabels[i], rotation[i], TypedQuantity::Angle, events);

    if (events.changed) {
        const Transform moved =
            euler_deg_to_quaternion({rotation[0], rotation[1], rotation[2]}, {position[0], position[1], position[2]});
        if (!same_transform(moved, current)) begin_component_move(context, id, moved);
    }
    // A typed or requested value with no field held ends the edit at once, as does the end of a
    // drag, a field giving up the keyboard, or the pointer let go anywhere.
    const bool released = ImGui::IsMouseReleased(ImGuiMouseButton_Left);
    if (events.ended || released || (events.changed && !events.active)) commit_pending_component_move(context);
    // A text a field refused moved nothing: the line no longer says the last move was this one.
    if (const std::optional<std::string> refused = field_refusal_since(ctx, fields_mark);
        refused && is_move_status(context.status_text))
        context.status_text = "Not moved: " + *refused;
}

}  // namespace cad::ui
