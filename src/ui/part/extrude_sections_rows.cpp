// The row bodies of the extrude and revolve pages, the Base Flange direction and depth section,
// and the Sketch Plane section's plane buttons (declared in extrude_sections.h).
#include <imgui.h>

#include <array>
#include <string>

#include "ui/kit/context.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/part/extrude_sections.h"
#include "ui/part/feature_rows.h"
#include "ui/part/hole_panes.h"

namespace cad::ui {

namespace {

// A check box that a disabled scope greys out; the click of a disabled box is given back.
void scoped_check(UiContext& ctx, std::string_view label, bool enabled, bool* value, bool& changed) {
    bool copy = *value;
    const Response r = checkbox(ctx, label, enabled ? *value : copy, enabled);
    changed = (enabled && r.changed) || changed;
}

}  // namespace

void extrude_distance_row(UiContext& ctx, bool enabled, double* distance_mm, bool& changed, UnitSystem units) {
    changed = pm_length_row(ctx, "Distance", *distance_mm, units, enabled) || changed;
}

void extrude_distance_two_row(UiContext& ctx, bool enabled, double* distance_mm, bool& changed, UnitSystem units) {
    changed = pm_length_row(ctx, "Distance 2", *distance_mm, units, enabled) || changed;
}

void direction_two_check(UiContext& ctx, bool enabled, bool* value, bool& changed) {
    scoped_check(ctx, "Direction 2", enabled, value, changed);
}

void reverse_direction_check(UiContext& ctx, bool enabled, bool* value, bool& changed) {
    scoped_check(ctx, "Reverse direction", enabled, value, changed);
}

void revolve_direction_two_check(UiContext& ctx, bool enabled, bool* value, bool& changed) {
    // Mid-Plane has no second direction: the greyed box shows none, whatever the flag holds.
    bool shown = enabled && *value;
    const Response r = checkbox(ctx, "Direction 2", shown, enabled);
    if (!enabled) {
        widget_hover_text(ctx, r, "Mid-Plane already spans both sides of the sketch plane");
        return;
    }
    if (r.changed && shown != *value) {
        *value = shown;
        changed = true;
    }
}

void axis_direction_body(UiContext& ctx, bool enabled, Vec3* direction, bool& changed) {
    changed = pm_vector_row(ctx, "Axis direction", *direction, std::nullopt, enabled) || changed;
}

bool direction_thickness_section(UiContext& ctx, bool open_profile, FlangeDirection& direction,
                                 std::optional<OpenProfileFlange>& open, UnitSystem units) {
    bool changed = false;
    if (open_profile && !open) {
        open = OpenProfileFlange{.depth_mm = 20.0, .reverse_thickness = false};
        changed = true;
    }
    if (open_profile) label(ctx, "Direction 1", kHeadingStyle);
    // The buttons' indices are the direction's own order: Up, Down, Mid.
    auto index = static_cast<std::uint8_t>(direction);
    up_down_mid_choice(ctx, changed, index);
    direction = static_cast<FlangeDirection>(index);
    if (!open_profile) return changed;
    changed = pm_length_row(ctx, "Depth", open->depth_mm, units) || changed;
    changed = checkbox(ctx, "Reverse thickness", open->reverse_thickness).changed || changed;
    weak_label(ctx,
               "Open profile: the sketch lines are one face of the sheet; the thickness goes to one side and every "
               "corner bends at the bend radius.");
    return changed;
}

void standard_plane_buttons(UiContext& ctx, std::optional<PlaneChoice>& choice) {
    std::optional<std::uint8_t> plane;
    sketch_plane_buttons(ctx, plane);
    if (plane) choice = static_cast<RefPlane>(*plane);
}

void reference_plane_buttons(UiContext& ctx, std::span<const std::pair<std::string, FeatureId>> planes,
                             std::optional<PlaneChoice>& choice) {
    for (std::size_t i = 0; i < planes.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        // Two planes may share a name; each button still sets its own plane.
        ImGui::PushID(static_cast<int>(i));
        if (button(ctx, planes[i].first).clicked) choice = planes[i].second;
        ImGui::PopID();
    }
}

std::optional<PlaneChoice> sketch_plane_section(UiContext& ctx,
                                                std::span<const std::pair<std::string, FeatureId>> planes) {
    std::optional<PlaneChoice> choice;
    standard_plane_buttons(ctx, choice);
    if (!planes.empty()) reference_plane_buttons(ctx, planes, choice);
    return choice;
}

}  // namespace cad::ui
