/*
 * Draws the pages that take a hole from its specification to placed centers, and the page that
 * edits a finished one. They all share one type page, which works on a HoleWizardState and reports
 * a change by comparing it with a copy taken at the start. While a hole is being made, that state
 * lives in the part tab and the step flag in the part mode, so both carry over from face selection
 * to the positions sketch to the draft, where the state is converted into the hole each frame.
 * Editing a stored hole uses a temporary state instead and writes back only on a change.
 */
#include "ui/part/hole_wizard.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>
#include <imgui.h>

#include "document/sketch_facts.h"
#include "features/hole_sizes.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/feature_rows.h"
#include "ui/part/hole_panes.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/profile_commands.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui {

namespace {

using T = HoleWizardType;

void space(float points) { ImGui::Dummy(ImVec2(0, points)); }

void hint(UiContext& ctx, std::string_view text) {
    // A wrap position of 0 wraps at the edge of the content region. The wrap and colour pushes
    // must each be matched by a pop, or they would leak into the widgets that follow.
    ImGui::PushTextWrapPos(0);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    label(ctx, text);
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
}

void wrapped(UiContext& ctx, std::string_view text) {
    ImGui::PushTextWrapPos(0);
    label(ctx, text);
    ImGui::PopTextWrapPos();
}

// Draws the dimension rows of the current type and returns whether any of them changed the state.
// Results are gathered with |=, which does not short-circuit, so every row is drawn even after an
// earlier one changed.
bool type_rows(UiContext& ctx, HoleWizardState& s, UnitSystem units) {
    bool c = false;
    const auto depth_row = [&](double& depth) { c |= pm_positive_length_row(ctx, "Depth", depth, units); };
    switch (hole_wizard_type(s)) {
        case T::Through: break;
        case T::Blind:
            // A plain blind hole keeps its depth in `plain_depth`, whereas the recessed types and
            // slots use the optional `depth`, whose absence means through. Up to Next needs no
            // number, so the row is dropped.
            if (!s.up_to_next) depth_row(s.plain_depth);
            break;
        case T::Counterbore:
            if (s.depth && !s.up_to_next) depth_row(*s.depth);
            c |= pm_positive_length_row(ctx, "Counterbore diameter", s.cb_diameter, units);
            c |= pm_positive_length_row(ctx, "Counterbore depth", s.cb_depth, units);
            break;
        case T::Countersink:
            if (s.depth && !s.up_to_next) depth_row(*s.depth);
            c |= pm_positive_length_row(ctx, "Countersink diameter", s.cs_diameter, units);
            c |= radian_angle_field(ctx, "countersink-angle", "Angle ", s.cs_angle, 1, 179);
            break;
        case T::Tapped:
            // A tapped hole does not keep Up to Next. A flag left over from another type is
            // cleared here and counted as a change.
            if (s.up_to_next) {
                s.up_to_next = false;
                c = true;
            }
            c |= optional_depth_row(ctx, s.thread_depth, false, units, "Thread depth");
            c |= optional_depth_row(ctx, s.drill_depth, false, units, "Drill depth");
            c |= checkbox(ctx, "Cosmetic thread", s.cosmetic).changed;
            break;
        case T::Slot: {
            if (s.up_to_next) {
                s.up_to_next = false;
                c = true;
            }
            if (s.depth) depth_row(*s.depth);
            c |= pm_positive_length_row(ctx, "Slot length (centre-to-centre)", s.slot_length, units);
            // Limits of 0 and 0 switch clamping off, so a slot may be turned to any angle,
            // negative ones included.
            c |= radian_angle_field(ctx, "slot-angle", "Angle ", s.slot_angle, 0, 0);
            // The choice row returns nothing, so a copy taken beforehand is the way to tell
            // whether the recess was replaced.
            const HoleRecess before = s.recess;
            hole_recess_choice(ctx, s.cb_diameter, s.cb_depth, s.cs_diameter, s.cs_angle, s.recess);
            c |= !(before == s.recess);
            // Read after the choice, so a kind just picked shows its rows at once. These rows edit
            // the recess's own numbers and not the page's `cb_` and `cs_` values, so a recess can
            // come to differ from what its button would set.
            if (auto* cb = std::get_if<hole_recess::Counterbore>(&s.recess)) {
                c |= pm_positive_length_row(ctx, "Recess width", cb->diameter, units);
                c |= pm_positive_length_row(ctx, "Recess depth", cb->depth, units);
            } else if (auto* cs = std::get_if<hole_recess::Countersink>(&s.recess)) {
                c |= pm_positive_length_row(ctx, "Recess width", cs->diameter, units);
                c |= radian_angle_field(ctx, "recess-angle", "Recess angle ", cs->angle, 0, 0);
            }
            break;
        }
    }
    return c;
}

}  // namespace

// ---- widgets and pages

bool hole_standard_rows(UiContext& ctx, HoleWizardState& s, bool custom) {
    const HoleWizardState before = s;
    // The size, family, fine and fit members are references into `s`, so the combos write straight
    // to the state. Only the copy in `before` still holds the old values.
    HoleStandardFields fields{.hole_kind = s.hole_type,
                              .metric_size = s.metric_size,
                              .family = s.standard,
                              .inch_size = s.inch_size,
                              .pipe_size = s.pipe_size,
                              .fine = s.fine,
                              .fit = s.fit,
                              .custom = custom,
                              .size_picked = false};
    hole_standard_fields(ctx, fields);
    const bool moved = s.standard != before.standard || s.metric_size != before.metric_size ||
                       s.inch_size != before.inch_size || s.pipe_size != before.pipe_size || s.fit != before.fit ||
                       s.fine != before.fine;
    // Picking the current size moves no index, yet for a custom hole it must still restore the
    // standard dimensions. For a hole that is not custom the same click does nothing.
    if (!moved && !(custom && fields.size_picked)) return false;
    // Must run after the combos, because it fills the dimensions from the indices they have just
    // set.
    apply_standard_values(s);
    return true;
}

std::optional<std::uint8_t> hole_end_condition_combo(UiContext& ctx, std::string_view id_salt, std::uint8_t hole_class,
                                                     std::uint8_t current) {
    // Leaves before the ID is pushed, so the ID stack stays balanced.
    if (hole_class == 3) return std::nullopt;
    // Class 4, the slot, is offered the first two names only, which leaves out "Up to Next".
    const std::size_t offered = hole_class == 4 ? 2 : 3;
    std::optional<std::uint8_t> picked;
    ImGui::PushID(std::string(id_salt).c_str());
    // Taken inside the pushed scope so that it includes `id_salt`; outside it the same label would
    // give another ID and the typed choice would not match this combo.
    const WidgetId combo = ImGui::GetID("End condition");
    if (combo_begin(ctx, "End condition", kHoleEndChoiceNames[std::min<std::size_t>(current, 2)])) {
        for (std::size_t i = 0; i < offered; ++i)
            if (selectable(ctx, kHoleEndChoiceNames[i], current == i).clicked) picked = static_cast<std::uint8_t>(i);
        combo_end();
    }
    const std::array<std::string_view, 3> names{kHoleEndChoiceNames[0], kHoleEndChoiceNames[1], kHoleEndChoiceNames[2]};
    // Looked up whether or not the list is open, and limited to the offered names, so typing
    // cannot select an entry that the list leaves out. A typed choice replaces a clicked one.
    if (const auto typed = typed_combo_choice(ctx, combo, std::span(names).first(offered)))
        picked = static_cast<std::uint8_t>(*typed);
    ImGui::PopID();
    return picked;
}

bool hole_wizard_page(UiContext& ctx, HoleWizardState& s, UnitSystem units, bool custom) {
    const HoleWizardState before = s;
    label(ctx, "Hole Specification", kHeadingStyle);
    // The order of sections matters: a new standard refills the dimensions, then the type and the
    // end condition are applied, and the rows below show the result in the same frame. The return
    // value can be dropped because the comparison at the end catches the change.
    hole_standard_rows(ctx, s, custom);
    if (auto picked = hole_type_row(ctx, hole_type_row_index(s))) change_hole_type(s, *picked);
    space(6);

    label(ctx, "End Condition", kHeadingStyle);
    // Class and choice are asked for after a type change has been applied, so the combo offers the
    // entries of the new type.
    if (auto picked = hole_end_condition_combo(ctx, "hole_wizard_end_condition", hole_end_class(s), hole_end_choice(s)))
        apply_hole_end_condition(s, *picked);
    const T type = hole_wizard_type(s);
    // Up to Next is tested first because such a hole may also have no depth, which would otherwise
    // bring up the cut-through hint.
    if (s.up_to_next) {
        hint(ctx, "Stops at the next surface covering the hole.");
    } else if (type == T::Through || (hole_type_has_depth(type) && !s.depth)) {
        hint(ctx, "Cuts through the complete selected body.");
    }

    type_rows(ctx, s, units);
    // The type is asked for again because the rows above may have changed the state. A tapped hole
    // shows its drill diameter as text only; other types can edit it.
    if (hole_wizard_type(s) == T::Tapped) {
        label(ctx, fmt::format("Tap drill: {:.3f}{}", mm_to_unit(s.diameter, units), unit_suffix(units)));
    } else {
        pm_positive_length_row(ctx, "Diameter", s.diameter, units);
    }
    space(6);
    // Wrapped at the page's edge: the summary is read whole, never cut by the panel.
    wrapped_label(ctx, hole_summary(s, units), kHeadingStyle);
    // Comparing whole states covers each section at once, and a value changed and restored within
    // the frame counts as no change.
    return !(s == before);
}

void hole_wizard_step_header(UiContext& ctx, PartContext context) {
    hole_wizard_steps(ctx, context.part_mode.hole_positions_step, hole_tab_palette(context.theme == ThemeMode::dark));
}

void hole_face_selection_page(UiContext& ctx, PartContext context) {
    hole_wizard_step_header(ctx, context);
    // The header has already applied a tab click, so the page drawn below belongs to the newly
    // chosen step.
    if (context.part_mode.hole_positions_step) {
        label(ctx, "Face Selection", kHeadingStyle);
        wrapped(ctx, "Select one planar model face in the graphics area.");
        space(6);
        hint(ctx, "Faces-only selection is active. Reference planes, edges, and curved faces are ignored.");
        space(8);
        wrapped(ctx, fmt::format("After the face is selected, the view turns normal to it and the first {} center "
                                 "follows the pointer.",
                                 hole_description(part_tab_state(context.session).hole_wizard)));
        return;
    }
    hole_wizard_page(ctx, part_tab_state(context.session).hole_wizard, context.session.part.units);
    space(8);
    if (button(ctx, "Next: Positions").clicked) {
        // The type page is already drawn at this point, so the positions page appears from the
        // next frame.
        context.part_mode.hole_positions_step = true;
        context.status_text = hole_wizard_face_prompt(part_tab_state(context.session).hole_wizard);
    }
}

void hole_positions_page(UiContext& ctx, AppState& app, const SketchId& sketch) {
    hole_wizard_step_header(ctx, PartContext{app});
    // Counted from the document every frame, so points added or deleted in the sketch show up
    // without any notification.
    const std::size_t count = count_sketch_points(app.active_session().part, sketch);
    if (!app.active_session().part_mode->hole_positions_step) {
        hole_wizard_page(ctx, part_tab_state(app.active_session()).hole_wizard, app.active_session().part.units);
        space(8);
        if (button(ctx, "Back to Positions").clicked) app.active_session().part_mode->hole_positions_step = true;
        return;
    }
    label(ctx, "Hole Positions", kHeadingStyle);
    // Only a count of 1 is singular: "0 hole centers placed", "1 hole center placed", "2 hole
    // centers placed".
    label(ctx, fmt::format("{} hole center{} placed", count, count == 1 ? "" : "s"));
    hole_positions_prompt(ctx, app);
    space(6);
    hint(ctx, hole_wizard_type(part_tab_state(app.active_session()).hole_wizard) == T::Slot
                  ? "The shaded slot follows the pointer. Use snaps and inference lines, or dimension each center "
                    "from the Origin."
                  : "The shaded circle follows the pointer. Use snaps and inference lines, or dimension each center "
                    "from the Origin.");
    space(8);
    const bool enabled = count >= 1;
    const bool finish = button(ctx, "Finish Positions", enabled).clicked;
    // Disabled items normally report no hover, hence the flag. The test refers to the last item
    // drawn, so no widget may come between it and the button.
    if (!enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        show_hover_text("Place at least one hole center first");
    // Acted on last, after the page has finished reading the session and drawing its widgets.
    if (finish) exit_sketch(app);
}

void hole_draft_block(UiContext& ctx, PartContext context, Hole& hole, std::optional<SketchId>& positions) {
    hole_wizard_step_header(ctx, context);
    if (context.part_mode.hole_positions_step) {
        const std::size_t count = count_sketch_points(context.session.part, hole.sketch);
        label(ctx, "Hole Positions", kHeadingStyle);
        // The holes stand at the sketch's points (the hole feature drills one at each), so the
        // points are what is counted, not circles.
        label(ctx, fmt::format("{} hole center{} defined", count, count == 1 ? "" : "s"));
        hint(ctx, "Return to the positions sketch to add centers or dimension them from the Origin.");
        space(8);
        if (button(ctx, "Edit Positions").clicked) {
            // The sketch is handed to the caller through `positions`, and the early return leaves
            // the hole's kind and wizard as they were for this frame.
            context.part_mode.hole_positions_step = true;
            positions = hole.sketch;
            return;
        }
    } else {
        hole_wizard_page(ctx, part_tab_state(context.session).hole_wizard, context.session.part.units);
    }
    // Both fields are overwritten on either step, even when nothing changed, so the wizard state
    // is the source and any other edit to them on the draft would be lost.
    hole.kind = hole_spec_from_ui(part_tab_state(context.session).hole_wizard);
    hole.wizard = hole_wizard_spec_from_ui(part_tab_state(context.session).hole_wizard);
}

// The stored hole gets the wizard's own type page, so that a hole reads and edits the same before
// and after it is made; a tapped hole's drill therefore follows its thread's size.
bool hole_edit_rows(UiContext& ctx, DocumentSession& session, Hole& hole) {
    // `made` stays as the record of the hole before editing, while `s` takes the edits. The part
    // tab's own wizard state is not touched.
    const HoleWizardState made = hole_wizard_state_from_hole(hole.kind, hole.wizard);
    HoleWizardState s = made;
    ImGui::PushID("hole-edit");
    // A hole without a wizard record opens as custom, so picking any size, even the one already
    // indexed, applies the standard values to it.
    const bool changed = hole_wizard_page(ctx, s, session.part.units, !hole.wizard.has_value());
    ImGui::PopID();
    // Returning here keeps a hole that was merely viewed exactly as stored, without passing it
    // through the conversion to a state and back.
    if (!changed) return false;
    store_wizard_edit(hole, made, std::move(s));
    return true;
}

}  // namespace cad::ui
