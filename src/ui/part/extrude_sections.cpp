/*
 * Draws the property page section that a boss and a cut share, and edits the record in place while
 * doing so. fields_of wraps either record in an ExtrudeFields of references, and section_in runs
 * through start, first direction, second direction, merging and contours in that order, so later
 * rows already see what earlier ones changed. The rows report through one changed flag. A
 * direction whose end was just given a reference condition, or whose box was just activated, is
 * passed up as pick_box, and section_in turns it into the active selection box.
 */
#include "ui/part/extrude_sections.h"

#include <imgui.h>

#include <fmt/format.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "document/rebuild_planes.h"
#include "geometry/contour.h"
#include "sketch/profile_extract.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/widgets.h"
#include "ui/part/end_conditions.h"
#include "ui/part/feature_rows.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_boxes.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"
#include "ui/view3d/plane_drag.h"

namespace cad::ui {

namespace {

// The members of a boss or a cut that the section edits; `merge_result` only on a boss.
struct ExtrudeFields {
    // These are references into the record, so helpers that take the struct by value still write
    // to the definition. The sketch is const because the section only reads it.
    const SketchId& sketch;
    ExtrudeStart& start;
    ExtrudeEnd& end;
    double& distance;
    bool& reverse;
    bool& direction_2;
    ExtrudeEnd& end_2;
    double& distance_2;
    std::optional<std::vector<ContourFingerprint>>& selected_contours;
    // Null on a cut, which is how section_in knows to leave the merge row out.
    bool* merge_result;
    bool cut;
    std::variant<ExtrudeBoss*, ExtrudeCut*> owner;  // the whole record the members belong to
};

ExtrudeFields fields_of(ExtrudeBoss& d) {
    // The initialisers go by position and must follow the member order of ExtrudeFields; distance
    // and distance_2, or the bool members, could be swapped without a compile error.
    return {d.sketch,      d.start, d.end,        d.distance,          d.reverse,
            d.direction_2, d.end_2, d.distance_2, d.selected_contours, &d.merge_result,
            false,         &d};
}
ExtrudeFields fields_of(ExtrudeCut& d) {
    return {d.sketch, d.start, d.end, d.distance, d.reverse, d.direction_2, d.end_2, d.distance_2, d.selected_contours,
            nullptr,  true,    &d};
}

template <class T>
bool holds(const ExtrudeEnd& end) {
    return std::holds_alternative<T>(end);
}

// A reference counts as empty while its owner is the default FeatureId, whatever its kind or hint
// says.
bool is_empty(const GeometryRef& ref) { return ref.owning_feature == FeatureId{}; }

GeometryRef empty_ref(TopoKind kind) {
    GeometryRef ref;
    // The kind is set even on an empty reference, so it still tells a vertex from a face.
    ref.kind = kind;
    return ref;
}

// A picked vertex of a rebuilt body as a vertex reference: its owner, position and index.
std::optional<GeometryRef> vertex_ref_of(const DocumentSession& session, const SelectionItem& item) {
    if (item.kind != SelectionKind::Vertex) return std::nullopt;
    const FeatureId feature(item.id);
    const auto it = session.rebuild_result().feature_results.find(feature);
    // The result needs both a body and its topology, as the vertex position is read from there.
    if (it == session.rebuild_result().feature_results.end() || !it->second.body || !it->second.topology)
        return std::nullopt;
    const auto& vertices = it->second.topology->vertices;
    // The selected index must exist in the current topology; otherwise the item yields no
    // reference.
    if (item.index >= vertices.size()) return std::nullopt;
    GeometryRef ref = empty_ref(TopoKind::Vertex);
    ref.owning_feature = feature;
    // Position and index are both recorded, the index being the one valid in this rebuild result.
    ref.hint.point = vertices[item.index];
    ref.hint.index_at_creation = item.index;
    return ref;
}

GeometryRef selected_vertex_ref(const DocumentSession& session) {
    // Items that give no vertex are passed over, so a face selected first does not hide a vertex
    // selected after it.
    for (const SelectionItem& item : session.selection)
        if (auto ref = vertex_ref_of(session, item)) return *ref;
    return empty_ref(TopoKind::Vertex);
}

// The first selected face of a rebuilt body, when planar, as a face reference.
GeometryRef selected_face_ref(ConstPartContext context) {
    for (const SelectionItem& item : context.session.selection) {
        if (item.kind != SelectionKind::Face) continue;
        const FeatureId feature(item.id);
        const auto it = context.session.rebuild_result().feature_results.find(feature);
        if (it == context.session.rebuild_result().feature_results.end() || !it->second.body) continue;
        // A face that yields no plane does not end the search; a later selected face can still be
        // taken.
        if (auto ref = selected_face_plane(context.session, feature, item.index)) return *ref;
    }
    return empty_ref(TopoKind::Face);
}

// Up To Surface and Offset From Surface both hold a face, which lets end_condition_for_choice
// carry it from one to the other. A vertex end gives null.
const GeometryRef* face_ref_of(const ExtrudeEnd& end) {
    if (const auto* f = std::get_if<extrude_end::UpToFace>(&end)) return &f->value;
    if (const auto* o = std::get_if<extrude_end::OffsetFromSurface>(&end)) return &o->face;
    return nullptr;
}

bool end_conditions_in(UiContext& ctx, ConstPartContext context, ExtrudeFields f, int direction,
                       std::optional<std::uint8_t>* pick_box) {
    // Direction 0 is the one headed "Direction 1" and direction 1 is the second; the same numbers
    // are used in pick_box.
    ExtrudeEnd& end = direction == 0 ? f.end : f.end_2;
    const int current = end_condition_code(end);
    const std::vector<int> offered = extrude_direction_options(f.cut, direction, current);
    const float width = end_condition_combo_width(ctx, offered);
    const auto picked =
        direction == 0 ? end_condition_help(ctx, "End condition", "extrude_end_condition", width, offered, current)
                       : end_condition_help(ctx, "End condition 2", "extrude_end_condition_2", width, offered, current);
    // Nothing was picked in this frame, so the end stays untouched and no change is reported.
    if (!picked) return false;
    end = end_condition_for_choice(context, end, *picked);
    // Mid Plane spans both sides of the sketch: a second direction has nothing left to do.
    if (direction == 0 && *picked == static_cast<int>(EndChoice::MidPlane)) f.direction_2 = false;
    // Picking Up To Vertex for the second direction sets pick_box to 1, which section_in turns
    // into EndFace2. Blind leaves pick_box as it was.
    if (end_needs_reference(end) && pick_box) *pick_box = static_cast<std::uint8_t>(direction);
    return true;
}

// The end reference box of a direction. The boxes work on a whole definition, so the record is
// lent to one for the frame and taken back when the box changed it. A click that makes the box
// the one taking picks is reported like the pick of an up-to condition.
bool end_reference_box(UiContext& ctx, PartContext context, const ExtrudeFields& f, int direction,
                       std::optional<std::uint8_t>* pick_box) {
    const SelectionBox box = direction == 0 ? SelectionBox::EndFace : SelectionBox::EndFace2;
    const auto target = selection_box_target(context);
    // The variant pointer tells which of the two record types to copy into the definition.
    FeatureDef definition = std::visit([](const auto* d) -> FeatureDef { return *d; }, f.owner);
    // Read before the box is drawn, as drawing it may switch the active box; only such a switch to
    // this box is reported below, not a box that was active already.
    const SelectionBox active_before = part_tab_state(context.session).active_box;
    const bool changed =
        selection_box_section(ctx, context, BoxTarget{&definition, target ? target->edited : std::nullopt}, box);
    if (pick_box && part_tab_state(context.session).active_box == box && active_before != box)
        *pick_box = static_cast<std::uint8_t>(direction);
    if (!changed) return false;
    // Assigns into the existing record, so the references in ExtrudeFields stay valid. The
    // definition must still hold the type it was made from, or std::get throws.
    std::visit([&](auto* d) { *d = std::get<std::remove_pointer_t<decltype(d)>>(std::move(definition)); }, f.owner);
    return true;
}

bool offset_fields_in(UiContext& ctx, PartContext context, ExtrudeFields f, int direction,
                      std::optional<std::uint8_t>* pick_box) {
    if (!end_needs_reference(direction == 0 ? f.end : f.end_2)) return false;
    bool changed = end_reference_box(ctx, context, f, direction, pick_box);
    // Looked up after the reference box, which may have assigned the whole record and with it this
    // end.
    ExtrudeEnd& end = direction == 0 ? f.end : f.end_2;
    auto* offset = std::get_if<extrude_end::OffsetFromSurface>(&end);
    if (!offset) return changed;
    const bool second = direction != 0;
    // The sign stores the direction: an offset of -3 appears as 3 with the reverse box ticked, and
    // unticking it stores 3.
    double magnitude = std::abs(offset->offset);
    bool reversed = offset->offset < 0;
    bool edited =
        pm_length_row(ctx, second ? "Surface offset 2" : "Surface offset", magnitude, context.session.part.units);
    // The checkbox stands left of the || so that it is drawn even when the length was edited in
    // the same frame.
    edited = checkbox(ctx, second ? "Reverse offset 2" : "Reverse offset", reversed).changed || edited;
    if (ImGui::IsItemHovered()) show_hover_text("Stop past the surface instead of short of it.");
    if (edited) {
        const double stored = reversed ? -magnitude : magnitude;
        // An edit that ends at the stored value is not reported as a change.
        if (stored != offset->offset) {
            offset->offset = stored;
            changed = true;
        }
    }
    return changed;
}

// The closed contours of the profile sketch, kept while the sketch stays as it was: extracting
// a profile every frame would cost more than the rest of the page. Comparing the sketch is cheap
// next to extracting it, and catches edits that record no undo step.
struct ContourCache {
    SketchId sketch;
    // A copy of the sketch the contours were taken from; empty means the next call has to extract
    // again.
    std::optional<SketchNode> node;
    // Empty when the sketch is missing, its plane is unresolved or no profile came out of it.
    std::optional<std::vector<ContourFingerprint>> contours;
};

const std::optional<std::vector<ContourFingerprint>>& sketch_contours(UiContext& ctx, ConstPartContext context,
                                                                      const SketchId& sketch) {
    // The cache lives in the UI storage under an ImGui id, and the returned reference points into
    // it. A call for another sketch under the same id replaces the content.
    auto& cache = ctx.storage().get_or_insert<ContourCache>(ImGui::GetID("##extrude_contour_cache"));
    const auto it = context.session.part.sketches.find(sketch);
    if (it == context.session.part.sketches.end()) {
        cache = ContourCache{};
        return cache.contours;
    }
    if (cache.node && cache.sketch == sketch && *cache.node == it->second) return cache.contours;
    // The sketch is recorded before the extraction, so one that yields no profile is not tried
    // again each frame, but only after it changes.
    cache = ContourCache{sketch, it->second, std::nullopt};
    const auto plane = resolve_sketch_plane_spec(rebuild_plane_resolution(context.session), it->second);
    // A plane on a face that is not rebuilt yet may resolve in a later frame: ask again then.
    if (!plane) {
        // Clearing the copy makes the comparison above fail next time, which is what brings about
        // the retry.
        cache.node.reset();
        return cache.contours;
    }
    const auto profile = sketch::sketch_profile(it->second.sketch, *plane);
    if (!profile) return cache.contours;
    cache.contours = profile_fingerprints(*profile);
    return cache.contours;
}

bool matches_any(const ContourFingerprint& contour, const std::vector<ContourFingerprint>& list) {
    for (const ContourFingerprint& entry : list)
        if (fingerprints_match(contour, entry)) return true;
    return false;
}

bool contour_list(UiContext& ctx, ConstPartContext context, ExtrudeFields f) {
    const auto& contours = sketch_contours(ctx, context, f.sketch);
    // With a single contour there is nothing to choose between, so the list is left out.
    if (!contours || contours->size() <= 1) return false;
    spaced_separator();
    label(ctx, "Extrusion contours:");
    // No stored selection stands for all contours, so each box starts ticked in that case.
    std::vector<ContourFingerprint> working = f.selected_contours ? *f.selected_contours : *contours;
    bool toggled = false;
    for (std::size_t i = 0; i < contours->size(); ++i) {
        const ContourFingerprint& c = (*contours)[i];
        // Matched by fingerprint and not by position, so a tick does not depend on the order in
        // which the contours are listed.
        bool checked = matches_any(c, working);
        // Two contours may round to the same text, and the text is the checkbox id; the index
        // keeps them apart.
        ImGui::PushID(static_cast<int>(i));
        // Sketch coordinates in millimetres whatever the display unit: the text identifies a
        // contour, it is not a value to type. Three decimals, never an exponent ("1.23e+03").
        const std::string text =
            fmt::format("centroid ({:.3f}, {:.3f}), area {:.3f} mm²", c.centroid[0], c.centroid[1], c.area);
        // The text is too long for the narrow left panel: the box is named by it and the text
        // beside the box wraps at the panel's edge, a click on it toggling the box as usual.
        const Response box = checkbox(ctx, "##" + text, checked);
        bool changed = box.changed;
        if (AccessNode* n = ctx.access().active() ? ctx.access().find(box.id) : nullptr) n->label = text;
        ImGui::SameLine(0, ImGui::GetStyle().ItemInnerSpacing.x);
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopTextWrapPos();
        // Refers to the text drawn last, not to the checkbox, so one click toggles only once.
        if (ImGui::IsItemClicked()) {
            checked = !checked;
            changed = true;
        }
        if (changed) {
            toggled = true;
            if (checked) {
                // Guards against a second entry for a contour that is already matched.
                if (!matches_any(c, working)) working.push_back(c);
            } else {
                std::erase_if(working, [&](const ContourFingerprint& e) { return fingerprints_match(c, e); });
            }
        }
        ImGui::PopID();
    }
    if (!toggled) return false;
    // Back to "no selection" once everything is ticked again. With three contours, unticking one
    // stores a list of two; ticking it again gives three matching entries and the list is reset.
    // Unticking all of them stores an empty list, which is not the same as none.
    bool all = working.size() == contours->size();
    for (std::size_t i = 0; all && i < contours->size(); ++i) all = matches_any((*contours)[i], working);
    if (all) f.selected_contours.reset();
    else f.selected_contours = std::move(working);
    return true;
}

// Empty for Blind and Mid Plane, the ends that do use the distance. The views point at string
// literals, so they stay valid after the return.
std::string_view distance_hint(const ExtrudeEnd& end) {
    if (holds<extrude_end::ThroughAllOneWay>(end) || holds<extrude_end::ThroughAll>(end))
        return "Distance is unused for the Through All end conditions.";
    if (holds<extrude_end::UpToNext>(end)) return "Distance is controlled by the selected end condition.";
    if (holds<extrude_end::UpToFace>(end) || holds<extrude_end::OffsetFromSurface>(end))
        return "Distance is set by the selected face.";
    if (holds<extrude_end::UpToVertex>(end)) return "Distance is set by the selected vertex.";
    return {};
}

bool uses_distance(const ExtrudeEnd& end) {
    return holds<extrude_end::Blind>(end) || holds<extrude_end::MidPlane>(end);
}

ExtrudeSectionResult section_in(UiContext& ctx, PartContext context, ExtrudeFields f) {
    ExtrudeSectionResult result;
    // An alias, so that rows taking a bool& and rows returning a bool feed the same flag.
    bool& changed = result.changed;
    const UnitSystem units = context.session.part.units;
    label(ctx, f.cut ? "Extrude Cut" : "Extrude Boss");
    // Here and below the drawing call comes first in the ||: the other way round, an earlier
    // change would keep the row from being drawn in that frame.
    changed = extrude_start_section(ctx, f.start) || changed;
    // Checked after the start row, so the offset field appears in the frame in which an offset
    // start is chosen.
    if (auto* offset = std::get_if<extrude_start::Offset>(&f.start))
        changed = pm_length_row(ctx, "Start offset", offset->value, units) || changed;

    label(ctx, "Direction 1", kHeadingStyle);
    changed = end_conditions_in(ctx, context, f, 0, &result.pick_box) || changed;
    changed = offset_fields_in(ctx, context, f, 0, &result.pick_box) || changed;
    // Reads f.end after the combo, so the row and its hint match a condition picked a moment ago.
    extrude_distance_row(ctx, uses_distance(f.end), &f.distance, changed, units);
    if (const auto hint = distance_hint(f.end); !hint.empty()) weak_label(ctx, hint);

    // Both flags describe the first direction's end after this frame's edits, and they also steer
    // the second direction's switch and hints.
    const bool mid_plane = holds<extrude_end::MidPlane>(f.end);
    const bool both = holds<extrude_end::ThroughAll>(f.end);
    reverse_direction_check(ctx, !mid_plane && !both, &f.reverse, changed);
    if (both) weak_label(ctx, "Reverse direction is unused for the Through All - Both end condition.");
    if (mid_plane) weak_label(ctx, "Reverse direction is unavailable for this end condition.");

    spaced_separator(6.0f);
    // Under Mid Plane the switch can still be cleared, never set.
    direction_two_check(ctx, !mid_plane || f.direction_2, &f.direction_2, changed);
    if (mid_plane) weak_label(ctx, "Direction 2 is unavailable for the Mid Plane end condition.");
    // The switch above may have just changed this, so the rows come and go in the same frame.
    // Since the second direction is handled later, its pick_box value replaces one from the first.
    if (f.direction_2) {
        changed = end_conditions_in(ctx, context, f, 1, &result.pick_box) || changed;
        changed = offset_fields_in(ctx, context, f, 1, &result.pick_box) || changed;
        const bool distance_2 = uses_distance(f.end_2);
        extrude_distance_two_row(ctx, distance_2, &f.distance_2, changed, units);
        if (!distance_2) weak_label(ctx, "Distance 2 is controlled by the end condition.");
    } else if (end_needs_reference(f.end_2) && end_reference_empty(f.end_2)) {
        // A hidden second direction must not keep the page waiting for a reference nobody sees.
        f.end_2 = extrude_end::Blind{};
        changed = true;
    }

    if (f.merge_result) {
        spaced_separator();
        changed = checkbox(ctx, "Merge into existing body", *f.merge_result).changed || changed;
        if (ImGui::IsItemHovered())
            show_hover_text("Unchecked: always start a brand new body here, even if one already exists.");
    }
    // The contour list may reset or replace the stored selection, and reports a change only when a
    // box was toggled.
    changed = contour_list(ctx, context, f) || changed;
    result.edit_sketch = button(ctx, "Edit Sketch").clicked;
    // An up-to condition just chosen makes its end reference the box that takes the next picks.
    if (result.pick_box)
        part_tab_state(context.session).active_box =
            *result.pick_box == 0 ? SelectionBox::EndFace : SelectionBox::EndFace2;
    return result;
}

}  // namespace

// Decides whether offset_fields_in draws a reference box and whether a pick moves the active box.
bool end_needs_reference(const ExtrudeEnd& end) {
    return holds<extrude_end::UpToVertex>(end) || holds<extrude_end::UpToFace>(end) ||
           holds<extrude_end::OffsetFromSurface>(end);
}

bool end_reference_empty(const ExtrudeEnd& end) {
    if (const auto* v = std::get_if<extrude_end::UpToVertex>(&end)) return is_empty(v->value);
    if (const GeometryRef* face = face_ref_of(end)) return is_empty(*face);
    // An end without a reference is not "empty"; combine this with end_needs_reference to tell it
    // from one that is filled.
    return false;
}

// Builds the new end from the chosen code, taking over a fitting reference from the current end
// and otherwise trying the selection. If that has nothing suitable either, the reference stays
// empty for a later pick.
ExtrudeEnd end_condition_for_choice(ConstPartContext context, const ExtrudeEnd& current, int code) {
    switch (static_cast<EndChoice>(code)) {
        case EndChoice::Blind: return extrude_end::Blind{};
        case EndChoice::ThroughAll: return extrude_end::ThroughAllOneWay{};
        case EndChoice::ThroughAllBoth: return extrude_end::ThroughAll{};
        case EndChoice::UpToNext: return extrude_end::UpToNext{};
        case EndChoice::MidPlane: return extrude_end::MidPlane{};
        case EndChoice::UpToVertex:
            // Choosing the condition that is already set keeps its vertex, even when another one
            // is selected by now.
            if (holds<extrude_end::UpToVertex>(current)) return current;
            return extrude_end::UpToVertex{selected_vertex_ref(context.session)};
        case EndChoice::UpToSurface:
            // Going from Offset From Surface to Up To Surface keeps the face and drops the offset.
            if (const GeometryRef* face = face_ref_of(current)) return extrude_end::UpToFace{*face};
            return extrude_end::UpToFace{selected_face_ref(context)};
        case EndChoice::OffsetFromSurface: {
            const GeometryRef* face = face_ref_of(current);
            // The face is carried over when there is one, while the offset starts at 5.0.
            return extrude_end::OffsetFromSurface{face ? *face : selected_face_ref(context), 5.0};
        }
    }
    // Reached for a code that matches no case; the end then stays as it is.
    return current;
}

// The two overloads differ only in the fields_of they select, which supplies the cut flag and the
// merge pointer.
ExtrudeSectionResult extrude_page_section(UiContext& ctx, PartContext context, ExtrudeBoss& def) {
    return section_in(ctx, context, fields_of(def));
}
ExtrudeSectionResult extrude_page_section(UiContext& ctx, PartContext context, ExtrudeCut& def) {
    return section_in(ctx, context, fields_of(def));
}

}  // namespace cad::ui
