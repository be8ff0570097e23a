/*
 * Draws shared input rows for feature pages and edits the caller's values in place. A typical row
 * prints its label, then hands over to length_field or plain_number_field, which draws the kit
 * field inside a disabled scope and afterwards names its accessibility node. The bool that comes
 * back tells the page whether the value was altered, so callers have to collect it. The face list
 * and the add button both take the viewport selection through pm_pick_validation, and a refusal
 * there becomes the hover text of a disabled button. The hem section is composed from the same
 * length and angle rows.
 */
#include "ui/part/feature_rows.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "document/bodies.h"
#include "document/part_edits.h"
#include "document/undo.h"
#include "features/eval_utils.h"
#include "features/reference_eval.h"
#include "geometry/reference_resolve.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/choice_lists.h"
#include "ui/kit/context.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/length_entry.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/widgets.h"
#include "ui/part/feature_ref_lists.h"
#include "ui/part/option_lists.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

// Names the field drawn last by the row's label, so that assistive tools and the test mode find
// one control under the text the user reads before it.
void name_last_node(UiContext& ctx, WidgetId id, std::string_view name, bool enabled) {
    // The tree is searched only while accessibility is active. An inactive tree or an unknown id
    // both give a null node, and the naming is then skipped.
    if (AccessNode* n = ctx.access().active() ? ctx.access().find(id) : nullptr) {
        n->label = std::string(name);
        n->disabled = !enabled;
    }
}

// The disabled scope is opened on enabled rows too, with false, so that EndDisabled always has its
// partner. The text is passed as a begin and end pointer because a string_view need not end in a
// null. The closing SameLine leaves the cursor beside the label, so the next item drawn becomes
// the row's field.
void row_label(std::string_view text, bool enabled) {
    ImGui::BeginDisabled(!enabled);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::EndDisabled();
    ImGui::SameLine();
}

// A length field after its label. A disabled row takes no pointer input and drops set-value
// requests from the test mode, so the value stays as it is.
bool length_field(UiContext& ctx, std::string_view label, std::string_view name, double& value_mm,
                  const UnitFieldOptions& options, bool enabled) {
    // ImGui hides everything from "##" on, so the field shows no second label but still gets an id
    // from the label text. Two rows with the same label in one id scope would therefore share an
    // id; callers that repeat a label need a PushID around it. GetID must run in the same scope as
    // the field for the dropped request to be this field's.
    const std::string id = fmt::format("##{}", label);
    if (!enabled) (void)ctx.access().take_set_value_text(ImGui::GetID(id.c_str()));
    ImGui::BeginDisabled(!enabled);
    const Response r = unit_field(ctx, id, value_mm, options);
    ImGui::EndDisabled();
    name_last_node(ctx, r.id, name, enabled);
    return enabled && r.changed;
}

// The label serves both as the visible text and as the accessible name. The vector row calls
// length_field directly instead, because its visible text is only an axis letter while its name is
// longer.
bool length_row_in(UiContext& ctx, std::string_view label, double& value_mm, const UnitFieldOptions& options,
                   bool enabled) {
    row_label(label, enabled);
    return length_field(ctx, label, label, value_mm, options, enabled);
}

// A typed plain number after its label (or alone, named `name`); disabled as a length field is.
bool plain_number_field(UiContext& ctx, std::string_view id, std::string_view name, double& value,
                        const NumberFieldOptions& options, bool enabled) {
    // Here the caller supplies the id complete with its "##", whereas length_field adds that
    // prefix itself. Passing a bare id would make it visible beside the field.
    const std::string sid(id);
    if (!enabled) (void)ctx.access().take_set_value_text(ImGui::GetID(sid.c_str()));
    ImGui::BeginDisabled(!enabled);
    const Response r = number_field(ctx, sid, value, options);
    ImGui::EndDisabled();
    name_last_node(ctx, r.id, name, enabled);
    return enabled && r.changed;
}

// Must directly follow the item it explains, since IsItemHovered asks about the last item drawn.
// Without AllowWhenDisabled a disabled button would count as not hovered, and the reason for its
// refusal would never appear.
void hover_text_when_disabled(std::string_view text) {
    if (!text.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) show_hover_text(text);
}

// Scales 8-bit channels to the 0 to 1 floats ImGui expects. An alpha of 0 is read as fully opaque,
// so a colour stored without alpha still shows; 128 gives about 0.5 and 255 gives 1.
ImVec4 error_colour(UiContext& ctx) {
    const Color32 c = ctx.style().visuals.error_fg_color;
    return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a == 0 ? 1.0f : c.a / 255.0f);
}

// Whether a feature between the reference's owner and the edited feature removed the referenced
// face: the edited feature receives the body as those features left it.
bool reference_removed_before(const DocumentSession& session, const GeometryRef& ref, const FeatureId& editing) {
    // Only GeometryRemoved counts here. Other outcomes of the trace, including a reference that
    // cannot be found for another reason, give false and are left to the resolve checks in
    // face_reference_list.
    return trace_geometry_ref(session.part, session.rebuild_result().feature_results, editing, ref).kind ==
           TracedReference::Kind::GeometryRemoved;
}

// The label is a view, so its text must outlive the selectable_row call; the hem section passes
// string literals.
struct SelectableRowItem {
    std::string_view label;
    bool selected;
};

// A wrapped row of selectable buttons; the index clicked.
std::optional<std::size_t> selectable_row(UiContext& ctx, std::span<const SelectableRowItem> items) {
    std::optional<std::size_t> clicked;
    // The window position is added because item rectangles are in screen coordinates, while the
    // content region maximum is relative to the window.
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            // Predicts where this button would end if it stayed on the line. With the previous
            // item ending at 200, a spacing of 8, text 60 wide and a padding of 4 on both sides,
            // next is 276: it stays when right is 300 and wraps when right is 270. The first item
            // skips this, as there is no earlier item of the row to measure from.
            const float next = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x +
                               ImGui::CalcTextSize(std::string(items[i].label).c_str()).x +
                               2 * ImGui::GetStyle().FramePadding.x;
            if (next < right) ImGui::SameLine();
        }
        const std::string text(items[i].label);
        const Pos2 size{ImGui::CalcTextSize(text.c_str()).x, 0};
        if (selectable(ctx, items[i].label, items[i].selected, true, size).clicked) clicked = i;
    }
    return clicked;
}

}  // namespace

UnitFieldOptions value_field_row(UnitSystem units, double min_mm, double max_mm) {
    // A typed length outside the row's range is refused where it was typed, never clamped into
    // a length the user did not ask for.
    return UnitFieldOptions{
        .units = units, .decimals = 4, .min_mm = min_mm, .max_mm = max_mm, .outside = OutOfRange::Refuse};
}

// Zero is a legal value in this row, which is why the hem's gap uses it while the hem's length
// uses the positive row.
bool pm_length_row(UiContext& ctx, std::string_view label, double& value_mm, UnitSystem units, bool enabled) {
    return length_row_in(ctx, label, value_mm, value_field_row(units, 0.0, kMaxLengthMm), enabled);
}

bool pm_positive_length_row(UiContext& ctx, std::string_view label, double& value_mm, UnitSystem units, bool enabled) {
    bool changed = false;
    // A stored value outside the range cannot be built; the row puts it back in range at once.
    if (enabled && !(value_mm >= kMinPositiveLengthMm && value_mm <= kMaxLengthMm)) {
        // The negated range test also lets NaN in here, because comparisons with NaN are false.
        // std::clamp would return a NaN unchanged, so NaN goes to the lower limit separately. A
        // stored 0.02 becomes 0.1 and 2,000,000 becomes 1,000,000. A disabled row skips this and
        // shows the stored value as it is.
        value_mm =
            std::isnan(value_mm) ? kMinPositiveLengthMm : std::clamp(value_mm, kMinPositiveLengthMm, kMaxLengthMm);
        changed = true;
    }
    // The row stands on the left of the || so that it is drawn even when the correction has
    // already set changed; swapped, the short circuit would hide it for that frame.
    return length_row_in(ctx, label, value_mm, value_field_row(units, kMinPositiveLengthMm, kMaxLengthMm), enabled) ||
           changed;
}

bool pm_signed_length_row(UiContext& ctx, std::string_view label, double& value_mm, UnitSystem units, bool enabled) {
    return length_row_in(ctx, label, value_mm, value_field_row(units, -kMaxLengthMm, kMaxLengthMm), enabled);
}

bool pm_angle_row(UiContext& ctx, std::string_view label, double& value_deg, double lo, double hi, bool enabled) {
    row_label(label, enabled);
    const std::string id = fmt::format("##{}", label);
    if (!enabled) (void)ctx.access().take_set_value_text(ImGui::GetID(id.c_str()));
    ImGui::BeginDisabled(!enabled);
    // The degree field limits its value to its range; it says what it made of a typed value
    // beyond it.
    const Response r = number_field(ctx, id, value_deg,
                                    NumberFieldOptions{.quantity = TypedQuantity::Angle,
                                                       .lo = lo,
                                                       .hi = hi,
                                                       .outside = OutOfRange::Clamp,
                                                       .name = label,
                                                       .drag_speed = 1.0f});
    ImGui::EndDisabled();
    name_last_node(ctx, r.id, label, enabled);
    return enabled && r.changed;
}

bool pm_number_row(UiContext& ctx, std::string_view label, double& value, double lo, double hi, float drag_speed,
                   bool enabled) {
    row_label(label, enabled);
    // The id carries the "##" prefix while the name stays the plain label, so the label is not
    // drawn twice but can still be found.
    return plain_number_field(ctx, fmt::format("##{}", label), label, value,
                              NumberFieldOptions{.quantity = TypedQuantity::Ratio,
                                                 .lo = lo,
                                                 .hi = hi,
                                                 .outside = OutOfRange::Clamp,
                                                 .name = label,
                                                 .drag_speed = drag_speed},
                              enabled);
}

bool pm_vector_row(UiContext& ctx, std::string_view label, Vec3& value, std::optional<UnitSystem> units, bool enabled,
                   bool label_shown) {
    static constexpr std::array<std::string_view, 3> kAxes{"X", "Y", "Z"};
    // Infinite limits switch off both refusing and clamping, so negative and very large components
    // pass through the same field code.
    constexpr double inf = std::numeric_limits<double>::infinity();
    if (label_shown) row_label(label, enabled);
    bool changed = false;
    // What the fields leave: the three axis letters, the spacing after each and before the two
    // later ones. Beside a label too wide for that, the fields take the next line whole instead
    // of running past the panel's edge.
    constexpr float kMinWidth = 40.0f;
    // With a spacing of 8 and axis letters 12 wide, reserved is 40 + 36 = 76. A free width of 300
    // then leaves 224, enough for three fields of 40, and each gets about 75. A free width of 150
    // leaves 74, which is below 120, so the fields move to the next line.
    float reserved = 5 * ImGui::GetStyle().ItemSpacing.x;
    for (std::string_view axis : kAxes) reserved += ImGui::CalcTextSize(fmt::format("{} ", axis).c_str()).x;
    if (ImGui::GetContentRegionAvail().x - reserved < 3 * kMinWidth) ImGui::NewLine();
    // The free width is measured again because NewLine may have moved the cursor back to the left
    // edge. The lower bound keeps the fields usable in a panel too narrow even for a whole line.
    const float width = std::max(kMinWidth, (ImGui::GetContentRegionAvail().x - reserved) / 3.0f);
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0) ImGui::SameLine();
        row_label(fmt::format("{} ", kAxes[i]), enabled);
        // The label is part of the id even when it is not shown, giving names such as "Translation
        // X". This keeps several vector rows on one page apart, although their visible letters are
        // the same.
        const std::string id = fmt::format("{} {}", label, kAxes[i]);
        ImGui::SetNextItemWidth(width);
        if (units) {
            UnitFieldOptions o = value_field_row(*units, -inf, inf);
            o.width = width;
            // The field call comes first in the ||, so the Y and Z fields are still drawn in the
            // frame in which X changes.
            changed = length_field(ctx, id, id, value[i], o, enabled) || changed;
        } else {
            const NumberFieldOptions o{.quantity = TypedQuantity::Ratio,
                                       .lo = -inf,
                                       .hi = inf,
                                       .width = width,
                                       .name = id,
                                       .drag_speed = 1.0f};
            changed = plain_number_field(ctx, fmt::format("##{}", id), id, value[i], o, enabled) || changed;
        }
    }
    return changed;
}

// Edits the value as well as explaining it: the combo's list writes the choice into value, and the
// hover text appears only while the combo is closed.
bool length_reference_help(UiContext& ctx, FlangeLengthReference& value, std::string_view id) {
    struct Entry {
        FlangeLengthReference value;
        std::string_view label;
    };
    static constexpr std::array<Entry, 4> kEntries{{
        {FlangeLengthReference::OuterVirtualSharp, "Outer Virtual Sharp"},
        {FlangeLengthReference::InnerVirtualSharp, "Inner Virtual Sharp"},
        {FlangeLengthReference::TangentBend, "Tangent Bend"},
        {FlangeLengthReference::StraightWall, "Straight wall (legacy)"},
    }};
    // The table supplies only the text of the closed combo; the choices themselves come from
    // flange_length_reference_list. A value with no entry here would leave the preview empty.
    std::string_view preview;
    for (const Entry& e : kEntries)
        if (e.value == value) preview = e.label;
    bool changed = false;
    if (labelled_combo_begin(ctx, "Length from", id, preview)) {
        changed = flange_length_reference_list(ctx, value);
        combo_end();
    } else if (ImGui::IsItemHovered()) {
        show_hover_text(
            "Where Length is measured from, along the flange to its tip: the outer or inner virtual sharp (where the "
            "faces would meet without the bend), or the outside tangent of a bend of 90 degrees or more.");
    }
    return changed;
}

// Rows are drawn from the unmodified list, and at most one edit is applied after the loop. An
// empty editing means the feature is still being created, which selects a different check of
// whether a reference is usable.
FaceListResult face_reference_list(UiContext& ctx, const DocumentSession& session,
                                   const std::optional<FeatureId>& editing, std::string_view list_label,
                                   std::vector<GeometryRef>& list, TopoKind kind) {
    FaceListResult result;
    // Clicks are only noted during the loop. Erasing at once would shift the later indices and
    // leave ref pointing at the wrong element.
    std::optional<std::size_t> remove;
    std::optional<std::pair<std::size_t, GeometryRef>> replace;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const GeometryRef& ref = list[i];
        // Stays empty unless the owning feature has a result with both a body and a topology, so a
        // failed or absent owner shows as missing. The lookup uses the owner's own topology, so a
        // reference can resolve here and still be gone from the body that the edited feature
        // receives.
        std::optional<std::uint32_t> resolved;
        if (auto it = session.rebuild_result().feature_results.find(ref.owning_feature);
            it != session.rebuild_result().feature_results.end() && it->second.body && it->second.topology)
            resolved = resolve_geometry_ref(ref, *it->second.topology);
        // A new feature comes after the whole active history, so its references must still be
        // on the model as the last rebuild left it.
        const bool on_model =
            editing || reference_resolves(session.part, session.rebuild_result().feature_results, ref);
        // Applies only to an existing feature, while on_model does its checking only for a new
        // one, so one of the two tests is in force for a given call.
        const bool stale = editing && reference_removed_before(session, ref, *editing);
        // Without an id per entry, the "Reselect" and "X" buttons of different rows would share
        // their ids and ImGui could not tell them apart.
        ImGui::PushID(static_cast<int>(i));
        std::string text;
        // The row's number comes first: "2 Face — MISSING" names the second reference of the list.
        if (stale) text = fmt::format("{} {} — Missing, reselect", i + 1, list_label);
        else if (!resolved || !on_model) text = fmt::format("{} {} — MISSING", i + 1, list_label);
        else text = fmt::format("{} {} — resolves @ {}", i + 1, list_label, *resolved);
        // Covers exactly the cases that got a missing text above. The same flag guards both the
        // push and the pop of the colour, which have to stay balanced.
        const bool warn = stale || !resolved || !on_model;
        if (warn) ImGui::PushStyleColor(ImGuiCol_Text, error_colour(ctx));
        ImGui::AlignTextToFramePadding();
        label(ctx, text);
        if (warn) ImGui::PopStyleColor();
        if (warn) {
            // The pick replaces this entry, so the entry itself is no duplicate of it.
            std::vector<GeometryRef> others = list;
            others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
            const auto pick = pm_pick_validation(session, others, kind, editing);
            ImGui::SameLine();
            // Testing pick again keeps the dereference valid whatever the button reports.
            if (button(ctx, "Reselect", pick.has_value()).clicked && pick) replace.emplace(i, *pick);
            hover_text_when_disabled(
                pick ? std::string_view("Replace this reference with the viewport-selected element.")
                     : std::string_view(pick.error()));
        }
        ImGui::SameLine();
        // The single remaining entry cannot be removed, so a list that comes in non-empty also
        // leaves non-empty. To swap that entry the user has to replace it or append another first.
        const bool last_one = list.size() == 1;
        if (button(ctx, "X", !last_one).clicked && !last_one) remove = i;
        if (last_one) hover_text_when_disabled("At least one reference must remain.");
        ImGui::PopID();
    }
    // Removal takes precedence, and a replacement noted in the same frame is dropped, because its
    // index might no longer fit after the erase. The removed index refers to the list as it was
    // before the erase; a replacement leaves it unset, since positions do not move.
    if (remove) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(*remove));
        result.changed = true;
        result.removed = remove;
    } else if (replace) {
        list[replace->first] = replace->second;
        result.changed = true;
    }
    return result;
}

bool add_selected_face_button(UiContext& ctx, const DocumentSession& session, const std::optional<FeatureId>& editing,
                              std::vector<GeometryRef>& list, std::string_view text) {
    // Checked in every frame against the whole list, because the result decides whether the button
    // is enabled as well as what gets appended.
    const auto pick = pm_pick_validation(session, list, TopoKind::Face, editing);
    const bool clicked = button(ctx, text, pick.has_value()).clicked;
    hover_text_when_disabled(pick ? std::string_view("Append the viewport-selected face on this body to the feature.")
                                  : std::string_view(pick.error()));
    if (!clicked || !pick) return false;
    list.push_back(*pick);
    return true;
}

void datum_visible_toggle(UiContext& ctx, DocumentSession& session, const FeatureId& datum) {
    // The check box works on a local copy. The document changes only through
    // undo_set_datum_visible, which is how the step gets into the history, and as nothing is
    // returned the page's own changed flag does not cover it.
    bool visible = is_datum_visible(session.part, datum);
    if (checkbox(ctx, "Visible", visible).changed)
        undo_set_datum_visible(session.part_history(), session.part, datum, visible);
}

bool hem_type_and_size(UiContext& ctx, double& length_mm, double& gap_mm, HemType& type, HemPosition& position,
                       UnitSystem units) {
    bool changed = false;
    label(ctx, "Type and Size", kHeadingStyle);
    // The button order, these comparisons and the switch below all rely on the variant listing
    // Closed, Open, TearDrop and Rolled in that order. Reordering the alternatives would highlight
    // the wrong button.
    const std::size_t current = type.index();
    const std::array<SelectableRowItem, 4> types{
        {{"Closed", current == 0}, {"Open", current == 1}, {"Tear Drop", current == 2}, {"Rolled", current == 3}}};
    // Clicking the type already in use does nothing, so its angle and radius are kept. Going from
    // a tear drop at 250 degrees to Rolled gives 270 degrees and a radius of 1.
    if (auto clicked = selectable_row(ctx, types); clicked && *clicked != current) {
        // A new type starts from its own defaults; the angle of the old one is not carried over.
        switch (*clicked) {
            case 0: type = hem_type::Closed{}; break;
            case 1: type = hem_type::Open{}; break;
            case 2: type = hem_type::TearDrop{200.0, 1.0}; break;
            default: type = hem_type::Rolled{270.0, 1.0}; break;
        }
        changed = true;
    }
    // Tests the type after a possible switch, so the new type's rows appear in the same frame.
    // Length and gap live outside the variant and survive a change of type; angle and radius live
    // inside it and do not.
    if (std::holds_alternative<hem_type::Closed>(type)) {
        changed = pm_positive_length_row(ctx, "Length", length_mm, units) || changed;
    } else if (std::holds_alternative<hem_type::Open>(type)) {
        changed = pm_positive_length_row(ctx, "Length", length_mm, units) || changed;
        changed = pm_length_row(ctx, "Gap distance", gap_mm, units) || changed;
    } else if (auto* tear = std::get_if<hem_type::TearDrop>(&type)) {
        changed = pm_angle_row(ctx, "Angle", tear->angle_deg, 180.1, 270.0) || changed;
        changed = pm_positive_length_row(ctx, "Radius", tear->radius_mm, units) || changed;
    } else if (auto* rolled = std::get_if<hem_type::Rolled>(&type)) {
        changed = pm_angle_row(ctx, "Angle", rolled->angle_deg, 0.1, 359.0) || changed;
        changed = pm_positive_length_row(ctx, "Radius", rolled->radius_mm, units) || changed;
    }
    label(ctx, "Position", kHeadingStyle);
    const std::array<SelectableRowItem, 2> positions{{{"Material inside", position == HemPosition::MaterialInside},
                                                      {"Bend outside", position == HemPosition::BendOutside}}};
    if (auto clicked = selectable_row(ctx, positions)) {
        // The index follows the order of the positions array, and picking the position already in
        // use is not reported as a change.
        const HemPosition picked = *clicked == 0 ? HemPosition::MaterialInside : HemPosition::BendOutside;
        if (picked != position) {
            position = picked;
            changed = true;
        }
    }
    return changed;
}

}  // namespace cad::ui
