// The "Pattern Component" window body, the pattern list rows and the pattern and gizmo rows of
// the assembly panel (component_pattern_dialog.h).
#include "ui/assembly/component_pattern_dialog.h"

#include <imgui.h>

#include <array>
#include <cmath>
#include <span>

#include <fmt/format.h>

#include "assembly/assembly_edits.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/kit/access_descriptions.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/labelled_number_field.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"
#include "ui/state/assembly_mode_state.h"
#include "ui/state/command_services.h"
#include "ui/state/delete_targets.h"

namespace cad::ui {

namespace {

constexpr double kCoordinateLimit = 1'000'000.0;
constexpr std::array<const char*, 3> kAxes{"X", "Y", "Z"};

// The label, then three fields for x, y and z; the fields carry "{label} X" and so on as their
// accessible names.
void vector_row(UiContext& ctx, const char* row_label, Vec3& value) {
    ImGui::PushID(row_label);
    label(ctx, row_label);
    for (std::size_t i = 0; i < 3; ++i) {
        ImGui::SameLine();
        ImGui::SetNextItemWidth(70);
        number_field(ctx, fmt::format("{} {}", row_label, kAxes[i]),
                     NumberField{.value = &value[i],
                                 .speed = 0.1f,
                                 .min = -kCoordinateLimit,
                                 .max = kCoordinateLimit,
                                 .id = fmt::format("##{}", kAxes[i]),
                                 .number_format = "%.6g"});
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
    // Dragged as a number and stored whole. The field holds it within 2 to 500, so a stored
    // count outside that range is brought into it as soon as it is shown.
    double shown = count;
    ImGui::PushItemWidth(90);
    const Response r = labelled_number_field(ctx, "Instances (incl. seed)",
                                             NumberField{.value = &shown,
                                                         .speed = 0.25f,
                                                         .min = 2,
                                                         .max = 500,
                                                         .id = "##count",
                                                         .number_format = "%.0f",
                                                         .label_beside = true});
    ImGui::PopItemWidth();
    if (r.changed || std::llround(shown) != count) count = static_cast<std::uint32_t>(std::llround(shown));
}

}  // namespace

std::optional<ComponentId> pattern_dialog_seed(const DocumentSession& state) {
    const ComponentPatternDialog& dialog = state.assembly_mode->assembly_windows_state.pattern_dialog;
    if (dialog.editing) {
        const ComponentPattern* pattern = find_component_pattern(state.assembly, *dialog.editing);
        if (!pattern) return std::nullopt;
        return pattern->seed;
    }
    return state.assembly_mode->selected_component;
}

void component_pattern_commit_button(UiContext& ctx, AssemblyContext state, bool enabled,
                                     const std::optional<ComponentId>& seed) {
    const bool editing = state.session.assembly_mode->assembly_windows_state.pattern_dialog.editing.has_value();
    if (button(ctx, editing ? "Apply" : "Create", enabled).clicked && seed) add_or_edit_component_pattern(state, *seed);
}

void component_pattern_dialog(AssemblyContext state, UiContext& ctx) {
    ComponentPatternDialog& dialog = state.session.assembly_mode->assembly_windows_state.pattern_dialog;
    const std::optional<ComponentId> seed = pattern_dialog_seed(state.session);
    const std::optional<std::string> seed_label =
        seed ? component_instance_label(state.session.assembly, *seed) : std::optional<std::string>{};
    if (seed_label) label(ctx, fmt::format("Seed: {}", *seed_label));
    else weak_label(ctx, "Select the seed component in the tree or viewport");

    kind_row(ctx, dialog.kind);
    switch (dialog.kind) {
        case PatternDialogKind::Linear:
            vector_row(ctx, "Direction", dialog.direction);
            ImGui::PushItemWidth(120);
            labelled_number_field(ctx, "Spacing (mm)",
                                  NumberField{.value = &dialog.spacing,
                                              .speed = 1.0f,
                                              .min = -kCoordinateLimit,
                                              .max = kCoordinateLimit,
                                              .id = "##spacing",
                                              .number_format = "%.6g",
                                              .label_beside = true});
            ImGui::PopItemWidth();
            break;
        case PatternDialogKind::Circular:
            vector_row(ctx, "Axis point", dialog.axis_origin);
            vector_row(ctx, "Axis direction", dialog.axis_dir);
            label(ctx, "Total angle (deg)");
            ImGui::SameLine();
            ImGui::SetNextItemWidth(120);
            number_field(ctx, "Total angle",
                         NumberField{.value = &dialog.total_angle_deg,
                                     .speed = 1.0f,
                                     .min = -360,
                                     .max = 360,
                                     .id = "##total_angle",
                                     .number_format = "%.6g"});
            break;
        case PatternDialogKind::Mirror:
            vector_row(ctx, "Plane point", dialog.plane_point);
            vector_row(ctx, "Plane normal", dialog.plane_normal);
            break;
    }
    if (dialog.kind != PatternDialogKind::Mirror) count_row(ctx, dialog.count);

    // A seed id whose component has gone still enables the button: the command then says why.
    component_pattern_commit_button(ctx, state, seed.has_value(), seed);
    ImGui::SameLine();
    if (button(ctx, "Cancel").clicked) {
        dialog.open = false;
        dialog.editing.reset();
    }
}

void pattern_list_row(UiContext& ctx, AssemblyContext state, const PatternId& pattern, std::string_view text) {
    ImGui::PushID(pattern.to_string().c_str());
    label(ctx, text);
    // A long row text leaves both buttons on the line below rather than cut off at the panel's edge.
    same_line_if_fits(button_width("Edit") + ImGui::GetStyle().ItemSpacing.x + button_width("Delete"));
    const Response edit = button_with_hover(ctx, "Edit", true, fmt::format("Edit pattern: {}", text));
    describe_widget(ctx, edit, [&] { return describe_pattern_edit(text); });
    if (edit.clicked) open_pattern_for_edit(state, pattern);
    same_line_if_fits(button_width("Delete"));
    if (button(ctx, "Delete").clicked) {
        const DeleteTarget target = DeleteTarget::component_pattern(pattern);
        state.propose_delete(std::span(&target, 1));
    }
    ImGui::PopID();
}

void pattern_component_button(UiContext& ctx, DocumentSession& state) {
    const bool enabled = state.assembly_mode->selected_component.has_value();
    const Response r = enabled ? button(ctx, "Pattern Component…")
                               : button_with_hover(ctx, "Pattern Component…", false, "Select the seed component first");
    if (r.clicked) cmd_begin_component_pattern(state);
}

void move_rotate_toggle(UiContext& ctx, DocumentSession& state) {
    const bool enabled = state.assembly_mode->selected_component.has_value();
    bool& rotate = state.assembly_mode->component_drag.component_drag_rotates;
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
