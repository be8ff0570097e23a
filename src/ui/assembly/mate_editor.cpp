/*
 * Draws the form that adds or edits an assembly mate and holds the logic behind it. Each frame
 * mate_editor copies the draft from the tab state, lets the widgets edit the copy, and stores it
 * again before a click on Apply is carried out. A new kind goes through choose_mate_kind, which
 * keeps the picks that still fit and words a prompt for the rest. Which entity rows a side has
 * comes from mate_side_rows, so the drawn rows, the refitting of picks and the prompt agree.
 * Requirements, limits, unavailable picks and refusals are worked out anew from the draft and
 * decide together whether Apply is enabled.
 */
#include "ui/assembly/mate_editor.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "assembly/mate_rules.h"
#include "ui/assembly/assembly_fields.h"
#include "ui/assembly/core/assembly_panel_sections.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_combo.h"
#include "ui/assembly/mate_commands.h"
#include "ui/assembly/mate_texts.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"
#include "ui/state/selection_item.h"

namespace cad::ui {

namespace {

using namespace mate_kind;
using E = MateEntityKind;

// The status colours of the form (the sketch status palette is the same one).
enum : std::uint8_t { kGreen = 1, kAmber = 2, kRed = 3 };

// The outer bound, either way, of the form's lengths, angles and ratios.
constexpr double kFieldLimit = 1'000'000.0;
// The lower end for values that must stay above zero, such as a pitch or a radius: a range
// includes its ends, so 0 itself cannot serve as one.
constexpr double kSmallest = 0.000001;

// Returns a pointer to member, so that one loop over rows can bind each row to its own optional
// with d.*slot_member(slot). A number that is none of the four side slots gives the mirror plane,
// so callers must pass a real slot.
std::optional<EntityRef> MateEditorState::*slot_member(int slot) {
    switch (slot) {
        case kSlotA: return &MateEditorState::entity_a;
        case kSlotB: return &MateEditorState::entity_b;
        case kSlotA2: return &MateEditorState::entity_a2;
        case kSlotB2: return &MateEditorState::entity_b2;
        default: return &MateEditorState::mirror_plane;
    }
}

// The colour is looked up on each call, so a switch between dark and light mode shows at once. The
// push and the pop must stay paired, since ImGui's style stack outlives this function.
void tinted_label(UiContext& ctx, std::string_view text, std::uint8_t colour) {
    ImGui::PushStyleColor(ImGuiCol_Text,
                          ImGui::ColorConvertU32ToFloat4(to_imgui_color(sketch_status_color(colour, ctx.dark_mode()))));
    wrapped_label(ctx, text);
    ImGui::PopStyleColor();
}

// The form's fields: a length in millimetres, an angle in degrees, a plain number; each named by
// its caption. The ranges are the form's own; a value beyond one is brought to its end with a
// note beside the field.
AssemblyField length_within(double lo, double hi, float speed) {
    return {.quantity = TypedQuantity::Length, .lo = lo, .hi = hi, .drag_speed = speed};
}
AssemblyField angle_within(double lo, double hi) {
    return {.quantity = TypedQuantity::Angle, .lo = lo, .hi = hi, .drag_speed = 1.0f};
}
AssemblyField number_within(double lo, double hi, float speed) {
    return {.quantity = TypedQuantity::Number, .lo = lo, .hi = hi, .drag_speed = speed};
}

// Given to the ratio field as its refusal test: a text refuses the value, nullopt lets it through.
// So 0.5 passes, while 0 and -2 are refused; NaN is refused too, because NaN > 0 is false.
std::optional<std::string> gear_ratio_refusal(double ratio) {
    if (ratio > 0) return std::nullopt;
    return std::string("Gear mate ratio must be a positive number");
}

// A label and three fields for x, y and z, named "{caption} x" and so on.
void vector_row(UiContext& ctx, std::string_view caption, Vec3& v, TypedQuantity quantity) {
    // ImGui reads up to a terminating null, which a string_view need not have, hence the copy.
    const std::string text(caption);
    ImGui::PushID(text.c_str());
    ImGui::TextUnformatted(text.c_str());
    // The three fields share what is left after the two gaps between them: 316 wide with a spacing
    // of 8 gives (316 - 16) / 3 = 100 each. A panel 150 wide would give under 45, so the floor of
    // 60 holds and fields that no longer fit move to the next line.
    const float width = std::max(60.0f, (ImGui::GetContentRegionAvail().x - 2 * ImGui::GetStyle().ItemSpacing.x) / 3);
    static constexpr const char* axes[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        AssemblyField field{.quantity = quantity, .lo = -kFieldLimit, .hi = kFieldLimit, .drag_speed = 0.1f};
        field.width = width;
        assembly_field_named(ctx, fmt::format("{} {}", caption, axes[i]), v[i], field);
        if (i < 2) same_line_if_fits(width);
    }
    ImGui::PopID();
}

void checkbox_with_hover(UiContext& ctx, std::string_view caption, bool& value, std::string_view hover) {
    const Response r = checkbox(ctx, caption, value);
    widget_hover_text(ctx, r, std::string(hover));
}

// The draft's entity slots that the view's picks stand behind.
void clear_side_a(MateEditorState& d) {
    // Leaves component_a alone, since it is called just after that component changed. The pick
    // record has to go with the entities: refitted_entity prefers what the record offers, so a
    // stale one could bring back an entity of the former component at the next change of kind.
    d.entity_a.reset();
    d.entity_a2.reset();
    d.pick_a.reset();
    d.label_a.reset();
}
void clear_side_b(MateEditorState& d) {
    d.entity_b.reset();
    d.entity_b2.reset();
    d.pick_b.reset();
    d.label_b.reset();
}
// The captured values belong to one pair of components under one kind. They are dropped when
// either component or the kind changes, as a phase taken from other parts would no longer fit.
void clear_captured(MateEditorState& d) {
    d.captured_gear.reset();
    d.captured_rack_pinion.reset();
    d.captured_screw.reset();
    d.captured_hinge.reset();
}

// One alignment value with the wording a kind gives it. The two tables below hold the same three
// values; only label and hover differ, so an alignment set under one kind stays meaningful when
// the other table is shown.
struct AlignmentChoice {
    MateAlignment alignment;
    std::string_view label;
    std::string_view hover;
};
constexpr std::array<AlignmentChoice, 3> kFaceAlignments{{
    {MateAlignment::Closest, "Closest", "Let the solver keep whichever sense the parts are already nearest to"},
    {MateAlignment::Aligned, "Aligned", "Both face normals point the same way (flush)"},
    {MateAlignment::AntiAligned, "Anti-aligned", "Face normals oppose (face-to-face contact)"},
}};
// With radii 10 and 4, Outside puts the centers 14 apart and Inside 6 apart.
constexpr std::array<AlignmentChoice, 3> kTangentAlignments{{
    {MateAlignment::Closest, "Closest", "Let the solver keep whichever side the parts are already tangent on"},
    {MateAlignment::Aligned, "Outside",
     "Outside: two cylinders touch side by side, externally tangent with their centers rA + rB apart; a cylinder "
     "on a plane rests on the side the plane's normal points to"},
    {MateAlignment::AntiAligned, "Inside",
     "Inside: the smaller cylinder sits in the larger one's bore, internally tangent with their centers |rA - rB| "
     "apart; a cylinder on a plane sits behind it, on the -normal side"},
}};

// Draws the fields of the current kind. Apart from the slot mode, they edit the draft's own
// numbers rather than the kind, and the kind is rebuilt from those numbers at the end. Leaving
// that last step out would let the fields and the mate drift apart.
void kind_parameters(UiContext& ctx, MateEditorState& d) {
    const MateKind& kind = d.kind;
    if (std::holds_alternative<Distance>(kind)) {
        assembly_field(ctx, "Distance (mm)", d.value, length_within(-kFieldLimit, kFieldLimit, 1.0f));
    } else if (std::holds_alternative<Angle>(kind)) {
        assembly_field(ctx, "Angle (deg)", d.value, angle_within(-kFieldLimit, kFieldLimit));
    } else if (std::holds_alternative<Gear>(kind)) {
        // A ratio of 0 or below turns no gear: refused as the mate would be, not brought to the
        // smallest ratio and added.
        AssemblyField ratio = number_within(kSmallest, kFieldLimit, 0.1f);
        ratio.refuse = gear_ratio_refusal;
        assembly_field(ctx, "Ratio (B:A)", d.gear_ratio, ratio);
        checkbox_with_hover(ctx, "Reverse", d.gear_reverse, "Use the opposite spin sense for an external gear mesh");
        weak_label(ctx, "Gear A and B must each use an axis reference. Apply captures their current phase.");
    } else if (std::holds_alternative<RackPinion>(kind)) {
        assembly_field(ctx, "Pitch radius (mm)", d.pitch_radius, length_within(kSmallest, kFieldLimit, 0.1f));
        checkbox_with_hover(ctx, "Reverse", d.rack_reverse, "Reverse the rack travel sense");
        weak_label(ctx,
                   "Pinion A uses an axis. Rack B uses an axis or plane direction. Apply captures the current "
                   "phase.");
    } else if (std::holds_alternative<Screw>(kind)) {
        assembly_field(ctx, "Pitch (mm/rev)", d.screw_pitch, length_within(kSmallest, kFieldLimit, 0.1f));
        checkbox_with_hover(ctx, "Left hand", d.left_hand, "Reverse axial travel for a left-hand thread");
        weak_label(ctx, "Both sides use axis references. Apply captures the current threaded phase.");
    } else if (std::holds_alternative<Hinge>(kind)) {
        weak_label(ctx, "Each side uses an axis and a perpendicular face. Limits measure signed swing from Apply.");
    } else if (std::holds_alternative<Slot>(kind)) {
        ImGui::PushTextWrapPos(0.0f);  // the heading is wider than the panel
        label(ctx, "Slot centerline (component B local frame)", kHeadingStyle);
        ImGui::PopTextWrapPos();
        weak_label(ctx,
                   "The pin axis rides this centerline. Enter the slot origin, direction, length, and plane "
                   "normal.");
        vector_row(ctx, "Origin", d.slot_centerline.origin, TypedQuantity::Length);
        vector_row(ctx, "Direction", d.slot_centerline.dir, TypedQuantity::Number);
        assembly_field(ctx, "Length (mm)", d.slot_centerline.length, length_within(kSmallest, kFieldLimit, 1.0f));
        vector_row(ctx, "Plane normal", d.slot_centerline.normal, TypedQuantity::Number);
        // The choice is only noted while the list is drawn and applied after it, so every entry is
        // compared with the same mode. The callback's result tells the combo whether an entry was
        // taken.
        std::optional<std::size_t> chosen;
        const SlotMode mode = std::get<Slot>(kind).mode;
        mate_combo(ctx, "Along-slot position", slot_mode_text(mode), "assembly_slot_mode", [&] {
            for (std::size_t i = 0; i < std::size(kSlotModeNames); ++i) {
                if (selectable(ctx, kSlotModeNames[i], mode.index() == i).clicked && !chosen) chosen = i;
            }
            return chosen.has_value();
        });
        if (chosen) choose_slot_mode(d, *chosen);
        // Read again from d.kind, because choose_slot_mode may just have replaced it: the field of
        // a newly chosen mode then appears in the same frame.
        SlotMode& shown = std::get<Slot>(d.kind).mode;
        if (auto* along = std::get_if<slot_mode::AlongDistance>(&shown)) {
            // The Distance kind has a field with the same caption; the extra ID scope keeps the
            // ImGui state of the two apart.
            ImGui::PushID("along");
            assembly_field(ctx, "Distance (mm)", along->value, length_within(0.0, kFieldLimit, 1.0f));
            ImGui::PopID();
        } else if (auto* percent = std::get_if<slot_mode::Percent>(&shown)) {
            assembly_field(ctx, "Percent", percent->value, number_within(0.0, 100.0, 1.0f));
        }
        // The slot's length doubles as the draft's value. One effect is that after a slot 40 long,
        // the Distance entry of the kind list is offered with 40.
        d.value = d.slot_centerline.length;
    }
    // The kind always carries the numbers the fields show.
    d.kind = mate_draft_kind(d);
}

// Only Tangent, Coincident, Distance and Parallel show the row. For the other kinds nothing is
// drawn and the draft keeps its alignment, so it is still there when the user returns to one of
// these four.
void alignment_row(UiContext& ctx, MateEditorState& d) {
    const bool tangent = std::holds_alternative<Tangent>(d.kind);
    if (!tangent && !std::holds_alternative<Coincident>(d.kind) && !std::holds_alternative<Distance>(d.kind) &&
        !std::holds_alternative<Parallel>(d.kind)) {
        return;
    }
    ImGui::PushID("alignment");
    ImGui::TextUnformatted("Alignment");
    for (const AlignmentChoice& choice : tangent ? kTangentAlignments : kFaceAlignments) {
        // Measured between explicit start and end pointers, as a string_view carries its length
        // and need not end in a null.
        const float width = ImGui::CalcTextSize(choice.label.data(), choice.label.data() + choice.label.size()).x;
        // A choice that does not fit beside the last starts the next line rather than run past the
        // panel's edge.
        same_line_if_fits(width);
        const Response r = selectable(ctx, choice.label, d.alignment == choice.alignment, true, Pos2{width, 0});
        widget_hover_text(ctx, r, std::string(choice.hover));
        if (r.clicked) d.alignment = choice.alignment;
    }
    ImGui::PopID();
}

// Draws nothing unless the slot is in the list, so callers can call it ahead of each row without a
// test of their own.
void unavailable_line(UiContext& ctx, const std::vector<int>& unavailable, int slot) {
    if (std::find(unavailable.begin(), unavailable.end(), slot) == unavailable.end()) return;
    tinted_label(ctx,
                 fmt::format("{} is unavailable — its source face no longer exists. Pick a replacement below.",
                             mate_slot_name(slot)),
                 kAmber);
}

// Draws one side's rows from mate_side_rows, each under its own warning. The row edits the
// optional found through slot_member, so a row's slot number alone decides which entity a choice
// lands in.
void entity_rows(UiContext& ctx, const DocumentSession& session, MateEditorState& d, bool side_a,
                 const std::vector<int>& unavailable) {
    const std::optional<ComponentId>& component = side_a ? d.component_a : d.component_b;
    for (const MateEntitySlotRow& row : mate_side_rows(d.kind, side_a)) {
        unavailable_line(ctx, unavailable, row.slot);
        mate_entity_row(ctx, row.label, component, assembly_tab_state(session).mate_candidates, row.filter,
                        d.*slot_member(row.slot));
    }
}

// Draws the components and entities of both sides, plus the mirror rows for Symmetric. Changing a
// component empties what was picked on it before the entity rows below are drawn, so they never
// show an entity of the former component.
void sides(UiContext& ctx, AssemblyContext context, MateEditorState& d) {
    const MateKind& kind = d.kind;
    const bool lock = std::holds_alternative<Lock>(kind);
    const bool slot = std::holds_alternative<Slot>(kind);
    // The pick filter and the two summary lines are left out for Lock, which takes no entities,
    // and for Slot, Width and Symmetric, whose rows are listed below all the same.
    const bool filtered =
        !lock && !slot && !std::holds_alternative<Width>(kind) && !std::holds_alternative<Symmetric>(kind);
    if (filtered) {
        std::optional<PickFilter> chosen;
        mate_combo(ctx, "Pick filter", pick_filter_name(context.pick_filter), "assembly_mate_pick_filter", [&] {
            for (PickFilter f : {PickFilter::All, PickFilter::Faces, PickFilter::Edges, PickFilter::Vertices}) {
                if (selectable(ctx, pick_filter_name(f), context.pick_filter == f).clicked && !chosen) chosen = f;
            }
            return chosen.has_value();
        });
        if (chosen) context.pick_filter = *chosen;
        if (auto text = mate_component_lookup(context.session, d.component_a, d.entity_a)) label(ctx, "A: " + *text);
        if (auto text = mate_component_lookup(context.session, d.component_b, d.entity_b)) label(ctx, "B: " + *text);
    }
    const std::vector<int> unavailable = unavailable_mate_picks(assembly_tab_state(context.session).mate_candidates, d);
    if (mate_component_row(ctx, "Component A", d.component_a, context.session)) {
        // Entities belong to the component they were picked on, so side A starts afresh. Captured
        // values relate both components and go whichever one changes.
        clear_side_a(d);
        clear_captured(d);
    }
    if (!lock) entity_rows(ctx, context.session, d, true, unavailable);
    if (mate_component_row(ctx, "Component B", d.component_b, context.session)) {
        clear_side_b(d);
        clear_captured(d);
    }
    // A slot's side B is its typed centerline, given in component B's frame by kind_parameters, so
    // only the component is chosen here.
    if (!lock && !slot) entity_rows(ctx, context.session, d, false, unavailable);
    if (std::holds_alternative<Symmetric>(kind)) {
        // The mirror plane lies on a component of its own, chosen apart from A and B, and is
        // dropped when that component changes.
        if (mate_component_row(ctx, "Mirror Component", d.mirror_component, context.session)) d.mirror_plane.reset();
        unavailable_line(ctx, unavailable, kSlotMirrorPlane);
        mate_entity_row(ctx, "Mirror Plane", d.mirror_component, assembly_tab_state(context.session).mate_candidates,
                        EntityFilter::only(E::Plane), d.mirror_plane);
    }
    if (lock) weak_label(ctx, "Locks B to A's current relative pose (captured on Apply).");
}

// The Apply row is brought into view when the form opens, its kind changes or a pick fills or
// empties a row (the rows a pick adds push Apply down), not every frame, so that a short panel
// can still be scrolled up to the top of a long form. The rows under the form settle over the
// next frames (a solve line, the preview's refusal), so the row is looked at again for a few.
void scroll_apply_into_view(const MateEditorState& d) {
    // Must be called straight after the row's buttons, because it takes the rectangle of the last
    // drawn item, and within the same ID scope every frame, because its state is stored under IDs
    // made in that scope.
    constexpr int kSettleFrames = 4;
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID key = ImGui::GetID("apply_row_draft");
    const ImGuiID frames_left = ImGui::GetID("apply_row_frames");
    // Packs the nine flags into one number, the first flag in the highest bit. With only the two
    // components set, the result is 256 + 128 = 384.
    int filled = 0;
    for (const bool set : {d.component_a.has_value(), d.component_b.has_value(), d.entity_a.has_value(),
                           d.entity_b.has_value(), d.entity_a2.has_value(), d.entity_b2.has_value(),
                           d.mirror_component.has_value(), d.mirror_plane.has_value(), d.editing})
        filled = filled * 2 + (set ? 1 : 0);
    // Nine flags reach 511 at most, so a step of 1024 per kind keeps two kinds from ever giving
    // the same number. Kind index 2 with 384 gives 2432.
    const int now = static_cast<int>(d.kind.index()) * 1024 + filled;
    // A form not drawn last frame has just opened, whatever it held when it closed.
    const ImGuiID drawn = ImGui::GetID("apply_row_drawn");
    // The default of -2 matches no frame before this one, so the first drawing ever also counts as
    // opening.
    const bool reopened = storage->GetInt(drawn, -2) != ImGui::GetFrameCount() - 1;
    storage->SetInt(drawn, ImGui::GetFrameCount());
    // The counter is refilled before it is read below, so the frame that sees the change is the
    // first of the four. A further change meanwhile starts the count again.
    if (reopened || storage->GetInt(key, -1) != now) storage->SetInt(frames_left, kSettleFrames);
    storage->SetInt(key, now);
    const int left = storage->GetInt(frames_left, 0);
    if (left <= 0) return;
    storage->SetInt(frames_left, left - 1);
    // The last item is the Cancel button, which stands on Apply's line and so gives the row's
    // height in the panel.
    const ImRect row(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    const ImRect visible = ImGui::GetCurrentWindow()->InnerClipRect;
    // Scrolls only when the row is not wholly visible; 1.0 lines it up with the bottom edge of the
    // view, which leaves as much of the form above it as fits.
    if (!visible.Contains(row)) ImGui::SetScrollHereY(1.0f);
}

}  // namespace

// ---- the pure pieces -----------------------------------------------------------------------------

std::vector<MateKind> mate_kind_choices(const MateEditorState& d) {
    // Each choice is filled with the draft's numbers, so the current kind compares equal to its
    // own entry and is marked in the list, and choosing a kind keeps what was typed for it.
    // Distance and Angle share one value: 25 typed as millimetres is offered as 25 degrees. A slot
    // keeps its mode only while the draft is already a slot.
    return {Coincident{},
            Concentric{},
            Distance{d.value},
            Angle{d.value},
            Parallel{},
            Perpendicular{},
            Width{},
            Symmetric{},
            Tangent{},
            Lock{},
            Gear{d.gear_ratio, d.gear_reverse},
            RackPinion{d.pitch_radius, d.rack_reverse},
            Screw{d.screw_pitch, d.left_hand},
            Hinge{},
            Slot{std::holds_alternative<Slot>(d.kind) ? std::get<Slot>(d.kind).mode : SlotMode{}}};
}

namespace {

// What a side's first row keeps under another kind: the entity its pick in the view offers that
// kind (a cylindrical face's axis for Concentric, the face for Tangent), else the chosen entity
// when the row still lists entities of its kind; none when the row does not take it.
std::optional<EntityRef> refitted_entity(const MateKind& kind, bool side_a, const std::optional<EntityRef>& entity,
                                         const std::optional<MatePickRecord>& pick) {
    const std::vector<MateEntitySlotRow> rows = mate_side_rows(kind, side_a);
    // No rows means that the kind takes no entity on this side, as with side B of a slot.
    if (rows.empty() || !entity) return std::nullopt;
    const EntityFilter& filter = rows.front().filter;
    if (pick) {
        // The stored record is turned back into the form a pick in the view has, so that
        // default_mate_entity answers as it would for a new pick under this kind.
        const ComponentPick from_view{
            pick->label, pick->entities, {}, pick->edge_or_vertex, static_cast<MatePickClass>(pick->pick_class)};
        // An offer the row would not list is passed over, and the entity already chosen gets its
        // chance below.
        if (const auto offered = default_mate_entity(kind, from_view); offered && filter.accepts(offered->kind))
            return EntityRef{offered->kind, offered->signature};
    }
    if (filter.accepts(entity->kind)) return entity;
    return std::nullopt;
}

// A second row (Width, Hinge) keeps its face while the kind has that row and it lists faces.
std::optional<EntityRef> refitted_second(const MateKind& kind, bool side_a, const std::optional<EntityRef>& entity) {
    if (!entity) return std::nullopt;
    // Matched by slot number and not by position in the list. Only one side's rows are asked for,
    // so testing for both second slots cannot mix up the sides.
    for (const MateEntitySlotRow& row : mate_side_rows(kind, side_a))
        if ((row.slot == kSlotA2 || row.slot == kSlotB2) && row.filter.accepts(entity->kind)) return entity;
    return std::nullopt;
}

}  // namespace

// Changes the draft's kind, carries over the picks that still fit and returns a prompt naming the
// rows left to fill. Returns nullopt when no entity had been picked, so a kind chosen first
// changes no status text. Components of sides A and B are kept whatever the kind.
std::optional<std::string> choose_mate_kind(MateEditorState& d, const MateKind& chosen) {
    // The state before the change is needed twice: to refit the picks and to tell a row that lost
    // its pick from one that never had any.
    const MateEditorState before = d;
    // Compared while d.kind is still the old one. Choosing the same kind with the same numbers
    // again leaves the captured values in place.
    if (chosen != mate_draft_kind(d)) clear_captured(d);
    d.kind = chosen;
    d.kind_chosen = true;
    // The picks stay where the new kind takes them: choosing the kind after picking the two
    // faces is as natural an order as the other.
    d.entity_a = refitted_entity(chosen, true, before.entity_a, before.pick_a);
    d.entity_b = refitted_entity(chosen, false, before.entity_b, before.pick_b);
    // Each entity may suit its own row and the two still be no admitted pair. Side A wins and B is
    // dropped, which has to happen before the cleanup below so that B's record and label go with
    // it.
    if (d.entity_a && d.entity_b && !admitted_mate_pair(chosen, d.entity_a->kind, d.entity_b->kind)) d.entity_b.reset();
    if (!d.entity_a) {
        d.pick_a.reset();
        d.label_a.reset();
    }
    if (!d.entity_b) {
        d.pick_b.reset();
        d.label_b.reset();
    }
    d.entity_a2 = refitted_second(chosen, true, before.entity_a2);
    d.entity_b2 = refitted_second(chosen, false, before.entity_b2);
    if (!std::holds_alternative<Symmetric>(chosen)) {
        d.mirror_plane.reset();
        d.mirror_component.reset();
    }
    // Components do not count here: with only those chosen there is nothing the change could have
    // dropped.
    const bool picked =
        before.entity_a || before.entity_a2 || before.entity_b || before.entity_b2 || before.mirror_plane;
    if (!picked) return std::nullopt;

    // The rows left empty: to be picked "again" when each of them lost its pick.
    const auto slot_entity = [](const MateEditorState& m, int slot) -> const std::optional<EntityRef>& {
        switch (slot) {
            case kSlotA: return m.entity_a;
            case kSlotB: return m.entity_b;
            case kSlotA2: return m.entity_a2;
            case kSlotB2: return m.entity_b2;
            default: return m.mirror_plane;
        }
    };
    std::vector<std::string_view> rows;  // in the form's order
    bool all_dropped = true;
    // Notes an empty row. A single row that was empty before as well turns all_dropped off for
    // good, so "again" is said only when every row named has lost its pick.
    const auto to_pick = [&](std::string_view row, bool held_before) {
        rows.push_back(row);
        all_dropped = all_dropped && held_before;
    };
    for (const bool side_a : {true, false})
        for (const MateEntitySlotRow& row : mate_side_rows(d.kind, side_a))
            if (!slot_entity(d, row.slot)) to_pick(row.label, slot_entity(before, row.slot).has_value());
    if (std::holds_alternative<Symmetric>(d.kind)) {
        if (!d.mirror_component) to_pick("Mirror Component", before.mirror_component.has_value());
        if (!d.mirror_plane) to_pick("Mirror Plane", before.mirror_plane.has_value());
    }
    const std::string kind = mate_display_label(d.kind);
    // Joins the names as in a sentence: X, Y and Z give "X, Y and Z", and two give "X and Y". It
    // reads front() and so needs at least one row, which is why the empty case returns before it
    // is called.
    const auto names = [](const std::vector<std::string_view>& rows) {
        std::string out(rows.front());
        for (std::size_t i = 1; i < rows.size(); ++i)
            out += fmt::format("{}{}", i + 1 == rows.size() ? " and " : ", ", rows[i]);
        return out;
    };
    if (rows.empty()) return fmt::format("Kind changed to {} — click Apply", kind);
    return fmt::format("Kind changed to {} — pick {}{}", kind, names(rows), all_dropped ? " again" : "");
}

// The caption of the closed list, with the value for the two modes that have one: 12.5 reads
// "Distance (12.500 mm)" and 50 reads "Percent (50.0%)".
std::string slot_mode_text(const SlotMode& mode) {
    if (const auto* along = std::get_if<slot_mode::AlongDistance>(&mode))
        return fmt::format("Distance ({:.3f} mm)", along->value);
    if (const auto* percent = std::get_if<slot_mode::Percent>(&mode))
        return fmt::format("Percent ({:.1f}%)", percent->value);
    return std::holds_alternative<slot_mode::Center>(mode) ? "Center" : "Free";
}

// The entry numbers must follow both kSlotModeNames and the order of the SlotMode variant, since
// the list marks its entry by mode.index(). Distance starts at half the slot, 20 for a length of
// 40, and Percent at 50. An unknown entry leaves the draft as it was.
void choose_slot_mode(MateEditorState& d, std::size_t entry) {
    SlotMode mode;
    switch (entry) {
        case 0: mode = slot_mode::Free{}; break;
        case 1: mode = slot_mode::Center{}; break;
        case 2: mode = slot_mode::AlongDistance{d.slot_centerline.length / 2}; break;
        case 3: mode = slot_mode::Percent{50}; break;
        default: return;
    }
    d.kind = Slot{mode};
}

// Builds one side's entity rows from the kind's rule table. An empty label means that this side
// lacks the row, so the two sides of a kind can differ in length.
std::vector<MateEntitySlotRow> mate_side_rows(const MateKind& kind, bool side_a) {
    const MateKindTraits& traits = mate_kind_traits(kind);
    std::vector<MateEntitySlotRow> rows;
    for (std::uint8_t i = 0; i < traits.row_count; ++i) {
        const MateSideRowRule& rule = traits.rows[i];
        const std::string_view label = side_a ? rule.label_a : rule.label_b;
        if (label.empty()) continue;
        // Taken from the rule's index and not from the rows gathered so far, so a second row keeps
        // its A2 or B2 slot even if the first was skipped. Every index above 0 maps to that one
        // second slot.
        const int slot = i == 0 ? (side_a ? kSlotA : kSlotB) : (side_a ? kSlotA2 : kSlotB2);
        rows.push_back({label, side_a ? rule.filter_a : rule.filter_b, slot});
    }
    return rows;
}

// The checklist under the form. Its order matters: mate_apply_state shows the first entry not done
// after the word "Choose", so the components come before the entities. Lock adds nothing to the
// two components.
std::vector<MateRequirement> mate_requirements(const MateEditorState& d) {
    // False for an empty slot as well as for an entity of another kind.
    const auto is = [](const std::optional<EntityRef>& e, std::initializer_list<E> kinds) {
        return e && std::find(kinds.begin(), kinds.end(), e->kind) != kinds.end();
    };
    std::vector<MateRequirement> out{{"Component A", d.component_a.has_value()},
                                     {"Component B", d.component_b.has_value()}};
    const MateKind& kind = d.kind;
    if (std::holds_alternative<Width>(kind)) {
        out.push_back({"Face A1 — first reference face of the channel", d.entity_a.has_value()});
        out.push_back({"Face A2 — second (opposite) reference face of the channel", d.entity_a2.has_value()});
        out.push_back({"Face B1 — first face of the part to center", d.entity_b.has_value()});
        out.push_back({"Face B2 — second face of the part to center", d.entity_b2.has_value()});
    } else if (std::holds_alternative<Symmetric>(kind)) {
        out.push_back({"Entity A — the face to mirror", d.entity_a.has_value()});
        out.push_back({"Entity B — the face its mirror image must land on", d.entity_b.has_value()});
        out.push_back({"Mirror Component", d.mirror_component.has_value()});
        out.push_back({"Mirror Plane — the plane both sides mirror about", d.mirror_plane.has_value()});
    } else if (std::holds_alternative<Tangent>(kind)) {
        out.push_back({"Entity A — a cylindrical or flat face", d.entity_a.has_value()});
        out.push_back({"Entity B — a cylindrical or flat face", d.entity_b.has_value()});
        // Stays open until both sides are picked, then needs one cylinder among them: cylinder
        // with plane passes, plane with plane does not.
        out.push_back({"At least one side must be a cylindrical face",
                       d.entity_a && d.entity_b && (is(d.entity_a, {E::Cylinder}) || is(d.entity_b, {E::Cylinder}))});
    } else if (std::holds_alternative<Lock>(kind)) {
    } else if (std::holds_alternative<RackPinion>(kind)) {
        out.push_back({"Pinion Axis", is(d.entity_a, {E::Axis})});
        out.push_back({"Rack Direction (axis or plane)", is(d.entity_b, {E::Plane, E::Axis})});
    } else if (std::holds_alternative<Hinge>(kind)) {
        out.push_back({"Hinge Axis A", is(d.entity_a, {E::Axis})});
        out.push_back({"Hinge Face A", is(d.entity_a2, {E::Plane})});
        out.push_back({"Hinge Axis B", is(d.entity_b, {E::Axis})});
        out.push_back({"Hinge Face B", is(d.entity_b2, {E::Plane})});
    } else if (std::holds_alternative<Slot>(kind)) {
        out.push_back({"Pin Axis A", is(d.entity_a, {E::Axis})});
        // The test for finiteness is needed beside the comparison, because infinity is greater
        // than 0 too.
        out.push_back(
            {"Slot centerline geometry", std::isfinite(d.slot_centerline.length) && d.slot_centerline.length > 0});
    } else {
        out.push_back({"Entity A", d.entity_a.has_value()});
        out.push_back({"Entity B", d.entity_b.has_value()});
    }
    return out;
}

std::optional<std::string> mate_limits_message(const MateEditorState& d) {
    // A slot is checked by its length; the other kinds by the draft's value.
    const double value = std::holds_alternative<Slot>(d.kind) ? d.slot_centerline.length : d.value;
    auto valid = validate_mate_limits(mate_draft_kind(d), value, d.minimum, d.maximum);
    if (valid) return std::nullopt;
    return std::move(valid).error();
}

// Gives the one reason shown on a disabled Apply. The order of the tests is the order of
// precedence: a field that refuses its text, a missing requirement, an unavailable pick, the
// limits, then the refusal of the draft as a whole. With none of these the default state is
// returned and Apply is enabled.
MateApplyState mate_apply_state(const DocumentSession& session, const MateEditorState& d) {
    const std::optional<std::string> limits = mate_limits_message(d);
    const std::vector<MateRequirement> requirements = mate_requirements(d);
    const auto missing =
        std::find_if(requirements.begin(), requirements.end(), [](const MateRequirement& r) { return !r.done; });
    const std::vector<int> unavailable = unavailable_mate_picks(assembly_tab_state(session).mate_candidates, d);
    if (d.field_refusal) return {false, *d.field_refusal};
    if (missing != requirements.end()) return {false, "Choose " + missing->text};
    if (!unavailable.empty())
        return {false, fmt::format("{} is unavailable — pick a replacement entity", mate_slot_name(unavailable[0]))};
    if (limits) return {false, *limits};
    if (auto cannot = mate_draft_refusal(session, d)) return {false, *std::move(cannot)};
    return {};
}

// Returns why Flip cannot be used, or nullopt. After the kind's own reason, the flip is tried on a
// copy, as flip_mate_reason changes the draft it is given and this runs on every frame just to set
// the button's state.
std::optional<std::string> mate_flip_block(const DocumentSession& session, const MateEditorState& d) {
    if (const auto reason = mate_flip_disabled_reason(d.kind)) return std::string(*reason);
    MateEditorState copy = d;
    return flip_mate_reason(session, copy);
}

// Reads the preview that belongs to the session's stored draft, so the caller has to store the
// draft first. No preview gives no text.
std::optional<std::string> mate_preview_refusal_text(const DocumentSession& session) {
    const std::optional<MatePreview> preview = current_mate_preview(session);
    if (!preview) return std::nullopt;
    // The most telling cause comes first: a component thrown far off, then the conflicting mates,
    // then the general sentence when neither is known.
    if (preview->status == 2) {
        if (preview->thrown) {
            return fmt::format("Refused - solving would throw {} far outside the assembly",
                               component_display_name(session, *preview->thrown));
        }
        if (!preview->conflicting.empty())
            return fmt::format("Refused - conflicts with: {}", fmt::join(preview->conflicting, ", "));
        return "Refused - no position of the free parts satisfies this mate";
    }
    // Tested before the status of -1, so that the missing entities are named where they are known.
    if (!preview->unavailable.empty())
        return fmt::format("Refused - entity unavailable: {}", fmt::join(preview->unavailable, ", "));
    if (preview->status == -1) return "Refused - no active constraint could be solved";
    return std::nullopt;
}

// ---- the form ------------------------------------------------------------------------------------

void mate_editor(UiContext& ctx, AssemblyContext context) {
    // Nothing below runs for a closed form, which is how scroll_apply_into_view can tell a
    // reopened form by the gap in its frame numbers.
    if (!assembly_tab_state(context.session).mate_editor.open) return;
    // Every widget edits this copy; it is written back at the end of the frame.
    MateEditorState d = assembly_tab_state(context.session).mate_editor;
    ImGui::PushID("assembly_mate_editor");

    label(ctx, d.editing ? "Edit Mate" : "Add Mate", kHeadingStyle);

    std::optional<MateKind> chosen_kind;
    // Built once before the list opens, so all entries are compared with the draft as it stood
    // when the frame began.
    const std::vector<MateKind> kinds = mate_kind_choices(d);
    mate_combo(ctx, "Kind", mate_display_label(d.kind), "assembly_mate_kind", [&] {
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            if (selectable(ctx, mate_display_label(kinds[i]), kinds[i] == d.kind).clicked && !chosen_kind)
                chosen_kind = kinds[i];
            ImGui::PopID();
        }
        return chosen_kind.has_value();
    });
    if (chosen_kind) {
        if (std::optional<std::string> prompt = choose_mate_kind(d, *chosen_kind)) {
            // Copied first and moved second: the other way round, the status text would be taken
            // from an emptied string.
            context.status_text = *prompt;
            context.viewport_hint = std::move(*prompt);
        }
    }

    // Whatever order the screw's sides were picked or chosen in, the part that can turn is B.
    if (std::optional<std::string> swapped = turn_screw_sides(context.session, d)) {
        // Asks for Apply only when both entities are there. Being written later, this message
        // replaces the prompt of a kind chosen in the same frame.
        if (d.entity_a && d.entity_b) *swapped += " — click Apply";
        context.status_text = *swapped;
        context.viewport_hint = std::move(*swapped);
    }

    // The typed fields of the form: while one refuses its text, Apply waits for it.
    const std::uint64_t fields_mark = ctx.field_refusals().mark();
    kind_parameters(ctx, d);

    if (std::holds_alternative<Distance>(d.kind)) mate_limits_section(ctx, TypedQuantity::Length, d.minimum, d.maximum);
    else if (std::holds_alternative<Angle>(d.kind) || std::holds_alternative<Hinge>(d.kind))
        mate_limits_section(ctx, TypedQuantity::Angle, d.minimum, d.maximum);
    // Has to follow all the typed fields drawn since the mark, the limits included. It is set anew
    // on every frame, so a corrected field releases Apply at once.
    d.field_refusal = field_refusal_since(ctx, fields_mark);

    alignment_row(ctx, d);

    // Worked out after the kind, its numbers and the alignment have been edited, so the button
    // matches this frame's draft.
    const std::optional<std::string> flip_block = mate_flip_block(context.session, d);
    if (button_with_hover(ctx, "Flip", !flip_block,
                          flip_block ? *flip_block : "Reverse this mate's direction (the preview follows)")
            .clicked) {
        // This call flips the real draft; a text comes back only when there is something to tell
        // the user.
        if (auto text = flip_mate_reason(context.session, d)) context.status_text = *std::move(text);
    }
    if (std::holds_alternative<Concentric>(d.kind)) {
        checkbox_with_hover(ctx, "Lock rotation", d.lock_rotation,
                            "Hold the current spin about the shared axis (captured when you apply)");
    }

    sides(ctx, context, d);

    // The checks from here on come after sides(), so a pick changed in this frame is already taken
    // into account.
    if (const auto limits = mate_limits_message(d)) {
        tinted_label(ctx, *limits, kRed);
    } else {
        // The solver keeps a limited value within its limits: said before Apply moves anything.
        if (const auto held = mate_draft_limits_note(d)) tinted_label(ctx, *held, kAmber);
    }
    if (const auto cannot = mate_draft_refusal(context.session, d)) tinted_label(ctx, *cannot, kRed);

    ImGui::Dummy(ImVec2(0, 4));
    for (const MateRequirement& item : mate_requirements(d)) {
        const std::string line = fmt::format("{} {}", item.done ? "✔" : "○", item.text);
        if (item.done) tinted_label(ctx, line, kGreen);
        else weak_label(ctx, line);
    }
    if (const std::vector<int> unavailable =
            unavailable_mate_picks(assembly_tab_state(context.session).mate_candidates, d);
        !unavailable.empty()) {
        ImGui::Dummy(ImVec2(0, 4));
        for (int slot : unavailable)
            tinted_label(ctx, fmt::format("⚠ {} is unavailable", mate_slot_name(slot)), kAmber);
    }
    // The preview is compared with the draft as the user sees it now: write the copy back first.
    const MateEditorState before = std::exchange(assembly_tab_state(context.session).mate_editor, d);
    if (auto refusal = mate_preview_refusal_text(context.session)) tinted_label(ctx, *refusal, kRed);
    // The new draft was stored for that one question only. Until the write at the end of the form,
    // the session holds the draft the frame began with.
    assembly_tab_state(context.session).mate_editor = before;

    const MateApplyState apply = mate_apply_state(context.session, d);
    // A list of the form left open (the user chose nothing from it) holds the pointer: the press
    // that closes it would otherwise never reach Apply or Cancel, and the user clicks again not
    // knowing why nothing happened. A press on either button past an open list is remembered, and
    // its release over the same button, the list closed by then, clicks it.
    const bool list_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    // ImGui's window storage carries the pressed button's ID from the frame of the press to the
    // frame of the release.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID pressed_key = ImGui::GetID("pressed_past_list");
    const bool releasing = ImGui::IsMouseReleased(ImGuiMouseButton_Left);
    const auto clicked_past_list = [&](const Response& r) {
        if (!r.enabled) return false;
        // Tested by window and rectangle, since ImGui does not report an item as hovered while an
        // open popup blocks its window.
        const bool over =
            GImGui->HoveredWindow == ImGui::GetCurrentWindow() &&
            ImGui::IsMouseHoveringRect(ImVec2(r.rect.min.x, r.rect.min.y), ImVec2(r.rect.max.x, r.rect.max.y));
        // The ID is kept rather than a flag, so pressing on Apply and letting go over Cancel
        // clicks neither.
        if (list_open && over && ImGui::IsMouseClicked(ImGuiMouseButton_Left))
            storage->SetInt(pressed_key, static_cast<int>(r.id));
        return releasing && over && storage->GetInt(pressed_key, 0) == static_cast<int>(r.id);
    };
    const Response apply_button =
        apply.enabled ? button(ctx, "Apply") : button_with_hover(ctx, "Apply", false, apply.reason);
    // A disabled Apply never counts as clicked, whatever the button reports.
    const bool apply_clicked = apply.enabled && (apply_button.clicked || clicked_past_list(apply_button));
    ImGui::SameLine();
    const Response cancel_button = button(ctx, "Cancel");
    const bool cancel_clicked = cancel_button.clicked || clicked_past_list(cancel_button);
    // Any release ends the remembered press, also one beside the buttons; otherwise a later
    // release over the button would click it. It must come after both buttons have been asked.
    if (releasing) storage->SetInt(pressed_key, 0);
    scroll_apply_into_view(d);
    ImGui::PopID();

    if (cancel_clicked) {
        // Returns without writing the copy back: its open flag is still set, so storing it would
        // undo the reset. Cancel also wins over Apply here.
        reset_mate_editor(context);
        return;
    }
    // Stored before the mate is added or edited, because add_or_edit_mate receives only the
    // context and so can find this frame's edits nowhere but in the session. The copy is moved
    // from and must not be used after this.
    assembly_tab_state(context.session).mate_editor = std::move(d);
    if (apply_clicked) add_or_edit_mate(context);
}

}  // namespace cad::ui
