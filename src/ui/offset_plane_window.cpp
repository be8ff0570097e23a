/*
 * Draws the offset plane window and starts a sketch from its choices. Each frame it lists the
 * bases, parses the distance text afresh and enables Create Sketch only when both number and base
 * resolve. The chosen base and the typed text live in `pending_commands`, so they last from one
 * frame to the next.
 */
#include "ui/offset_plane_window.h"

#include <imgui.h>

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "ui/app_state.h"
#include "ui/sketch_commands.h"
#include "ui/widgets.h"
#include "ui/windows_and_dialogs.h"

namespace cad::ui {

namespace {

constexpr std::array<const char*, 4> kBaseLabels{"XY", "YZ", "XZ", "Selected planar face"};

// The whole text must be one finite number: "12.5" and "-3" pass, while "12.5mm", " 12", "+5",
// "inf" and empty text give nothing.
std::optional<double> parse_distance(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<PlaneRef> offset_plane_base_ref(const AppState& state, std::uint8_t base) {
    // The cast needs the values of RefPlane to follow the window's order of bases, 0 to 2.
    if (base < kOffsetBaseFace) return PlaneRef(plane_ref::Reference{static_cast<RefPlane>(base)});
    for (const SelectionItem& item : state.selection) {
        if (item.kind != SelectionKind::Face) continue;
        auto face = selected_face_plane(state, FeatureId(item.id), item.index);
        // The first selected face decides: if it gives no plane, later faces are not tried.
        if (!face) return std::nullopt;
        return PlaneRef(plane_ref::Face{std::move(*face)});
    }
    return std::nullopt;
}

void create_offset_plane_sketch(AppState& state, std::uint8_t base, double distance_mm) {
    state.pending_commands.offset_plane_window_open = false;
    // Remembered even when the base below resolves to no plane.
    state.tool_memory.offset_plane_distance_mm = distance_mm;
    if (auto plane = offset_plane_base_ref(state, base)) new_sketch_from_panel(state, std::move(*plane), distance_mm);
}

void offset_plane_window(UiContext& ctx, AppState& state) {
    PendingCommandState& pending = state.pending_commands;
    std::string& distance_text = pending.offset_plane_distance_text;
    bool open = true;
    if (begin_chrome_window(ctx, "New Sketch on Offset Plane", 320.0f, open)) {
        label(ctx, "Base plane");
        for (std::uint8_t i = 0; i < kBaseLabels.size(); ++i) {
            // Only the face choice depends on the selection, so only it is looked up here.
            const bool usable = i < kOffsetBaseFace || offset_plane_base_ref(state, i).has_value();
            if (selectable(ctx, kBaseLabels[i], pending.offset_plane_base == i, usable).clicked)
                pending.offset_plane_base = i;
        }
        text_field(ctx, "Offset (mm)", distance_text);
        const std::optional<double> distance = parse_distance(distance_text);
        const bool base_ok = offset_plane_base_ref(state, pending.offset_plane_base).has_value();
        if (button(ctx, "Create Sketch", distance.has_value() && base_ok).clicked) {
            create_offset_plane_sketch(state, pending.offset_plane_base, *distance);
        }
        ImGui::SameLine();
        if (button(ctx, "Cancel").clicked) open = false;
    }
    end_chrome_window();
    // Covers closing without a sketch, such as Cancel; Create Sketch has already cleared the flag
    // itself.
    if (!open) pending.offset_plane_window_open = false;
}

}  // namespace cad::ui
