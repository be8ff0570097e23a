// The "Pattern Component" window body, the pattern list rows and the pattern and gizmo rows of
// the assembly panel (component_pattern_dialog.h).
#include "ui/assembly/component_pattern_dialog.h"

#include <imgui.h>

#include <array>
#include <cmath>
#include <span>

#include <fmt/format.h>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_patterns.h"
#include "ui/assembly/assembly_fields.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/kit/access_descriptions.h"
#include "ui/kit/context.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"
#include "ui/state/delete_targets.h"

namespace cad::ui {

namespace {

constexpr double kCoordinateLimit = 1'000'000.0;
constexpr std::array<const char*, 3> kAxes{"X", "Y", "Z"};

// The label, then three fields for x, y and z, each beside the last while the window leaves room;
// the fields carry "{label} X" and so on as their accessible names. A point's coordinates are
// lengths, a direction's plain numbers.
void vector_row(UiContext& ctx, const char* row_label, Vec3& value, TypedQuantity quantity) {
    constexpr float kWidth = 80;
    ImGui::PushID(row_label);
    label(ctx, row_label);
    for (std::size_t i = 0; i < 3; ++i) {
        same_line_if_fits(kWidth);
        assembly_field_named(ctx, fmt::format("{} {}", row_label, kAxes[i]), value[i],
                             AssemblyField{.quantity = quantity,
                                           .lo = -kCoordinateLimit,
                                           .hi = kCoordinateLimit,
                                           .drag_speed = 0.1f,
                                           .width = kWidth});
    }
    ImGui::PopID();
}

void kind_row(UiContext& ctx, PatternDialogKind& kind) {
    constexpr std::array<std::pair<const char*, PatternDialogKind>, 3> kinds{{
        {"Linear", PatternDialogKind::Linear},
        {"Circular", PatternDialogKind::Circular},
        {"Mirror", PatternDialogKind::Mirror},
    }};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        const ImVec2 text = ImGui::CalcTextSize(kinds[i].first);
        if (selectable(ctx, kinds[i].first, kind == kinds[i].second, true, Pos2{text.x, 0}).clicked)
            kind = kinds[i].second;
    }
}

void count_row(UiContext& ctx, std::uint32_t& count) {
    // A count typed outside 2 to 500 is refused beside the field, which keeps the last count.
    assembly_count_field(
        ctx, "Instances (incl. seed)", count,
        AssemblyField{.quantity = TypedQuantity::Count, .lo = 2, .hi = 500, .drag_speed = 0.25f, .width = 90});
}

}  // namespace

std::optional<ComponentId> pattern_dialog_seed(const DocumentSession& session) {
    const ComponentPatternDialog& dialog = assembly_tab_state(session).assembly_windows_state.pattern_dialog;
    if (dialog.editing) {
        const ComponentPattern* pattern = find_component_pattern(session.assembly(), *dialog.editing);
        if (!pattern) return std::nullopt;
        return pattern->seed;
    }
    return assembly_tab_state(session).selected_component;
}

void component_pattern_commit_button(UiContext& ctx, AssemblyContext context, bool enabled,
                                     const std::optional<ComponentId>& seed,
                                     const std::optional<std::string>& refusal) {
    const bool editing = assembly_tab_state(context.session).assembly_windows_state.pattern_dialog.editing.has_value();
    const std::string_view name = editing ? "Apply" : "Create";
    const Response r = refusal ? button_with_hover(ctx, name, false, *refusal) : button(ctx, name, enabled);
    if (r.clicked && seed && !refusal) add_or_edit_component_pattern(context, *seed);
}

void component_pattern_dialog(AssemblyContext context, UiContext& ctx) {
    ComponentPatternDialog& dialog = assembly_tab_state(context.session).assembly_windows_state.pattern_dialog;
    const std::optional<ComponentId> seed = pattern_dialog_seed(context.session);
    const std::optional<std::string> seed_label =
        seed ? component_instance_label(context.session.assembly(), *seed) : std::optional<std::string>{};
    if (seed_label) label(ctx, fmt::format("Seed: {}", *seed_label));
    else weak_label(ctx, "Select the seed component in the tree or viewport");

    kind_row(ctx, dialog.kind);
    const std::uint64_t fields_mark = ctx.field_refusals().mark();
    switch (dialog.kind) {
        case PatternDialogKind::Linear:
            vector_row(ctx, "Direction", dialog.direction, TypedQuantity::Number);
            // A spacing of 0 stacks every instance on the seed: refused where it is typed, not
            // first at Create.
            assembly_field(
                ctx, "Spacing (mm)", dialog.spacing,
                AssemblyField{
                    .lo = -kCoordinateLimit, .hi = kCoordinateLimit, .width = 120, .refuse = linear_spacing_refusal});
            // A spacing below 0 is taken as typed; the copies then step against the direction.
            if (dialog.spacing < 0) weak_label(ctx, "The instances run against the direction");
            break;
        case PatternDialogKind::Circular:
            vector_row(ctx, "Axis point", dialog.axis_origin, TypedQuantity::Length);
            vector_row(ctx, "Axis direction", dialog.axis_dir, TypedQuantity::Number);
            label(ctx, "Total angle (deg)");
            same_line_if_fits(120);
            assembly_field_named(ctx, "Total angle", dialog.total_angle_deg,
                                 AssemblyField{.quantity = TypedQuantity::Angle, .lo = -360, .hi = 360, .width = 120});
            break;
        case PatternDialogKind::Mirror:
            vector_row(ctx, "Plane point", dialog.plane_point, TypedQuantity::Length);
            vector_row(ctx, "Plane normal", dialog.plane_normal, TypedQuantity::Number);
            break;
    }
    if (dialog.kind != PatternDialogKind::Mirror) count_row(ctx, dialog.count);
    // While a field refuses its text, Create waits: the dialog still holds the value from before
    // the text, which the user no longer sees. The reason stands once, under its field, and is
    // the button's hover text.
    const std::optional<std::string> refusal = field_refusal_since(ctx, fields_mark);

    // A seed id whose component has gone still enables the button: the command then says why.
    component_pattern_commit_button(ctx, context, seed.has_value(), seed, refusal);
    ImGui::SameLine();
    if (button(ctx, "Cancel").clicked) {
        dialog.open = false;
        dialog.editing.reset();
    }
}

void pattern_list_row(UiContext& ctx, AssemblyContext context, const PatternId& pattern, std::string_view text) {
    ImGui::PushID(pattern.to_string().c_str());
    label(ctx, text);
    // A long row text leaves both buttons on the line below rather than cut off at the panel's edge.
    same_line_if_fits(button_width("Edit") + ImGui::GetStyle().ItemSpacing.x + button_width("Delete"));
    const Response edit = button_with_hover(ctx, "Edit", true, fmt::format("Edit pattern: {}", text));
    describe_widget(ctx, edit, [&] { return describe_pattern_edit(text); });
    if (edit.clicked) open_pattern_for_edit(context, pattern);
    same_line_if_fits(button_width("Delete"));
    if (button(ctx, "Delete").clicked) {
        const DeleteTarget target = DeleteTarget::component_pattern(pattern);
        context.propose_delete(std::span(&target, 1));
    }
    ImGui::PopID();
}

void pattern_component_button(UiContext& ctx, DocumentSession& session) {
    const bool enabled = assembly_tab_state(session).selected_component.has_value();
    const Response r = enabled ? button(ctx, "Pattern Component…")
                               : button_with_hover(ctx, "Pattern Component…", false, "Select the seed component first");
    if (r.clicked) cmd_begin_component_pattern(session);
}

void move_rotate_toggle(UiContext& ctx, DocumentSession& session) {
    const bool enabled = assembly_tab_state(session).selected_component.has_value();
    bool& rotate = assembly_tab_state(session).component_drag.component_drag_rotates;
    ImGui::BeginDisabled(!enabled);
    ImGui::AlignTextToFramePadding();
    label(ctx, "Gizmo:");
    ImGui::EndDisabled();
    ImGui::SameLine();
    const ImVec2 move_size = ImGui::CalcTextSize("Move");
    if (selectable(ctx, "Move", !rotate, enabled, Pos2{move_size.x, 0}).clicked) rotate = false;
    ImGui::SameLine();
    const ImVec2 rotate_size = ImGui::CalcTextSize("Rotate");
    if (selectable(ctx, "Rotate", rotate, enabled, Pos2{rotate_size.x, 0}).clicked) rotate = true;
}

}  // namespace cad::ui
