#include "ui/part/offset_plane_window.h"

#include <imgui.h>

#include <array>

#include "ui/kit/page_rows.h"
#include "ui/kit/unit_field.h"
#include "ui/kit/widgets.h"
#include "ui/part/feature_ref_lists.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/sketch/sketch_live_tab_state.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

constexpr std::array<const char*, 4> kBaseLabels{"XY", "YZ", "XZ", "Selected planar face"};

}  // namespace

std::optional<PlaneRef> offset_plane_base_ref(const DocumentSession& session, std::uint8_t base) {
    if (base < kOffsetBaseFace) return PlaneRef(plane_ref::Reference{static_cast<RefPlane>(base)});
    auto face = selected_planar_face_ref(session);
    if (!face) return std::nullopt;
    return PlaneRef(plane_ref::Face{std::move(*face)});
}

bool create_offset_plane_sketch(AppState& app, std::uint8_t base, double distance_mm) {
    // The face is looked up again at the click: the selection or the body may have changed
    // since the button was drawn.
    std::optional<PlaneRef> plane = offset_plane_base_ref(app.active_session(), base);
    if (!plane) {
        app.status_text = "Select a planar face first";
        return false;
    }
    sketch_live_tab(app).offset_plane_window_open = false;
    app.active_session().tool_memory.offset_plane_distance_mm = distance_mm;
    new_sketch_from_panel(SketchContext{app}, std::move(*plane), distance_mm);
    return true;
}

void offset_plane_body(UiContext& ctx, AppState& app) {
    SketchLiveTabState& pending = sketch_live_tab(app);
    double& distance = app.active_session().tool_memory.offset_plane_distance_mm;
    const bool face_usable = offset_plane_base_ref(app.active_session(), kOffsetBaseFace).has_value();
    label(ctx, "Base plane:");
    for (std::uint8_t i = 0; i < kBaseLabels.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        const bool usable = i < kOffsetBaseFace || face_usable;
        // Sized to its text: a zero width would stretch the choice across the row.
        const ImVec2 text = ImGui::CalcTextSize(kBaseLabels[i]);
        if (selectable(ctx, kBaseLabels[i], pending.offset_plane_base == i, usable, Pos2{text.x, 0}).clicked)
            pending.offset_plane_base = i;
    }
    // The field carries its own label, so the accessible name and the visible one agree. A
    // distance typed beyond its range is refused there: no plane is made where nobody asked.
    const UnitFieldOptions options{.units = app.active_session().part.units,
                                   .decimals = 4,
                                   .min_mm = -kOffsetPlaneLimitMm,
                                   .max_mm = kOffsetPlaneLimitMm,
                                   .width = 160.0f,
                                   .outside = OutOfRange::Refuse};
    const std::uint64_t mark = ctx.field_refusals().mark();
    unit_field(ctx, "Offset distance", distance, options);
    const bool can_create = pending.offset_plane_base != kOffsetBaseFace || face_usable;
    if (pane_build_button(ctx, "Create Sketch", mark, can_create).clicked)
        create_offset_plane_sketch(app, pending.offset_plane_base, distance);
    ImGui::SameLine();
    if (button(ctx, "Cancel").clicked) pending.offset_plane_window_open = false;
}

}  // namespace cad::ui
