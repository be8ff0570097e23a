/*
 * Starts 2D and 3D sketches and describes the planes they lie on. The 2D commands first pass a
 * common gate that refuses while another edit is open, then reduce the selection, a tree feature
 * or a panel choice to a PlaneRef. That reference is resolved against the last rebuild before the
 * sketch is added through the undo history and sketch mode is entered. If nothing selected names a
 * plane, the plain command leaves a waiting step in the panel state instead. Refusals are mostly
 * told through the status line.
 */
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
std::optional<std::string_view> blocking_edit(ConstSketchContext context) {
    // The first match wins, so the order decides which edit the message names. The modes come
    // before the panel state: while a sketch is open, that sketch is named even if a page is open
    // too.
    if (context.session.editor_mode == EditorMode::Sketch) return "current sketch";
    if (context.session.editor_mode == EditorMode::Sketch3d) return "current 3D sketch";
    const PanelEditState& panel = context.part_mode.panel_edit;
    if (panel.profile_step) return profile_command_name(panel.profile_step->kind);
    const OpenPageFacts page = part_questions().open_page(context.session.wings);
    if (page.creating() || panel.command_page_title) return "feature creation";
    if (page.edited) return "feature edit";
    if (panel.edge_flange_waiting) return "Edge Flange";
    if (panel.pending_sheet_metal == SheetMetalPickKind::MiterFlange) return "Miter Flange";
    if (panel.pending_sheet_metal == SheetMetalPickKind::Hem) return "Hem";
    return std::nullopt;
}

// Null covers both a missing feature and one of another kind, so callers need a single test.
const FeatureNode* reference_plane_feature(const Document& part, const FeatureId& id) {
    const FeatureNode* node = find_feature(part, id);
    return node && std::holds_alternative<ReferencePlane>(node->def) ? node : nullptr;
}

std::optional<PlaneRef> face_item_plane(const DocumentSession& session, const SelectionItem& item) {
    auto face = selected_face_plane(session, FeatureId(item.id), item.index);
    if (!face) return std::nullopt;
    return PlaneRef(plane_ref::Face{std::move(*face)});
}

// The first face item of the selection, wherever it stands.
const SelectionItem* first_face_item(ConstSketchContext context) {
    // The pointer leads into the session's selection and dies when that is reassigned, which
    // create_sketch_on_plane does. Callers must turn it into a plane before starting the sketch.
    for (const SelectionItem& item : context.session.selection)
        if (item.kind == SelectionKind::Face) return &item;
    return nullptr;
}

// The plane a non-face item names; faces are the caller's, because they may refuse.
std::optional<PlaneRef> non_face_item_plane(const DocumentSession& session, const SelectionItem& item) {
    // An ordinary feature, such as an extrusion, falls through to no plane. The caller then
    // decides whether that means waiting for a pick.
    if (item.kind == SelectionKind::Feature && reference_plane_feature(session.part, FeatureId(item.id)))
        return PlaneRef(plane_ref::Datum{FeatureId(item.id)});
    // The three reference planes are numbered 0 to 2; the bound is tested before the cast, so an
    // item with plane 3 gives no plane instead of an enum value outside the set.
    if (item.kind == SelectionKind::ReferencePlane && item.plane <= 2)
        return PlaneRef(plane_ref::Reference{static_cast<RefPlane>(item.plane)});
    return std::nullopt;
}

// Only stops at the end go: "2.5 mm.." becomes "2.5 mm". Text made of stops alone becomes empty,
// and the loop's empty test keeps back() from being called then.
std::string without_trailing_stops(std::string_view text) {
    while (!text.empty() && text.back() == '.') text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

// True means the command may go ahead; false means it was refused and the status line says why.
// The call is not a pure query, since it can also end a waiting plane pick.
bool sketch_command_blocked_reason(SketchContext context, std::string_view command) {
    // Not in an assembly or a drawing: a wait for a plane there would take no click, and a sketch
    // would open on the tab's hidden part.
    if (auto refusal = part_editing_refusal(context.session, command)) {
        context.status_text = std::move(*refusal);
        return false;
    }
    // A second sketch command replaces the first one's wait for a plane instead of tripping on it.
    if (is_sketch_plane_pick(context.part_mode.panel_edit)) end_profile_step(context);
    // Must follow the end of the waiting pick, because blocking_edit reads the same profile_step
    // and would otherwise report it as an edit in progress.
    const std::optional<std::string_view> edit = blocking_edit(context);
    if (!edit) return true;
    context.status_text = finish_active_first(command, *edit, "sketch");
    return false;
}

// Only the first item is judged. With an edge selected first and a planar face second the result
// is empty, even though the face could carry a sketch.
std::optional<PlaneRef> selected_sketch_plane(const DocumentSession& session) {
    if (session.selection.empty()) return std::nullopt;
    const SelectionItem& first = session.selection.front();
    if (first.kind == SelectionKind::Face) return face_item_plane(session, first);
    return non_face_item_plane(session, first);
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
    // An offset describes its base by calling this function again, so offsets nest: 5 mm from a
    // plane 10 mm off Top reads "Top offset 10.00 mm offset 5.00 mm".
    if (const auto* o = std::get_if<plane_ref::Offset>(&v))
        return fmt::format("{} offset {:.2f} mm", describe_sketch_plane(document, *o->base), o->distance);
    if (const auto* d = std::get_if<plane_ref::Datum>(&v)) {
        const FeatureNode* datum = find_feature(document, d->value);
        return datum ? datum->name : "a deleted datum plane";
    }
    return without_trailing_stops(plane_definition_summary(plane));
}

// Does not run the gate or test that the plane resolves; cmd_new_sketch_on_ref_plane does both
// first, and any other caller has to see to them itself.
SketchId create_sketch_on_plane(SketchContext context, std::string_view label, const PlaneRef& plane) {
    reset_sketch_tool_state(SketchContext{context});
    // Read before the sketch is added. The mark stored below pairs this revision with the one
    // after entry, so moving this line down would lose the state before the sketch.
    const std::uint64_t before = context.session.part_history().current_revision;
    const SketchId id = undo_new_sketch(context.session.part_history(), context.session.part, label,
                                        new_sketch_for_plane(context.session.part, plane), plane,
                                        next_sketch_name(context.session.part));
    enter_sketch_mode(context, id);
    sketch_tab_state(context.session).entry.new_sketch =
        NewSketchMark{id, before, context.session.part_history().current_revision};
    context.session.selection.assign(1, SelectionItem::sketch(id));
    context.session.hovered.reset();
    part_questions().set_tree_row(context.session.wings, TreeKey::sketch(id));
    return id;
}

// Callers in this unit have already run the gate; running it again changes nothing when the way is
// clear, and covers direct calls such as the reference plane command.
std::optional<SketchId> cmd_new_sketch_on_ref_plane(SketchContext context, const PlaneRef& plane) {
    if (!sketch_command_blocked_reason(context, "Sketch")) return std::nullopt;
    // The resolved plane serves only as proof that the reference works. The sketch keeps the
    // reference itself, and a failure leaves the document unchanged.
    auto resolved = plane_for_plane_ref(context.session.part, context.session.rebuild_result().feature_results, plane);
    if (!resolved) {
        context.status_text = "Cannot start sketch: " + resolved.error().to_string();
        return std::nullopt;
    }
    return create_sketch_on_plane(context, "new sketch on plane", plane);
}

void cmd_new_sketch_xy(SketchContext context) {
    if (!sketch_command_blocked_reason(context, "Sketch")) return;
    if (!context.session.selection.empty()) {
        // A copy, because starting the sketch replaces the selection and a reference to its first
        // item would not outlive that.
        const SelectionItem first = context.session.selection.front();
        if (first.kind == SelectionKind::Face) {
            if (auto plane = face_item_plane(context.session, first)) {
                cmd_new_sketch_on_ref_plane(context, *plane);
            } else {
                context.status_text = "Selected face is not a resolved planar face";
            }
            // A selected face ends the command either way. An unresolved one gives a message and
            // does not fall through to the waiting step below.
            return;
        }
        if (auto plane = non_face_item_plane(context.session, first)) {
            cmd_new_sketch_on_ref_plane(context, *plane);
            return;
        }
    }
    // Reached with an empty selection or a first item that names no plane. The step records the
    // revision and pick filter as they stand now, and from then on blocking_edit sees it as an
    // open command.
    PanelEditState::ProfileStep waiting;
    waiting.kind = ProfileCommandKind::Sketch;
    waiting.start_revision = context.session.part_history().current_revision;
    waiting.saved_pick_filter = context.pick_filter;
    context.part_mode.panel_edit.profile_step = waiting;
    part_questions().release_tree_keyboard(context.session.wings);
    context.status_text = "Sketch: select a plane or planar face to sketch on";
}

void cmd_new_sketch_on_selected_face(SketchContext context) {
    if (!sketch_command_blocked_reason(context, "Sketch")) return;
    const SelectionItem* face = first_face_item(context);
    // Only the first face is tried: if it is curved, a planar face later in the selection is not
    // used and the command asks for one.
    std::optional<PlaneRef> plane = face ? face_item_plane(context.session, *face) : std::nullopt;
    if (!plane) {
        context.status_text = "Select a planar face first";
        return;
    }
    cmd_new_sketch_on_ref_plane(context, *plane);
}

void cmd_new_sketch_on_offset_plane(SketchContext context) {
    if (!sketch_command_blocked_reason(context, "Sketch")) return;
    const SelectionItem* face = first_face_item(context);
    // The window's base choice is 3 when the first selected face gives a plane, otherwise 0. No
    // sketch is made here; that is left to new_sketch_from_panel.
    sketch_live_tab(context).offset_plane_base = face && face_item_plane(context.session, *face) ? 3 : 0;
    sketch_live_tab(context).offset_plane_window_open = true;
}

void new_sketch_from_panel(SketchContext context, PlaneRef base, double offset_mm) {
    if (!sketch_command_blocked_reason(context, "Sketch")) return;
    cmd_new_sketch_on_ref_plane(context, plane_ref::Offset{Box<PlaneRef>(std::move(base)), offset_mm});
}

void new_sketch_on_feature_plane(SketchContext context, const FeatureId& feature) {
    // Tested before the gate, so a feature that is no reference plane neither changes the status
    // line nor ends a waiting pick.
    if (!reference_plane_feature(context.session.part, feature)) return;
    if (!sketch_command_blocked_reason(context, "Sketch")) return;
    cmd_new_sketch_on_ref_plane(context, plane_ref::Datum{feature});
}

bool normal_to_active_sketch(SketchContext context) {
    // The mode test matters because active_sketch is also set for a 3D sketch, which this view
    // command does not serve.
    if (context.session.editor_mode != EditorMode::Sketch || !context.session.active_sketch) return false;
    return cmd_normal_to_sketch(context.session, *context.session.active_sketch);
}

// ---- 3D sketches

std::optional<SketchId> cmd_new_3d_sketch(SketchContext context) {
    if (!sketch_command_blocked_reason(context, "3D Sketch")) return std::nullopt;
    return new_3d_sketch_now(context);
}

// Adds the sketch without asking the gate, so a caller that does not come through
// cmd_new_3d_sketch must know that no other edit is open.
SketchId new_3d_sketch_now(SketchContext context) {
    const SketchId id = undo_new_3d_sketch(context.session.part_history(), context.session.part,
                                           next_3d_sketch_name(context.session.part));
    enter_3d_sketch(context, id);
    return id;
}

bool enter_3d_sketch(SketchContext context, const SketchId& sketch) {
    // An unknown id is refused before anything is changed, so the mode, selection and hover stay
    // as they were.
    if (!context.session.part.sketches_3d.contains(sketch)) return false;
    // A line waiting from an earlier visit to 3D sketch mode does not carry over.
    sketch_tab_state(context.session).sketch3d.line_start.reset();
    sketch_tab_state(context.session).sketch3d.hover.reset();
    context.session.editor_mode = EditorMode::Sketch3d;
    context.session.active_sketch = sketch;
    context.session.selection.assign(1, SelectionItem::sketch(sketch));
    context.session.hovered.reset();
    return true;
}

}  // namespace cad::ui
