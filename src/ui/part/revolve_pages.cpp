// The Revolve pages: the page of its command, and the kind's page object: its sections of the
// command's page, of a new one's page opened outside its command and of its Edit Feature page,
// the angle rules, and the axis and the closed profile a new one needs.
#include "ui/part/revolve_pages.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cad_core/vec_checks.h"
#include "document/document.h"
#include "document/feature_def.h"
#include "document/feature_value_checks.h"
#include "document/history.h"
#include "document/profile_axis.h"
#include "document/rebuild_texts.h"
#include "document/topology_labels.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/list_building.h"
#include "ui/kit/page_rows.h"
#include "ui/kit/page_widgets.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/create_page.h"
#include "ui/part/extrude_sections.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_rows.h"
#include "ui/part/feature_summaries.h"
#include "ui/part/feature_tree.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_command.h"
#include "ui/part/pm_revolve.h"
#include "ui/part/profile_candidates.h"
#include "ui/part/profile_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

namespace choice = revolve_axis_choice;

// The position is the stored code: 0 is Blind and 1 is Mid-Plane. The functions below compare
// against these numbers, so reordering the labels would swap their meaning.
constexpr std::array<const char*, 2> kEndConditions{"Blind", "Mid-Plane"};

// The "Blind" / "Mid-Plane" drop-down; true when the choice changed.
bool end_condition_combo(UiContext& ctx, std::uint8_t& end_condition) {
    bool changed = false;
    ImGui::PushID("revolve-end-condition");
    // Taken inside the pushed scope and from the combo's own label, so that typed_combo_choice
    // below can refer to the same widget.
    const WidgetId combo = ImGui::GetID("End condition");
    // A stored code above 1 shows as Mid-Plane instead of indexing past the labels; 5, for
    // example, becomes 1.
    if (combo_begin(ctx, "End condition", kEndConditions[std::min<std::size_t>(end_condition, 1)])) {
        for (std::uint8_t i = 0; i < kEndConditions.size(); ++i) {
            // Clicking the entry that is already chosen does not count as a change.
            if (selectable(ctx, kEndConditions[i], i == end_condition).clicked && i != end_condition) {
                end_condition = i;
                changed = true;
            }
        }
        combo_end();
    }
    const std::array<std::string_view, 2> names{kEndConditions[0], kEndConditions[1]};
    // A choice can also arrive as typed text. It is compared with the value a click may just have
    // set, so the same choice is not applied twice.
    if (const auto typed = typed_combo_choice(ctx, combo, names); typed && *typed != end_condition) {
        end_condition = static_cast<std::uint8_t>(*typed);
        changed = true;
    }
    ImGui::PopID();
    return changed;
}

// The rows of the page that bind the direction fields of the command.
void direction_rows(UiContext& ctx, RevolvePm& pm) {
    spaced_separator(6.0f);
    label(ctx, "Direction 1", kHeadingStyle);
    const std::uint8_t before = pm.end_condition;
    // Only the step from Blind to Mid-Plane clears the second direction. Going back to Blind does
    // not bring it back; the user ticks it again.
    if (end_condition_combo(ctx, pm.end_condition) && before == 0 && pm.end_condition == 1) pm.direction_2 = false;
    const bool blind = pm.end_condition == 0;
    // The row is hidden for Mid-Plane, but the flag keeps its value and shows again when Blind
    // returns.
    if (blind) checkbox(ctx, "Reverse Direction", pm.reverse);
    pm_angle_row(ctx, "Angle", pm.angle, 0, 360);
    bool second_changed = false;
    revolve_direction_two_check(ctx, blind, &pm.direction_2, second_changed);
    // Turning on the second direction trims the first angle so that both fit in one turn: 360 with
    // a second angle of 90 becomes 270. The floor of 1 keeps the first angle from vanishing, as
    // when the second is 360. This runs only in the frame the box is ticked, not while the angles
    // are edited later.
    if (second_changed && pm.direction_2 && pm.angle + pm.angle_2 > 360.0) pm.angle = std::max(360.0 - pm.angle_2, 1.0);
    if (pm.direction_2 && blind) pm_angle_row(ctx, "Angle 2", pm.angle_2, 0, 360);
    if (!pm.cut) checkbox(ctx, "Merge result", pm.merge_result);
}

}  // namespace

// Draws the command's page on a copy of its state and stores the copy back once, after all rows
// have run. Picks leave by two routes: a sketch is queued as a selection item for the caller,
// while an axis from the list is applied here after the store. Without an open Revolve command
// nothing is drawn.
void revolve_rows(UiContext& ctx, PartContext state, std::vector<SelectionItem>& queued) {
    RevolvePm* open = open_revolve_state(part_live_tab(state.session.wings));
    if (!open) return;
    RevolvePm pm = *open;
    const PmPickContext context = pm_pick_context(state.session);
    const Document& document = state.session.part;
    std::optional<RevolveAxisChoice> chosen_axis;

    // The profile.
    std::vector<ListEntry> profile_rows;
    if (pm.profile) {
        ListEntry row{tree_row_label(document, *pm.profile), std::nullopt};
        // A profile without a closed contour stays in the box with a note, so the user sees why it
        // does not serve and can remove it.
        if (!has_closed_profile(document, *pm.profile)) row.note = "No closed contour";
        profile_rows.push_back(std::move(row));
    }
    // The single flag axis_box_active drives both boxes, here negated, so exactly one of them is
    // active in a frame.
    const SelectionFrameResult profile_box = pm_selection_frame(
        ctx, "Profile", "Select a sketch with a closed profile.", !pm.axis_box_active, profile_rows, false);
    if (!pm.axis_box_active) {
        std::vector<SketchId> sketches;
        std::vector<std::string> labels;
        for (SketchRow& row : revolve_profile_sketches(sketch_rows_with_labels(sketch_tree_order(document), document),
                                                       pm.profile, document)) {
            // Ids and labels are appended in step because the list reports only the clicked index,
            // which is then looked up among the ids.
            sketches.push_back(row.sketch);
            labels.push_back(std::move(row.label));
        }
        if (auto clicked = pm_choice_list(ctx, "Sketches:", labels))
            queued.push_back(SelectionItem::sketch(sketches[*clicked]));
    }
    ImGui::Dummy(ImVec2(0, 4));

    // The axis.
    std::vector<ListEntry> axis_rows;
    if (pm.axis) {
        ListEntry row{revolve_axis_label(*pm.axis, context) + (pm.axis_preselected ? " (pre-selected)" : ""),
                      std::nullopt};
        // An axis is resolved against the profile, so no error can be noted until a profile is
        // picked. A failing axis stays listed, with the reason beside it.
        if (pm.profile)
            if (auto resolved = resolve_revolve_axis(*pm.axis, *pm.profile, document,
                                                     state.session.rebuild_result().feature_results);
                !resolved)
                row.note = resolved.error();
        axis_rows.push_back(std::move(row));
    }
    const SelectionFrameResult axis_box = pm_selection_frame(
        ctx, "Axis of Revolution", "Select a centerline, line, straight model edge or reference axis.",
        pm.axis_box_active, axis_rows, false);
    if (pm.axis_box_active) {
        const std::vector<RevolveAxisCandidate> candidates =
            revolve_axis_candidates(context.state.part, context.results.feature_results, context.units, pm.profile);
        std::vector<std::string> labels;
        labels.reserve(candidates.size());
        for (const RevolveAxisCandidate& c : candidates) labels.push_back(c.label);
        // The click is only remembered here; applying it now would be undone when the copy is
        // stored back below.
        if (auto clicked = pm_choice_list(ctx, "Axes:", labels)) chosen_axis = candidates[*clicked].axis;
        weak_text(ctx, "Or pick a straight edge in the graphics area.");
    }

    // Box events.
    if (profile_box.activate) pm.axis_box_active = false;
    // The lists above were drawn with the old flag, so a switch of box shows in the next frame.
    if (axis_box.activate) pm.axis_box_active = true;
    if (profile_box.action && profile_box.action->kind == RowAction::Kind::Remove) {
        pm.profile.reset();
        // A pre-selected axis goes away with the profile, whereas one the user picked stays for
        // the next profile.
        if (pm.axis_preselected) {
            pm.axis.reset();
            pm.axis_preselected = false;
        }
        pm.axis_box_active = false;
    }
    if (axis_box.action && axis_box.action->kind == RowAction::Kind::Remove) {
        pm.axis.reset();
        // Cleared along with the axis so that the next one is not labelled as pre-selected.
        pm.axis_preselected = false;
        pm.axis_box_active = true;
    }

    direction_rows(ctx, pm);
    ImGui::Dummy(ImVec2(0, 6));
    weak_text(ctx, "The preview updates as you pick; OK creates the feature as one undo step.");

    *open = pm;
    if (chosen_axis) {
        // Must follow the store of the copy: the call works on the command's own state, and a
        // later store would overwrite what it set. Its success text and its error both go to the
        // status line.
        RevolveMessage message = apply_revolve_axis(*open, *chosen_axis, context);
        state.status_text = message ? *message : message.error();
    }
}

// Unpacks the direction into plain widget values, draws the rows, and rebuilds the variant only if
// something changed. An untouched direction therefore keeps its exact stored angle, with no round
// trip through degrees.
bool revolve_angle_section(UiContext& ctx, RevolveDirection& direction) {
    std::uint8_t end_condition = std::holds_alternative<revolve_direction::MidPlane>(direction) ? 1 : 0;
    const auto* two = std::get_if<revolve_direction::TwoDirections>(&direction);
    bool second = two != nullptr;
    // The variant holds radians and the row shows degrees. With no second direction stored, the
    // row starts at 90, so ticking the box alone stores about 1.5708.
    double angle_2 = two ? two->angle_2 * kRadToDeg : 90.0;
    bool changed = false;
    ImGui::PushID("revolve-angle-section");
    changed |= end_condition_combo(ctx, end_condition);
    // The check box reports through the same flag as the other rows, so ticking it is enough to
    // have the direction rebuilt.
    revolve_direction_two_check(ctx, end_condition != 1, &second, changed);
    if (second && end_condition == 0) changed |= pm_angle_row(ctx, "Angle 2", angle_2, 0, 360);
    ImGui::PopID();
    if (!changed) return false;
    // Mid-Plane is tested first and wins even if the second direction is still ticked; its angle
    // is then dropped, since MidPlane carries none.
    if (end_condition == 1) direction = revolve_direction::MidPlane{};
    else if (second) direction = revolve_direction::TwoDirections{angle_2 * kDegToRad};
    else direction = revolve_direction::OneDirection{};
    return true;
}

// The page before there is any sketch: a plane or an existing closed sketch chosen here becomes
// the selection that create_profile_sketch starts from. Clicks are gathered in one pending item
// and acted on after all widgets are drawn, so the sketch list is not disturbed while it is being
// walked.
void new_sketch_plane_page(UiContext& ctx, AppState& app) {
    struct StandardPlane {
        const char* label;
        std::uint8_t plane;  // selection code: 0 Top, 1 Right, 2 Front
    };
    constexpr std::array<StandardPlane, 3> kPlanes{{{"Front Plane", 2}, {"Top Plane", 0}, {"Right Plane", 1}}};
    std::optional<SelectionItem> pending;

    label(ctx, "Sketch Plane", kHeadingStyle);
    ImGui::PushTextWrapPos(0);
    label(ctx, "Select a plane or a planar face to sketch the revolve profile on.");
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0, 6));
    ImGui::PushID("revolve-profile-plane");
    if (combo_begin(ctx, "Standard plane", "Choose a plane")) {
        for (const StandardPlane& p : kPlanes)
            if (selectable(ctx, p.label, false).clicked) pending = SelectionItem::reference_plane(p.plane);
        combo_end();
    }
    ImGui::PopID();

    // Worked out anew each frame from the active part; when it comes back empty the whole block,
    // heading included, is left out.
    const std::vector<SketchRow> sketches = unused_closed_sketches(
        sketch_rows_with_labels(sketch_tree_order(app.active_session().part), app.active_session().part),
        app.active_session().part);
    if (!sketches.empty()) {
        ImGui::Dummy(ImVec2(0, 8));
        label(ctx, "Or use a closed sketch", kHeadingStyle);
        ImGui::PushID("revolve-closed-sketches");
        for (const SketchRow& row : sketches) {
            const SketchId& sketch = row.sketch;
            // The widget id comes from the sketch's id bytes, not its label, so two sketches with
            // the same name still get separate buttons. The begin and end form is used because the
            // bytes are not a terminated string.
            ImGui::PushID(reinterpret_cast<const char*>(sketch.bytes().data()),
                          reinterpret_cast<const char*>(sketch.bytes().data()) + sketch.bytes().size());
            if (button(ctx, "Use " + row.label).clicked) pending = SelectionItem::sketch(sketch);
            ImGui::PopID();
        }
        ImGui::PopID();
    }
    ImGui::Dummy(ImVec2(0, 8));
    weak_text(ctx,
              "The view turns to face the plane. Sketch a closed profile and a centerline, then Exit Sketch to "
              "set the axis and angle.");
    if (pending) {
        // Replaces the whole selection with the one choice. This has to come before the call
        // below, which receives nothing but the application state.
        app.active_session().selection = {*pending};
        create_profile_sketch(app);
    }
}

// ---- the page object: the kind's value rules and checks

namespace {

// Draws the kind's rows in one of three forms, depending on whether the frame belongs to the
// command, to a new revolve or to an edit, and checks a draft's axis and profile.
class RevolveKindPage final : public KindPageOf<Revolve, CommandKindPage> {
public:
    [[nodiscard]] TreeIcon tree_icon() const override { return TreeIcon::Revolve; }
    [[nodiscard]] bool offers_pattern_shortcuts() const override { return true; }

protected:
    // The command's page; a new one's opened without it: its angle, axis and merge; the Edit
    // Feature page: its angle and direction, the axis it turns about as text (the edit keeps the
    // axis it was made with), and whether it merges.
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, Revolve& r) const override {
        // The command page edits the command's own state, so the definition passed in is left
        // untouched here.
        if (frame.command) {
            revolve_rows(ctx, context, frame.queued_picks);
            return;
        }
        label(ctx, r.cut ? "Revolved Cut" : "Revolve", kHeadingStyle);
        // The angle is written back only when its row reports a change, so converting to degrees
        // for display never shifts the stored radians.
        double degrees = r.angle * kRadToDeg;
        if (!frame.is_edit()) {
            if (pm_angle_row(ctx, "Angle", degrees, 0, 360)) r.angle = degrees * kDegToRad;
            // The axis in the document's unit, as the Edit Feature page words it, not bare millimetre pairs.
            weak_text(ctx, revolve_axis_description(r.axis_origin, r.axis_dir, context.session.part.units));
            if (!r.cut) checkbox(ctx, "Merge into existing body", r.merge_result);
            return;
        }
        if (pm_angle_row(ctx, "Angle", degrees, 0, 360)) {
            r.angle = degrees * kDegToRad;
            frame.changed = true;
        }
        // The call stands on the right of |=, which does not short-circuit, so the section is
        // drawn even when the angle has already changed.
        frame.changed |= revolve_angle_section(ctx, r.direction);
        // A revolve tied to a Reference Axis names that feature, or a placeholder once it is
        // deleted; otherwise the stored origin and direction are described.
        if (r.axis_ref) {
            label(ctx, fmt::format("Axis: {} (the revolve follows it)",
                                   feature_name_or(context.session.part, *r.axis_ref, "a deleted Reference Axis")));
        } else {
            label(ctx, revolve_axis_description(r.axis_origin, r.axis_dir, context.session.part.units));
        }
        if (!r.cut) {
            frame.changed |= checkbox(ctx, "Merge into existing body", r.merge_result).changed;
            // Refers to the item drawn last, so it must stay directly after the check box.
            if (ImGui::IsItemHovered())
                ImGui::SetTooltip("Unchecked: always start a brand new body here, even if one already exists.");
        }
        // The profile by name, and the way to it from the page, as an extrude's page offers: the
        // tree lists the sketch only under the revolve's row, out of sight while that is folded.
        label(ctx, "Profile: " + sketch_name_or_placeholder(context.session.part, r.sketch));
        // The lookup comes first, so no button is drawn for a sketch the document no longer has. A
        // click only records the request in the frame.
        if (context.session.part.sketches.contains(r.sketch) && button(ctx, "Edit Sketch").clicked)
            frame.edit_sketch = r.sketch;
    }

    [[nodiscard]] CheckMessage kind_draft_checks(const Document& document, const Revolve& r,
                                                 const std::optional<SheetParams>& /*typed*/,
                                                 const FeatureCheckServices& /*services*/,
                                                 DraftCheckStep step) const override {
        // The checks run at this one step, in the order axis, crossing, closed profile, and the
        // first failure is the message shown.
        if (step != DraftCheckStep::AfterPickPrompt) return std::nullopt;
        const Vec2& o = r.axis_origin;
        const Vec2& d = r.axis_dir;
        // The squared length is compared, so the limit of 1e-18 means a length of 1e-9: a
        // direction of (1e-8, 0) passes and (1e-10, 0) is refused.
        if (!finite(o) || !finite(d) || !(d[0] * d[0] + d[1] * d[1] > 1e-18)) {
            return "Revolve axis must be finite and non-zero";
        }
        // With the sketch gone there is nothing to test for crossing, and the closed profile check
        // below decides.
        if (const auto it = document.sketches.find(r.sketch); it != document.sketches.end()) {
            if (profile_straddles_axis(it->second.sketch, o[0], o[1], d[0], d[1])) {
                return "The axis of revolution crosses the profile; pick an axis on or outside the profile's edge";
            }
        }
        return check_closed_profile(document, r.sketch);
    }
};

}  // namespace

const CommandKindPage& kind_page(KindTag<Revolve>) {
    // One instance, built on the first call, serves all Revolve pages. The class declares no
    // fields of its own; what a page edits lives in its frame and definition.
    static const RevolveKindPage page;
    return page;
}

}  // namespace cad::ui
