#include "ui/sketch/sketch_commands.h"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "cad_core/format.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "document/plane_summary.h"
#include "document/rebuild_planes.h"
#include "document/sketch_node_edits.h"
#include "document/undo.h"
#include "features/plane_eval.h"
#include "ui/sketch/sketch_live_tab_state.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/edit_target.h"
#include "ui/state/mode_facts.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/part_questions.h"
#include "ui/state/session_results.h"
#include "ui/state/status_texts.h"
#include "ui/view3d/normal_to.h"
#include "ui/view3d/plane_drag.h"

namespace cad::ui {

namespace {

// The edit that keeps a new sketch from starting, by the name the refusal gives it.
std::optional<std::string_view> blocking_edit(ConstSketchContext state) {
    if (state.session.editor_mode == EditorMode::Sketch) return "current sketch";
    if (state.session.editor_mode == EditorMode::Sketch3d) return "current 3D sketch";
    const PanelEditState& panel = state.part_mode.panel_edit;
    if (panel.profile_step) return profile_command_name(panel.profile_step->kind);
    const OpenPageFacts page = part_questions().open_page(state.session.wings);
    if (page.creating() || panel.command_page_title) return "feature creation";
    if (page.edited) return "feature edit";
    if (panel.edge_flange_waiting) return "Edge Flange";
    if (panel.pending_sheet_metal == SheetMetalPickKind::MiterFlange) return "Miter Flange";
    if (panel.pending_sheet_metal == SheetMetalPickKind::Hem) return "Hem";
    return std::nullopt;
}

const FeatureNode* reference_plane_feature(const Document& part, const FeatureId& id) {
    const FeatureNode* node = find_feature(part, id);
    return node && std::holds_alternative<ReferencePlane>(node->def) ? node : nullptr;
}

std::optional<PlaneRef> face_item_plane(const DocumentSession& state, const SelectionItem& item) {
    auto face = selected_face_plane(state, FeatureId(item.id), item.index);
    if (!face) return std::nullopt;
    return PlaneRef(plane_ref::Face{std::move(*face)});
}

// The first face item of the selection, wherever it stands.
const SelectionItem* first_face_item(ConstSketchContext state) {
    for (const SelectionItem& item : state.session.selection)
        if (item.kind == SelectionKind::Face) return &item;
    return nullptr;
}

// The plane a non-face item names; faces are the caller's, because they may refuse.
std::optional<PlaneRef> non_face_item_plane(const DocumentSession& state, const SelectionItem& item) {
    if (item.kind == SelectionKind::Feature && reference_plane_feature(state.part, FeatureId(item.id)))
        return PlaneRef(plane_ref::Datum{FeatureId(item.id)});
    if (item.kind == SelectionKind::ReferencePlane && item.plane <= 2)
        return PlaneRef(plane_ref::Reference{static_cast<RefPlane>(item.plane)});
    return std::nullopt;
}

std::string without_trailing_stops(std::string_view text) {
    while (!text.empty() && text.back() == '.') text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

bool sketch_command_blocked_reason(SketchContext state, std::string_view command) {
    // Not in an assembly or a drawing: a wait for a plane there would take no click, and a sketch
    // would open on the tab's hidden part.
    if (auto refusal = part_editing_refusal(state.session, command)) {
        state.status_text = std::move(*refusal);
        return false;
    }
    // A second sketch command replaces the first one's wait for a plane instead of tripping on it.
    if (is_sketch_plane_pick(state.part_mode.panel_edit)) end_profile_step(state);
    const std::optional<std::string_view> edit = blocking_edit(state);
    if (!edit) return true;
    state.status_text = finish_active_first(command, *edit, "sketch");
    return false;
}

std::optional<PlaneRef> selected_sketch_plane(const DocumentSession& state) {
    if (state.selection.empty()) return std::nullopt;
    const SelectionItem& first = state.selection.front();
    if (first.kind == SelectionKind::Face) return face_item_plane(state, first);
    return non_face_item_plane(state, first);
}

std::string describe_sketch_plane(const Document& document, const PlaneRef& plane) {
    const auto& v = plane.as_variant();
    if (const auto* r = std::get_if<plane_ref::Reference>(&v)) {
        static constexpr std::array<std::string_view, 3> kNames{"Top", "Right", "Front"};
        return std::string(kNames[std::min<std::size_t>(static_cast<std::size_t>(r->value), 2)]);
    }
    if (const auto* f = std::get_if<plane_ref::Face>(&v)) {
        const FeatureNode* owner = find_feature(document, f->value.owning_feature);
        return fmt::format("a face of {}", owner ? owner->name : "an unresolved feature");
    }
    if (const auto* o = std::get_if<plane_ref::Offset>(&v))
        return fmt::format("{} offset {:.2f} mm", describe_sketch_plane(document, *o->base), o->distance);
    if (const auto* d = std::get_if<plane_ref::Datum>(&v)) {
        const FeatureNode* datum = find_feature(document, d->value);
        return datum ? datum->name : "a deleted datum plane";
    }
    return without_trailing_stops(plane_definition_summary(plane));
}

SketchId create_sketch_on_plane(SketchContext state, std::string_view label, const PlaneRef& plane) {
    reset_sketch_tool_state(SketchContext{state});
    const std::uint64_t before = state.session.part_history().current_revision;
    const SketchId id =
        undo_new_sketch(state.session.part_history(), state.session.part, label,
                        new_sketch_for_plane(state.session.part, plane), plane, next_sketch_name(state.session.part));
    enter_sketch_mode(state, id);
    sketch_tab_state(state.session).entry.new_sketch =
        NewSketchMark{id, before, state.session.part_history().current_revision};
    state.session.selection.assign(1, SelectionItem::sketch(id));
    state.session.hovered.reset();
    part_questions().set_tree_row(state.session.wings, TreeKey::sketch(id));
    return id;
}

std::optional<SketchId> cmd_new_sketch_on_ref_plane(SketchContext state, const PlaneRef& plane) {
    if (!sketch_command_blocked_reason(state, "Sketch")) return std::nullopt;
    auto resolved = plane_for_plane_ref(state.session.part, state.session.rebuild_result().feature_results, plane);
    if (!resolved) {
        state.status_text = "Cannot start sketch: " + resolved.error().to_string();
        return std::nullopt;
    }
    return create_sketch_on_plane(state, "new sketch on plane", plane);
}

void cmd_new_sketch_xy(SketchContext state) {
    if (!sketch_command_blocked_reason(state, "Sketch")) return;
    if (!state.session.selection.empty()) {
        const SelectionItem first = state.session.selection.front();
        if (first.kind == SelectionKind::Face) {
            if (auto plane = face_item_plane(state.session, first)) {
                cmd_new_sketch_on_ref_plane(state, *plane);
            } else {
                state.status_text = "Selected face is not a resolved planar face";
            }
            return;
        }
        if (auto plane = non_face_item_plane(state.session, first)) {
            cmd_new_sketch_on_ref_plane(state, *plane);
            return;
        }
    }
    PanelEditState::ProfileStep waiting;
    waiting.kind = ProfileCommandKind::Sketch;
    waiting.start_revision = state.session.part_history().current_revision;
    waiting.saved_pick_filter = state.pick_filter;
    state.part_mode.panel_edit.profile_step = waiting;
    part_questions().release_tree_keyboard(state.session.wings);
    state.status_text = "Sketch: select a plane or planar face to sketch on";
}

void cmd_new_sketch_on_selected_face(SketchContext state) {
    if (!sketch_command_blocked_reason(state, "Sketch")) return;
    const SelectionItem* face = first_face_item(state);
    std::optional<PlaneRef> plane = face ? face_item_plane(state.session, *face) : std::nullopt;
    if (!plane) {
        state.status_text = "Select a planar face first";
        return;
    }
    cmd_new_sketch_on_ref_plane(state, *plane);
}

void cmd_new_sketch_on_offset_plane(SketchContext state) {
    if (!sketch_command_blocked_reason(state, "Sketch")) return;
    const SelectionItem* face = first_face_item(state);
    sketch_live_tab(state).offset_plane_base = face && face_item_plane(state.session, *face) ? 3 : 0;
    sketch_live_tab(state).offset_plane_window_open = true;
}

void new_sketch_from_panel(SketchContext state, PlaneRef base, double offset_mm) {
    if (!sketch_command_blocked_reason(state, "Sketch")) return;
    cmd_new_sketch_on_ref_plane(state, plane_ref::Offset{Box<PlaneRef>(std::move(base)), offset_mm});
}

void new_sketch_on_feature_plane(SketchContext state, const FeatureId& feature) {
    if (!reference_plane_feature(state.session.part, feature)) return;
    if (!sketch_command_blocked_reason(state, "Sketch")) return;
    cmd_new_sketch_on_ref_plane(state, plane_ref::Datum{feature});
}

bool normal_to_active_sketch(SketchContext state) {
    if (state.session.editor_mode != EditorMode::Sketch || !state.session.active_sketch) return false;
    return cmd_normal_to_sketch(state.session, *state.session.active_sketch);
}

// ---- 3D sketches

std::optional<SketchId> cmd_new_3d_sketch(SketchContext state) {
    if (!sketch_command_blocked_reason(state, "3D Sketch")) return std::nullopt;
    return new_3d_sketch_now(state);
}

SketchId new_3d_sketch_now(SketchContext state) {
    const SketchId id =
        undo_new_3d_sketch(state.session.part_history(), state.session.part, next_3d_sketch_name(state.session.part));
    enter_3d_sketch(state, id);
    return id;
}

bool enter_3d_sketch(SketchContext state, const SketchId& sketch) {
    if (!state.session.part.sketches_3d.contains(sketch)) return false;
    // A line waiting from an earlier visit to 3D sketch mode does not carry over.
    sketch_tab_state(state.session).sketch3d.line_start.reset();
    sketch_tab_state(state.session).sketch3d.hover.reset();
    state.session.editor_mode = EditorMode::Sketch3d;
    state.session.active_sketch = sketch;
    state.session.selection.assign(1, SelectionItem::sketch(sketch));
    state.session.hovered.reset();
    return true;
}

}  // namespace cad::ui
