#include "ui/shell/properties_rows.h"

#include <imgui.h>

#include <string>

#include "document/history.h"
#include "document/sketch_node_edits.h"
#include "document/undo.h"
#include "ui/kit/labelled_number_field.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/feature_rows.h"
#include "ui/shell/properties_sections.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

constexpr double kOffsetDistanceLimitMm = 1'000'000.0;

plane_ref::Offset* offset_plane_of(DocumentSession& session, const SketchId& sketch) {
    const auto found = session.part.sketches.find(sketch);
    if (found == session.part.sketches.end()) return nullptr;
    return std::get_if<plane_ref::Offset>(&found->second.plane);
}

}  // namespace

// ---- the offset distance --------------------------------------------------------------------

bool edit_offset_distance(DocumentSession& session, const SketchId& sketch, double distance_mm, bool same_drag) {
    // Checked before any step is recorded: a vanished sketch must not leave an empty step.
    plane_ref::Offset* offset = offset_plane_of(session, sketch);
    if (offset == nullptr) return false;
    if (same_drag) {
        // The drag's step holds the part as it was before the drag; later frames only amend it,
        // under a fresh revision so that the part still reads as changed since a save.
        offset->distance = distance_mm;
        invalidate_features_using_sketch(session.part, sketch);
        session.part_history().current_revision = ++session.part_history().change_counter;
    } else {
        undo_edit_offset_plane(session.part_history(), session.part, sketch, distance_mm);
    }
    session.rebuild_pending = true;
    return true;
}

void offset_distance_row(UiContext& ctx, DocumentSession& session, const SketchId& sketch) {
    const plane_ref::Offset* offset = offset_plane_of(session, sketch);
    if (offset == nullptr) return;
    // Dragged, or typed as every length box is read; a distance typed beyond the limit is refused.
    double distance = offset->distance;
    const Response named = label(ctx, "Distance");
    ImGui::SameLine();
    const Response response = unit_field(ctx, "##offset_distance", distance,
                                         UnitFieldOptions{.units = session.part.units,
                                                          .min_mm = -kOffsetDistanceLimitMm,
                                                          .max_mm = kOffsetDistanceLimitMm,
                                                          .outside = OutOfRange::Refuse,
                                                          .name = "Distance",
                                                          .drag_speed = 0.5f});
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(response.id) : nullptr) {
        n->has_label = false;
        n->labelled_by.push_back(named.id);
    }
    // One step per drag, not per frame: a few seconds of dragging would otherwise fill the undo
    // history's 128 entries and push the user's earlier steps out of it.
    // The field remembers, for as long as it is held, that its drag has recorded its step.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID recorded = ImGui::GetID("##offset_distance_recorded");
    const bool held = ImGui::IsItemActive();
    if (response.changed && edit_offset_distance(session, sketch, distance, storage->GetBool(recorded)))
        storage->SetBool(recorded, held);
    if (!held) storage->SetBool(recorded, false);
}

// ---- the Document setup heading -------------------------------------------------------------

bool document_setup_row_shown(const DocumentSession& session) {
    const Document& part = session.part;
    return session.editor_mode == EditorMode::Part && part.features.empty() && part.sketches.empty() &&
           part.sketches_3d.empty() && part.reference_meshes.empty();
}

void document_setup_row(UiContext& ctx, DocumentSession& session, bool& panel_shown) {
    if (!document_setup_row_shown(session)) return;
    panel_title(ctx, "Document setup");
    const char* hide = "Hide panel";
    const float width = ImGui::CalcTextSize(hide).x + ImGui::GetStyle().FramePadding.x * 2;
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - width);
    const Response clicked = button(ctx, hide);
    if (ImGui::IsItemHovered()) show_hover_text("Return this width to the modeling viewport");
    if (clicked.clicked) panel_shown = false;
}

}  // namespace cad::ui
