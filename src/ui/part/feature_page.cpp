/*
 * Each frame feature_pm_page builds a WorkingCopy, lets the kind's sections write into it, checks
 * the result and then hands it to one of two apply steps. apply_in_place keeps the copy in the
 * tab's open FeatureEdit and drives the preview; apply_at_once records the change in the document,
 * or parks it in that same open edit while it is unfinished or invalid. The open edit is therefore
 * what carries unrecorded values from one frame to the next, and working_copy reads it back first.
 * Steps that may replace or move the feature nodes come last, since the page holds a pointer to
 * one.
 */
#include "ui/part/feature_page.h"
#include "ui/part/part_live_tab_state.h"

#include <cmath>

#include <fmt/format.h>
#include <imgui.h>

#include "cad_core/format.h"
#include "cad_core/variant.h"
#include "cad_core/vec_checks.h"
#include "document/configurations.h"
#include "document/feature_kind_traits.h"
#include "document/feature_value.h"
#include "document/feature_value_checks.h"
#include "document/history.h"
#include "document/parameters.h"
#include "document/part_edits.h"
#include "document/profile_axis.h"
#include "ui/kit/widgets.h"
#include "ui/part/configuration_dropdown.h"
#include "ui/part/core/edit_target_actions.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/create_page.h"
#include "ui/part/extrude_sections.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_edit.h"
#include "ui/part/feature_edit_panes.h"
#include "ui/part/feature_rows.h"
#include "ui/part/feature_sections_b.h"
#include "ui/part/feature_summaries.h"
#include "ui/part/page_equations.h"
#include "ui/part/page_openers.h"
#include "ui/part/pattern_shortcuts.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/profile_commands.h"
#include "ui/part/sheet_metal_panes.h"
#include "ui/part/sheet_metal_sections.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/edit_target.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

// The copy of the feature the page edits this frame.
struct WorkingCopy {
    FeatureId id;
    std::string name;
    FeatureDef definition;
    std::optional<SheetParams> sheet;  // the three kinds that type sheet parameters
    bool relief_follows_thickness = false;
    std::optional<std::string> allowance_text;     // Edge Flange only
    std::map<std::string, std::string> equations;  // the equations that drive its values
    bool changed = false;
    std::optional<SketchId> edit_sketch;  // the source sketch the page asked to open
};

// Absolute tolerance, so that lengths in millimetres which differ only by rounding count as equal.
bool near(double a, double b) { return std::abs(a - b) <= 1e-9; }

// The first bend of the feature decides. The result always holds a text: it is empty both when
// that bend has no override and when the feature has no bend.
std::optional<std::string> stored_allowance(const Document& part, const FeatureId& feature) {
    for (const BendRecord& bend : part.bends) {
        if (bend.feature == feature)
            return bend.allowance_override_mm ? format_number(*bend.allowance_override_mm) : std::string();
    }
    return std::string();
}

// Starts from the document's values for the feature and replaces them with those of the open edit,
// but only if that edit belongs to this feature; an edit of another feature is ignored.
WorkingCopy working_copy(ConstPartContext context, const FeatureNode& node) {
    WorkingCopy w;
    w.id = node.id;
    w.name = node.name;
    w.definition = configured_definition(context.session.part, node);
    const FeatureEdit* open = part_live_tab(context.session.wings).open_edit();
    const FeatureEdit* edit = open && open->feature == node.id ? open : nullptr;
    w.equations = feature_equations_of(context.session.part, node.id);
    if (edit) {
        w.name = edit->name;
        w.definition = edit->definition;
        w.equations = edit->equations;
    }
    if (page_types_sheet_params(node.def)) {
        w.sheet = edit && edit->sheet_working ? *edit->sheet_working
                                              : effective_sheet_params(context.session.part, std::nullopt);
        // Without an edit the flag is derived from the numbers: thickness 1.5 with relief width
        // and depth both 1.5 gives true, a depth of 2 gives false. With an edit the stored flag
        // wins, so passing through equal values while typing does not switch it.
        w.relief_follows_thickness = edit ? edit->relief_follows_thickness
                                          : near(w.sheet->relief_width_mm, w.sheet->thickness_mm) &&
                                                near(w.sheet->relief_depth_mm, w.sheet->thickness_mm);
    }
    // Stays unset for other kinds, which differs from an empty text: that one means an Edge Flange
    // without an override.
    if (std::holds_alternative<EdgeFlange>(node.def))
        w.allowance_text =
            edit && edit->allowance_text ? *edit->allowance_text : stored_allowance(context.session.part, node.id);
    return w;
}

bool helix_rows(UiContext& ctx, UnitSystem units, Helix& h) {
    bool changed = false;
    label(ctx, "Helix/Spiral", kHeadingStyle);
    changed |= pm_length_row(ctx, "Radius", h.radius, units);
    changed |= pm_length_row(ctx, "Pitch", h.pitch, units);
    changed |= pm_number_row(ctx, "Revolutions", h.revolutions, 0.01, 1000.0, 0.1f);
    // The choice widget works on a bool, so the handedness is converted before the call and
    // written back after it; `changed` alone tells whether the user altered it.
    bool left = h.handedness == Handedness::Left;
    helix_handedness_choice(ctx, left, changed);
    h.handedness = left ? Handedness::Left : Handedness::Right;
    // Derived on every frame and not stored: pitch 5 with 4 revolutions shows 20.000 mm. The text
    // is in millimetres whatever unit system the rows above use.
    label(ctx, fmt::format("Height {:.3f} mm (pitch × revolutions)", h.pitch * h.revolutions));
    return changed;
}

// The sections of a kind without a page object, after the shared ones.
bool pageless_sections(UiContext& ctx, AppState& app, WorkingCopy& w) {
    const Document& part = app.active_session().part;
    const UnitSystem units = part.units;
    // The visit serves to choose a branch by the kind held at compile time; the last branch passes
    // on the whole variant instead of `d`.
    return std::visit(
        [&](auto& d) -> bool {
            using T = std::decay_t<decltype(d)>;
            bool c = false;
            if constexpr (page_kind_of<T>().family != PageFamily::None) {
                // Its object draws the page (feature_pm_page).
            } else if constexpr (std::is_same_v<T, Helix>) {
                c |= helix_rows(ctx, units, d);
            } else {
                // The other kinds without a page family (feature_kind_look.h): patterns, bodies,
                // surfaces and reference geometry.
                c |= feature_page_sections_b(ctx, app, w.id, w.definition);
            }
            return c;
        },
        w.definition);
}

// The reason the panel shows beside its OK for this feature, when it shows this feature.
std::optional<std::string> panel_reason(const AppState& app, const FeatureId& feature) {
    // Any mismatch gives no reason: assembly mode, no current target, a target that is not a
    // feature edit, or one for another feature. The caller compares the result with its own error
    // to avoid printing the same sentence twice.
    if (app.active_session().editor_mode == EditorMode::Assembly) return std::nullopt;
    const auto target = current_edit_target(ConstSketchContext{app});
    if (!target || target->kind != EditTargetKind::FeatureEdit || target->id != feature.bytes()) return std::nullopt;
    return edit_target_accept_check(app, *target);
}

// Leaves `sheet_before` empty, since open_edit fills it in from the document. The result can also
// serve as a mere probe for the checks, without any edit being opened.
FeatureEdit as_edit(const WorkingCopy& w) {
    return FeatureEdit{.feature = w.id,
                       .name = w.name,
                       .allowance_text = w.allowance_text,
                       .definition = w.definition,
                       .relief_follows_thickness = w.relief_follows_thickness,
                       .sheet_before = std::nullopt,
                       .sheet_working = w.sheet,
                       .equations = w.equations};
}

// Keeps the edit of this feature open with the working copy, as the panel's target.
void open_edit(PartContext context, FeatureEdit edit) {
    edit.sheet_before = context.session.part.sheet_params;
    keep_feature_edit(context, std::move(edit));
}

// An open edit of another feature is left alone.
void drop_edit_of(PartContext context, const FeatureId& feature) {
    if (const FeatureEdit* open = part_live_tab(context.session.wings).open_edit(); open && open->feature == feature)
        part_live_tab(context.session.wings).close_edit();
}

// Never writes the values to the document itself: it keeps the edit open and brings the preview
// into line with it.
void apply_in_place(AppState& app, const FeatureNode& node, WorkingCopy& w, const std::optional<std::string>& error) {
    const FeatureEdit* open = part_live_tab(app.active_session().wings).open_edit();
    const bool editing = open && open->feature == w.id;
    // Merely looking at a page opens no edit. Once one is open it is refreshed every frame, even
    // with nothing changed, so a value set back to the original replaces the earlier one. This
    // comes before the sketch is opened, because the working copy ends with the frame and its
    // changes would be lost.
    if (w.name != node.name || w.changed || editing) open_edit(PartContext{app}, as_edit(w));
    if (w.edit_sketch) {
        edit_feature_sketch(app, w.id, *w.edit_sketch);
        return;
    }
    // Compared with the document's definition, not with the previous frame, so undoing a change by
    // hand counts as unchanged and ends the preview below.
    bool unchanged = feature_defs_equal(w.definition, configured_definition(app.active_session().part, node));
    // For a feature that converts a solid, the sheet parameters are part of the outcome: a new
    // thickness alone must still lead to a preview.
    if (unchanged && converts_a_solid(w.definition)) unchanged = w.sheet == app.active_session().part.sheet_params;
    // Nothing to show, a reference plane, or values that fail the check: a preview still running
    // is cancelled so that the model does not show outdated values.
    if (unchanged || std::holds_alternative<ReferencePlane>(w.definition) || error) {
        if (app.active_session().preview_source) cancel_feature_preview(app.active_session());
        return;
    }
    const PreviewTarget target{true, w.id};
    // The page runs every frame, so a preview is requested only when its target or definition
    // differs from the one already there.
    const bool same = app.active_session().preview_source && app.active_session().preview_source->target == target &&
                      feature_defs_equal(app.active_session().preview_source->definition, w.definition);
    if (!same) preview_feature_edit(PartContext{app}, w.id, w.definition);
}

// One undo step per committed change: while a field of the page is still being typed into or
// dragged, the change waits in the open edit.
void apply_at_once(PartContext context, const FeatureNode& node, const WorkingCopy& w,
                   const std::optional<std::string>& error, bool interacting) {
    const bool renamed = w.name != node.name;
    const bool redefined = !feature_defs_equal(w.definition, configured_definition(context.session.part, node));
    // Also reached when a value was typed and then set back, in which case the parked edit must
    // go.
    if (!renamed && !redefined) {
        drop_edit_of(context, w.id);
        return;
    }
    if (interacting) {
        FeatureEdit parked = as_edit(w);
        // The sheet parameters are not carried along: this path records only a name and a
        // definition.
        parked.sheet_working.reset();
        open_edit(context, std::move(parked));
        return;
    }
    const FeatureId id = w.id;
    // A rename does not wait for valid values. With a new name and a failing definition, the name
    // is recorded alone and the definition stays parked below; with no error both go into the same
    // call.
    if (renamed || (redefined && !error))
        record_feature_page_change(context.session, id, w.name, error ? std::nullopt : std::optional(w.definition),
                                   configuration_scope(context));
    // Keeps the rejected values on the page, where the next frame's working copy picks them up;
    // without this the field would jump back to the document's value.
    if (redefined && error) {
        FeatureEdit parked = as_edit(w);
        parked.sheet_working.reset();
        open_edit(context, std::move(parked));
    } else {
        drop_edit_of(context, id);
    }
}

}  // namespace

// Every kind with an edit page keeps an open edit; the others apply each change at once.
bool edited_in_place(const FeatureDef& definition) { return page_kind(definition).edit_page; }

bool page_types_sheet_params(const FeatureDef& definition) { return sets_up_sheet_metal(definition); }

void feature_pm_page(UiContext& ctx, AppState& app, const FeatureId& feature) {
    // Points into the part's feature list, so it holds only until that list changes.
    const FeatureNode* found = find_feature(app.active_session().part, feature);
    if (!found) {
        weak_text(ctx, "Feature no longer exists.");
        return;
    }
    WorkingCopy w = working_copy(ConstPartContext{app}, *found);

    feature_name_row(ctx, w.name);
    // Refers to the item drawn last, so it must directly follow the name row.
    bool interacting = ImGui::IsItemActive();
    configuration_scope_row(ctx, PartContext{app}, w.definition);
    ImGui::Separator();
    if (const auto* failed = std::get_if<feature_status::Error>(&found->status))
        value_error_text(ctx, "Feature error: " + failed->message);

    fold_legacy_extrude_flags(w.definition);  // older files; not a change of the user's
    // The feature's position in the history. It was found above, so the fallback to the list's
    // size is not reached in practice.
    const std::size_t index = [&] {
        for (std::size_t i = 0; i < app.active_session().part.features.size(); ++i)
            if (app.active_session().part.features[i].id == feature) return i;
        return app.active_session().part.features.size();
    }();
    const FeatureKindPage* kind = feature_kind_page(w.definition);
    if (kind) {
        // The frame is given pointers into the working copy, so the sections edit `w` directly and
        // only the flags and requests have to be copied back.
        KindPageFrame frame(w.definition, feature, index);
        frame.sheet = &w.sheet;
        frame.relief = &w.relief_follows_thickness;
        frame.allowance_text = &w.allowance_text;
        // The equations are offered before the sections draw and taken back afterwards; an
        // equation change counts as a change of the page like any other.
        offer_page_equations(ctx, w.definition, w.equations);
        kind->sections(ctx, PartContext{app}, frame);
        frame.changed |= take_page_equations(ctx, w.definition, w.equations);
        if (frame.sketch_on_plane) new_sketch_on_feature_plane(SketchContext{app}, *frame.sketch_on_plane);
        w.changed |= frame.changed;
        if (frame.edit_sketch) w.edit_sketch = frame.edit_sketch;
    } else {
        w.changed |= pageless_sections(ctx, app, w);
    }
    // Covers all the fields drawn since, so apply_at_once holds a change back until typing or
    // dragging ends.
    interacting |= ImGui::IsAnyItemActive();

    // The end of the frame: the check, its line, the follow-up commands, then the apply step.
    FeatureEdit probe = as_edit(w);
    std::optional<std::string> error = check_feature_edit_state(app.active_session().part, probe, w.sheet);
    // Runs only when the first check passes, so the earlier message is the one shown.
    if (!error)
        error = cached_sheet_conversion_message(app.active_session(), w.definition,
                                                effective_sheet_params(app.active_session().part, w.sheet), index);
    // Silent when the panel already shows the same sentence; a different reason there does not
    // suppress this one.
    if (error && panel_reason(app, feature) != error) value_error_text(ctx, "Value error: " + *error);
    const bool follow_ups = kind && kind->offers_pattern_shortcuts();
    if (follow_ups && !error) {
        ImGui::Separator();
        pattern_shortcut_row(ctx, PartContext{app}, feature);
    }
    // Not offered while the values fail the check. The request is held by value, so it outlives
    // the apply step.
    std::optional<TrimSurface> trim = error ? std::nullopt : trim_surface_section(ctx, PartContext{app}, feature);

    // Both read the node before the apply step may replace it, never after.
    if (edited_in_place(w.definition)) apply_in_place(app, *found, w, error);
    else apply_at_once(PartContext{app}, *found, w, error, interacting);
    // Adding a feature moves the nodes `found` points into: the trim waits until the page is done.
    if (trim) add_trim_surface(PartContext{app}, std::move(*trim));
}

}  // namespace cad::ui
