// The boxes as data: which boxes a definition has and what they hold (asked of its kind's page
// object), their titles, classes and entries, the active box, the pick filter it asks for, the
// missing-selection prompt and the rows a box shows. The pick checks and edits are in
// pm_boxes_picks.cpp.
#include "ui/part/pm_boxes.h"

#include <algorithm>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "document/feature_value_checks.h"
#include "document/history.h"
#include "document/reference_labels.h"
#include "document/topology_labels.h"
#include "geometry/reference_resolve.h"
#include "ui/kit/page_text.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_boxes_support.h"
#include "ui/part/sweep_candidates.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

// The definition's kind's object, which knows the kind's boxes and what they hold.
const FeatureKindPage* boxes_owner(const FeatureDef& def) { return feature_kind_page(def); }

}  // namespace

// ---- references held by the boxes -------------------------------------------------------------

GeometryRef* end_reference(FeatureDef& def, SelectionBox box) {
    // Other boxes get null without the kind being asked. Callers such as selection_box_items read
    // that null as "not an end box" and try the next place an entry can live.
    if (box != SelectionBox::EndFace && box != SelectionBox::EndFace2) return nullptr;
    const FeatureKindPage* kind = boxes_owner(def);
    return kind ? kind->box_reference(def, box) : nullptr;
}

// Shares the writable lookup so that both overloads find the same slot; the pointer is handed out
// const again.
const GeometryRef* end_reference(const FeatureDef& def, SelectionBox box) {
    return end_reference(const_cast<FeatureDef&>(def), box);
}

// Takes no box, so it also tells whether a definition has a fixed face at all.
// show_active_box_selection relies on this while another box is active.
GeometryRef* fixed_face_of(FeatureDef& def) {
    const FeatureKindPage* kind = boxes_owner(def);
    return kind ? kind->box_reference(def, SelectionBox::FixedFace) : nullptr;
}
const GeometryRef* fixed_face_of(const FeatureDef& def) { return fixed_face_of(const_cast<FeatureDef&>(def)); }

// ---- the boxes of a kind ------------------------------------------------------------------------

std::vector<SelectionBox> selection_boxes_of(const FeatureDef& def) {
    // A definition without a page object has no boxes. active_selection_box turns the empty list
    // into None, and apply_picks_to_selection_boxes then declines the picks.
    const FeatureKindPage* kind = boxes_owner(def);
    return kind ? kind->boxes(def) : std::vector<SelectionBox>{};
}

namespace {

// Title, class and pick filter of the end boxes all ask this one question. They have to agree, or
// the view would offer vertices to a box that accepts only faces.
bool end_is_vertex(const FeatureDef& def, SelectionBox box) {
    const FeatureKindPage* kind = boxes_owner(def);
    return kind && kind->box_takes_vertex(def, box);
}

}  // namespace

// The definition matters only for the end boxes; the other titles follow from the box alone. None
// gives an empty string.
std::string selection_box_title(const FeatureDef& def, SelectionBox box) {
    switch (box) {
        case SelectionBox::EndFace: return end_is_vertex(def, box) ? "End vertex" : "End face";
        case SelectionBox::EndFace2: return end_is_vertex(def, box) ? "End vertex 2" : "End face 2";
        case SelectionBox::ItemsToFillet: return "Items to Fillet";
        case SelectionBox::ItemsToChamfer: return "Items to Chamfer";
        case SelectionBox::FacesToRemove: return "Faces to Remove";
        case SelectionBox::NeutralPlane: return "Neutral Plane";
        case SelectionBox::FacesToDraft: return "Faces to Draft";
        case SelectionBox::FacesToSplit: return "Faces to Split";
        case SelectionBox::AlongEdges: return "Along Edges";
        case SelectionBox::FixedFace: return "Fixed Face";
        case SelectionBox::BendEdges: return "Bend Edges";
        case SelectionBox::EdgesToRip: return "Edges to Rip";
        case SelectionBox::None: break;
    }
    return {};
}

// Decides which picks resolve_box_pick lets through and which prompt the drawn box shows. It is
// narrower than the pick filter, which knows only faces, edges or vertices.
BoxClass selection_box_class(const FeatureDef& def, SelectionBox box) {
    switch (box) {
        case SelectionBox::EndFace:
        case SelectionBox::EndFace2: return end_is_vertex(def, box) ? BoxClass::Vertex : BoxClass::PlanarFace;
        case SelectionBox::ItemsToFillet:
        case SelectionBox::ItemsToChamfer: return BoxClass::EdgesOrFaces;
        case SelectionBox::FacesToRemove:
        case SelectionBox::FacesToDraft:
        case SelectionBox::FacesToSplit: return BoxClass::Faces;
        case SelectionBox::NeutralPlane: return BoxClass::Plane;
        case SelectionBox::FixedFace: return BoxClass::PlanarFace;
        // These three leave the switch for the straight-edge class below. None lands there too and
        // has no class of its own, so callers should rule it out first, as
        // apply_picks_to_selection_boxes does.
        case SelectionBox::AlongEdges:
        case SelectionBox::BendEdges:
        case SelectionBox::EdgesToRip:
        case SelectionBox::None: break;
    }
    return BoxClass::StraightEdges;
}

// This has to match how the entry is stored. For these boxes a new pick replaces the old entry,
// removing a row clears the whole box, and a successful pick moves the active box on to the next
// one.
bool is_single_entry_box(SelectionBox box) {
    return box == SelectionBox::NeutralPlane || box == SelectionBox::EndFace || box == SelectionBox::EndFace2 ||
           box == SelectionBox::FixedFace;
}

// ---- entries ------------------------------------------------------------------------------------

std::vector<GeometryRef>* box_item_list(FeatureDef& def, SelectionBox box) {
    const FeatureKindPage* kind = boxes_owner(def);
    return kind ? kind->box_list(def, box) : nullptr;
}

const std::vector<GeometryRef>* box_item_list(const FeatureDef& def, SelectionBox box) {
    return box_item_list(const_cast<FeatureDef&>(def), box);
}

// Looks in one place after another and stops at the first that exists: the list, the end
// reference, the fixed face, then whatever the kind adds itself. clear_selection_box follows the
// same order, so what is shown is also what gets cleared; change the two together.
std::vector<BoxItem> selection_box_items(const FeatureDef& def, SelectionBox box) {
    std::vector<BoxItem> out;
    // A list that exists but is empty still ends the search. The box then simply has no entries,
    // and the kind is not asked for others.
    if (const auto* list = box_item_list(def, box)) {
        for (const GeometryRef& ref : *list) out.push_back({ref});
    } else if (const GeometryRef* end = end_reference(def, box)) {
        // The slot exists even while nothing has been picked, so an unset reference must be left
        // out. Otherwise the box would show a blank row and never count as empty.
        if (geometry_ref_is_set(*end)) out.push_back({*end});
    } else if (box == SelectionBox::FixedFace) {
        if (const GeometryRef* fixed = fixed_face_of(def); fixed && geometry_ref_is_set(*fixed))
            out.push_back({*fixed});
    } else if (const FeatureKindPage* kind = boxes_owner(def)) {
        kind->add_other_box_entries(def, box, out);
    }
    return out;
}

// Judged by the entries shown, not by the storage: an unset reference counts as empty, while an
// entry the kind supplies by itself counts as filled.
bool selection_box_is_empty(const FeatureDef& def, SelectionBox box) { return selection_box_items(def, box).empty(); }

// ---- the target and the active box --------------------------------------------------------------

namespace {

// Finds the definition the page works on. The returned pointer leads into the draft or the open
// edit, so it must not be kept once either may have been closed or replaced; callers here fetch it
// afresh for each operation.
std::optional<BoxTarget> read_box_target(const DocumentSession& session, const PartLiveTabState& kept) {
    if (session.editor_mode != EditorMode::Part) return std::nullopt;
    // The target's definition is writable for the part context's callers; the pick filter only
    // reads it.
    auto& part_mode = const_cast<PartLiveTabState&>(kept);
    // A draft wins over an open edit. The empty second member marks the target as a new feature,
    // which the stale and equality checks receive as "no edited feature".
    if (part_mode.draft()) return BoxTarget{&part_mode.draft()->definition, std::nullopt};
    // An edit whose feature is no longer in the history yields no target, so picks are not fed
    // into a working copy that has nothing left to belong to.
    if (FeatureEdit* edit = part_mode.open_edit(); edit && find_feature(session.part, edit->feature))
        return BoxTarget{&edit->definition, edit->feature};
    return std::nullopt;
}

}  // namespace

std::optional<BoxTarget> selection_box_target(PartContext context) {
    return read_box_target(context.session, part_live_tab(context.session.wings));
}

// The stored box may stem from another page or kind, so it counts only if this definition has it.
// Say the boxes are Fixed Face and Bend Edges and the stored one is End face: with the fixed face
// set and no bend edges the result is Bend Edges, and with both filled it is Fixed Face, the
// first.
SelectionBox active_selection_box(const FeatureDef& def, SelectionBox stored) {
    const std::vector<SelectionBox> boxes = selection_boxes_of(def);
    if (boxes.empty()) return SelectionBox::None;
    if (std::find(boxes.begin(), boxes.end(), stored) != boxes.end()) return stored;
    for (SelectionBox b : boxes)
        if (selection_box_is_empty(def, b)) return b;
    return boxes.front();
}

// Mirrors the active box into the model selection. Without a target it returns early and leaves
// the selection as it is.
void show_active_box_selection(PartContext context) {
    const std::optional<BoxTarget> target = selection_box_target(context);
    if (!target) return;
    const FeatureDef& def = *target->definition;
    // The resolved box is used here but not stored; activate_selection_box and
    // apply_picks_to_selection_boxes do the storing.
    const SelectionBox box = active_selection_box(def, part_tab_state(context.session).active_box);
    // An entry that no longer resolves in the last rebuild is left out rather than shown on a
    // face it may no longer name.
    const FeatureOutcomes& results = context.session.rebuild_result().feature_results;
    std::vector<SelectionItem> shown;
    for (const BoxItem& item : selection_box_items(def, box))
        if (auto s = selection_box_entry_item(item, results)) shown.push_back(*s);
    // The sheet-metal boxes that grow from the fixed face keep it in view.
    if (box != SelectionBox::FixedFace)
        if (const GeometryRef* fixed = fixed_face_of(def); fixed && geometry_ref_is_set(*fixed))
            if (auto s = selection_box_entry_item(BoxItem{*fixed}, results)) shown.push_back(*s);
    // Replaces the whole selection, so a box with nothing to show clears it. Entries left out
    // above stay in the definition and still appear as rows.
    context.session.selection = std::move(shown);
}

// The box is stored first because show_active_box_selection reads it back. That call finds its
// definition through the context, so `def` has to be the definition of the current target. A box
// that `def` lacks is replaced by the usual fallback.
void activate_selection_box(PartContext context, const FeatureDef& def, SelectionBox box) {
    part_tab_state(context.session).active_box = active_selection_box(def, box);
    show_active_box_selection(context);
}

// Without a target or a box the result is empty, which means the boxes ask for no filter.
std::optional<PickFilter> active_box_pick_filter(const DocumentSession& session, const PartLiveTabState& part_mode) {
    const std::optional<BoxTarget> target = read_box_target(session, part_mode);
    if (!target) return std::nullopt;
    const SelectionBox box = active_selection_box(*target->definition, part_tab_state(session).active_box);
    switch (box) {
        case SelectionBox::None: return std::nullopt;
        case SelectionBox::ItemsToFillet:
        // These boxes take both edges and faces, which no single-kind filter covers. Unsuitable
        // picks are left to the class check in resolve_box_pick.
        case SelectionBox::ItemsToChamfer: return PickFilter::All;
        case SelectionBox::EndFace:
        case SelectionBox::EndFace2:
            return end_is_vertex(*target->definition, box) ? PickFilter::Vertices : PickFilter::Faces;
        case SelectionBox::FacesToRemove:
        case SelectionBox::NeutralPlane:
        case SelectionBox::FacesToDraft:
        case SelectionBox::FacesToSplit:
        case SelectionBox::FixedFace: return PickFilter::Faces;
        case SelectionBox::AlongEdges:
        case SelectionBox::BendEdges:
        // The filter can only ask for edges; that they must be straight is carried by the box's
        // class when the pick is checked.
        case SelectionBox::EdgesToRip: return PickFilter::Edges;
    }
    return std::nullopt;
}

// ---- the missing selection ----------------------------------------------------------------------

std::optional<std::string> missing_selection_prompt(const FeatureDef& def) {
    // A definition without a page object reports nothing missing.
    const FeatureKindPage* kind = boxes_owner(def);
    return kind ? kind->missing_selection(def) : std::nullopt;
}

// ---- rows ---------------------------------------------------------------------------------------

std::vector<BoxRow> selection_box_rows(const DocumentSession& session, const BoxTarget& target, SelectionBox box) {
    // Makes exactly one row per entry, in entry order, stale ones included. The drawn box sends
    // back a row number that remove_box_item uses as a list index, so skipping or sorting rows
    // here would remove the wrong entry.
    std::vector<BoxRow> rows;
    const bool whole_faces = box == SelectionBox::ItemsToFillet || box == SelectionBox::ItemsToChamfer;
    for (const BoxItem& item : selection_box_items(*target.definition, box)) {
        if (const GeometryRef* g = item.geometry()) {
            // Named as the status line names the selection that shows the entry ("Face 5 of
            // Extrude1"), so that a row and the face it lists can be told for the same.
            std::string text = reference_label(session.part, session.rebuild_result().feature_results, *g);
            // In the fillet and chamfer boxes a face stands for its edges, so "Face 5 of Extrude1"
            // becomes "Face 5 of Extrude1 (all edges)". An edge keeps its plain label.
            if (whole_faces && g->kind == TopoKind::Face) text += " (all edges)";
            rows.push_back({std::move(text), box_item_is_stale(session, target, *g)});
        } else {
            // An entry is either a geometry reference or a plane, so the plane pointer cannot be
            // null in this branch.
            const PlaneRef& plane = *item.plane();
            const auto* face = std::get_if<plane_ref::Face>(&plane.as_variant());
            // Only a plane lying on a model face can be flagged as missing, namely when that face
            // does not resolve in the last rebuild. Other planes have no face to lose and are
            // shown as present.
            rows.push_back({plane_ref_description(plane),
                            face && !resolve_selection_item(session.rebuild_result().feature_results, face->value)});
        }
    }
    return rows;
}

}  // namespace cad::ui
