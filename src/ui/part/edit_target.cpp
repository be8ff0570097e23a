/*
 * Gives the panel's current EditTarget its title, its refusal reason, its accept action and its
 * cancel action. Each of these switches on the target's kind, and the target's byte or id says
 * which tool, sketch or feature is meant. The title and refusal functions only read the app state,
 * while accept and cancel change the panel edit state, the live tab's draft, edit or command, and
 * the status line. A field holding refused text stops both the check and the action before their
 * switches. Enter ends in the same accept function, after its own tests of mode and keyboard.
 */
#include "ui/part/core/edit_target_actions.h"

#include <array>

#include "document/feature_deps.h"
#include "document/history.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_edit.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/pm_command.h"
#include "ui/part/profile_commands.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/sketch/sketch_project_geometry.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui {

namespace {

// A SheetMetalPick's byte indexes this array and the prompts below, so an entry must sit at the
// same place in both. Byte 2, for instance, gives "Jog" here and the jog line prompt there.
constexpr std::array<std::string_view, 4> kSheetMetalTitles{"Miter Flange", "Hem", "Jog", "Sketched Bend"};
constexpr std::array<std::string_view, 4> kSheetMetalPrompts{
    "Select one or more connected straight boundary edges", "Select a straight boundary edge on the sheet body",
    "Select a sketch holding the jog line", "Select a sketch containing one bend line"};
constexpr std::string_view kEdgePrompt = "Select a straight boundary edge on the sheet body";
constexpr std::string_view kProfilePlanePrompt = "Select a plane or planar face to sketch the profile on";

// Keeps both lookups in range: 3 stays 3, while 4 or more becomes 0 and reads as "Miter Flange".
std::size_t sheet_index(std::uint8_t kind) { return kind < kSheetMetalTitles.size() ? kind : 0; }

bool feature_exists(const DocumentSession& session, const UuidBytes& id) {
    return find_feature(session.part, FeatureId(id)) != nullptr;
}

}  // namespace

// Returns an owned string, so the title outlives the draft, feature or command whose name it was
// copied from.
std::string edit_target_title(ConstPartContext context, const EditTarget& target) {
    using K = EditTargetKind;
    const PanelEditState& e = context.part_mode.panel_edit;
    switch (target.kind) {
        case K::ProjectGeometry:
            return e.project_geometry && e.project_geometry->repairing ? "Reselect Projected Edge" : "Project Geometry";
        case K::FeaturePage:
            if (!part_live_tab(context.session.wings).draft()) return "Feature";
            // A Hole draft has the same title as the face pick and the positions sketch, so the
            // heading does not change between those targets. Any other draft shows its own name,
            // so "Fillet1" becomes "Fillet1 (new)".
            if (std::holds_alternative<Hole>(part_live_tab(context.session.wings).draft()->definition))
                return "Hole Wizard";
            return part_live_tab(context.session.wings).draft()->name + " (new)";
        case K::EdgeFlangePick: return "Edge Flange";
        case K::SheetMetalPick: return std::string(kSheetMetalTitles[sheet_index(target.byte)]);
        case K::HoleFacePick:
        case K::HolePositionSketch: return "Hole Wizard";
        case K::BaseFlangePlanePick: return "Base Flange";
        case K::SketchPlanePick: return "Sketch";
        // A non-zero byte means the cutting variant, here and for RevolvePlanePick.
        case K::ExtrudePlanePick: return target.byte ? "Cut-Extrude" : "Boss-Extrude";
        case K::FeatureEdit: {
            // The target holds only an id, so the feature can be gone by the time the title is
            // asked for; the general word then stands in.
            const FeatureNode* node = find_feature(context.session.part, FeatureId(target.id));
            return node ? node->name : "Feature";
        }
        case K::CommandPage:
            // A title stored on the panel state wins over the open command's display name, until
            // cancel_edit_target clears it.
            if (e.command_page_title) return *e.command_page_title;
            return part_live_tab(context.session.wings).new_command()
                       ? part_live_tab(context.session.wings).new_command()->command->display_name()
                       : "Command";
        case K::RevolvePlanePick: return target.byte ? "Revolved Cut" : "Revolve";
    }
    // Every case above returns, so only a kind without a case gets here.
    return "Feature";
}

// An empty result means that nothing found here stands in the way of accept. The flag in the
// refusal decides whether accept_reason_display may put "Value error: " in front of the text.
std::optional<AcceptRefusal> edit_target_refusal(const AppState& app, const EditTarget& target) {
    using K = EditTargetKind;
    // These two kinds are the ones treated as having value fields, so refused field text is a
    // value error on them and a plain reason on any other target.
    const bool page = target.kind == K::FeaturePage || target.kind == K::FeatureEdit;
    const auto plain = [](std::string text) { return std::optional<AcceptRefusal>(AcceptRefusal{std::move(text)}); };
    const auto value_error = [](std::string text) {
        return std::optional<AcceptRefusal>(AcceptRefusal{std::move(text), true});
    };
    // A field that holds a text it refused comes first: nothing is built from a value the user
    // did not see.
    if (const auto& refused = app.active_session().part_mode->panel_edit.field_refusal;
        refused && refused->target == target)
        return AcceptRefusal{refused->reason, page};
    // The edge, face and plane picks are refused in every state, with the prompt for the selection
    // as the reason.
    switch (target.kind) {
        case K::EdgeFlangePick: return plain(std::string(kEdgePrompt));
        case K::SheetMetalPick: return plain(std::string(kSheetMetalPrompts[sheet_index(target.byte)]));
        case K::HoleFacePick: return plain("Select a planar model face");
        case K::BaseFlangePlanePick:
        case K::RevolvePlanePick: return plain(std::string(kProfilePlanePrompt));
        case K::SketchPlanePick: return plain("Select a plane or planar face to sketch on");
        case K::ExtrudePlanePick: return plain("Select a plane, a planar face or a sketch");
        case K::HolePositionSketch:
            if (!app.active_session().part.sketches.contains(SketchId(target.id)))
                return plain("Place at least one hole center");
            break;
        case K::FeatureEdit:
            // A vanished feature is deliberately no refusal: accept has to stay possible, because
            // handle_panel_action then closes the edit and clears what still points to the
            // feature.
            if (!feature_exists(app.active_session(), target.id)) return std::nullopt;
            // Only the open edit has values to check; a feature merely shown has nothing to accept.
            if (edit_target_is_active_edit(ConstPartContext{app}, target)) {
                const FeatureEdit& edit = *part_live_tab(app.active_session().wings).open_edit();
                // The values are checked before the preview is asked, so an edit that fails both
                // reports the value to correct and not the build error.
                if (auto m = check_feature_edit_state(app.active_session().part, edit, edit.sheet_working))
                    return value_error(std::move(*m));
                // Accept follows the preview: an edit its preview has refused is not accepted.
                if (auto error = feature_edit_preview_failure(ConstPartContext{app}, edit.feature, edit.definition))
                    return plain("The feature fails to build: " + *error);
            }
            break;
        case K::ProjectGeometry: {
            auto problem = project_geometry_problem(ConstSketchContext{app}, SketchId(target.id));
            if (problem) return plain(std::move(*problem));
            break;
        }
        case K::CommandPage:
            // The open command's own reason comes first: the text under a disabled OK is what
            // the OK itself would report.
            if (part_live_tab(app.active_session().wings).new_command()) {
                // Asked only while a command is open. Without one there is no refusal, and
                // accepting the page does nothing.
                if (auto reason = pm_feature_draft(ConstPartContext{app})) return plain(std::move(*reason));
            }
            break;
        case K::FeaturePage:
            // What the draft's OK would refuse with, without the "Cannot create: " in front.
            // Only a value of the page's own fields is a value error; what the conversion's check
            // or the preview refused is said as it stands.
            if (const auto& draft = part_live_tab(app.active_session().wings).draft())
                return new_feature_refusal(ConstPartContext{app}, draft->definition, draft->sheet_params);
            break;
    }
    // Reached by the cases whose checks found nothing to object to.
    return std::nullopt;
}

// The bare reason for callers that need only the text; the value error flag is dropped and no
// prefix is added.
std::optional<std::string> edit_target_accept_check(const AppState& app, const EditTarget& target) {
    std::optional<AcceptRefusal> refusal = edit_target_refusal(app, target);
    if (!refusal) return std::nullopt;
    return std::move(refusal->text);
}

std::string accept_reason_display(const AcceptRefusal& refusal) {
    // A flagged refusal that merely asks for a selection stays bare, since nothing entered is
    // wrong yet. A flagged "Length is too short" reads "Value error: Length is too short".
    if (!refusal.value_error || is_selection_prompt(refusal.text)) return refusal.text;
    return "Value error: " + refusal.text;
}

// The returned views point to string literals, so they stay valid after the context is gone.
std::pair<std::string_view, std::string_view> edit_target_button_names(ConstPartContext context,
                                                                       const EditTarget& target) {
    if (target.kind == EditTargetKind::ProjectGeometry) {
        const auto& mode = context.part_mode.panel_edit.project_geometry;
        // The mode is tested first because the target can be ProjectGeometry while no mode is
        // stored; the apply and cancel names are then used.
        if (mode && mode->repairing) return {"Accept projected edge repair", "Cancel projected edge repair"};
        return {"Apply project geometry", "Cancel project geometry"};
    }
    return {"Accept feature", "Cancel feature"};
}

// Ends both accept and cancel of a feature edit. If the feature still exists, it becomes the
// selection and the tree's current row; if not, the references to it are removed.
void reselect_after_feature_edit(PartContext context, const FeatureId& feature) {
    PanelEditState& e = context.part_mode.panel_edit;
    const TreeKey key = TreeKey::feature(feature);
    e.page_requested.reset();
    if (find_feature(context.session.part, feature)) {
        // Replaces the whole selection, and the tree's current and focus keys follow, so that the
        // selection and the tree name the same feature.
        context.session.selection = {SelectionItem::feature(feature)};
        e.last_accepted = feature;
        part_live_tab(context.session.wings).tree.current_key = key;
        part_live_tab(context.session.wings).tree.focus_key = key;
        return;
    }
    // The feature is gone. The last accepted feature, the selection and the tree anchor are
    // dropped outright, whereas the dismissed item and the tree's current and focus keys are
    // dropped only if they name this feature, so keys of other rows survive.
    e.last_accepted.reset();
    context.session.selection.clear();
    part_live_tab(context.session.wings).tree.anchor.reset();
    if (e.dismissed_item == key) e.dismissed_item.reset();
    if (part_live_tab(context.session.wings).tree.current_key == key)
        part_live_tab(context.session.wings).tree.current_key.reset();
    if (part_live_tab(context.session.wings).tree.focus_key == key)
        part_live_tab(context.session.wings).tree.focus_key.reset();
    // Cleared only on this path; when the feature still exists, the early return above leaves the
    // flag as it was.
    e.properties_dismissed = false;
}

// Does not ask edit_target_refusal again. Beyond the refused field text, each case relies on its
// own tests and on those of the function it calls.
void handle_panel_action(AppState& app, const EditTarget& target) {
    using K = EditTargetKind;
    PanelEditState& e = app.active_session().part_mode->panel_edit;
    // The target is compared so that a refusal recorded for another target does not block this
    // one.
    if (e.field_refusal && e.field_refusal->target == target) {
        app.status_text = "Cannot accept: " + e.field_refusal->reason;
        return;
    }
    switch (target.kind) {
        case K::EdgeFlangePick:
        // Nothing can be committed before an edge is picked, so the waiting state is left
        // untouched.
        case K::SheetMetalPick: return;
        case K::HoleFacePick:
        case K::BaseFlangePlanePick:
        case K::SketchPlanePick:
        case K::ExtrudePlanePick:
        // Accepting a face or plane pick commits nothing and leaves the pick pending; it only lets
        // the properties show again.
        case K::RevolvePlanePick: e.properties_dismissed = false; return;
        case K::HolePositionSketch:
            // Leaving the positions sketch completes the wizard, as Finish Positions does.
            if (app.active_session().part.sketches.contains(SketchId(target.id))) exit_sketch(app);
            // Done even when the sketch no longer exists and there was nothing to exit.
            e.properties_dismissed = false;
            return;
        case K::FeatureEdit: {
            const FeatureId feature(target.id);
            // A feature that is shown without an open edit skips the preview test and the commit
            // below and is simply reselected.
            const bool editing = edit_target_is_active_edit(ConstPartContext{app}, target);
            if (!find_feature(app.active_session().part, feature)) {
                // With the feature gone there is nothing to commit to, so the edit is closed
                // without a commit before the references are cleared.
                if (editing) part_live_tab(app.active_session().wings).close_edit();
                reselect_after_feature_edit(PartContext{app}, feature);
                return;
            }
            if (editing) {
                // Accept follows the preview: an edit its preview refused stays open. The edit's
                // own checks run once, in its commit (a field's refused text stopped it above).
                const FeatureEdit& edit = *part_live_tab(app.active_session().wings).open_edit();
                if (feature_edit_preview_failure(ConstPartContext{app}, feature, edit.definition)) return;
                // A failed commit returns before the reselect, so the selection and the tree are
                // not moved as if the edit were finished.
                if (!commit_feature_edit(PartContext{app}, feature)) return;
            }
            reselect_after_feature_edit(PartContext{app}, feature);
            return;
        }
        case K::ProjectGeometry: apply_project_geometry(SketchContext{app}, SketchId(target.id)); return;
        case K::FeaturePage:
            if (part_live_tab(app.active_session().wings).draft()) {
                // Copied before the commit, which may take the draft away together with its name.
                const std::string name = part_live_tab(app.active_session().wings).draft()->name;
                const std::size_t before = app.active_session().part.features.size();
                // A successful commit is not enough for the message; the feature count must have
                // grown too. Going from 5 to 6 features reports the name, while a commit that
                // leaves 5 keeps the status line as it is.
                if (commit_active_pm(PartContext{app}) && app.active_session().part.features.size() > before)
                    app.status_text = name + " created";
            }
            return;
        case K::CommandPage:
            if (part_live_tab(app.active_session().wings).new_command()) accept_property_manager(PartContext{app});
            return;
    }
}

void cancel_edit_target(AppState& app, const EditTarget& target) {
    using K = EditTargetKind;
    PanelEditState& e = app.active_session().part_mode->panel_edit;
    // The status line and the draft's name are both saved before anything is cancelled, because
    // the FeaturePage case needs them after the page has closed.
    const std::string prompt = app.status_text;
    const std::optional<std::string> draft =
        part_live_tab(app.active_session().wings).draft()
            ? std::optional(part_live_tab(app.active_session().wings).draft()->name)
            : std::nullopt;
    switch (target.kind) {
        case K::ProjectGeometry:
            // Must come before the reset below, since the wording depends on the stored mode's
            // repairing flag.
            app.status_text = e.project_geometry && e.project_geometry->repairing ? "Projected edge repair cancelled"
                                                                                  : "Project Geometry cancelled";
            e.project_geometry.reset();
            cancel_project_geometry(SketchContext{app});
            return;
        case K::FeaturePage: {
            // The page's own Cancel may have taken the draft down already.
            if (part_live_tab(app.active_session().wings).draft()) close_property_manager(PartContext{app});
            // The page's prompt ("..., then accept") must not outlive the page: unless the
            // cancel said something of its own, the line says what was cancelled.
            if (draft && app.status_text == prompt) app.status_text = *draft + " cancelled";
            e.properties_dismissed = false;
            return;
        }
        case K::EdgeFlangePick:
            e.edge_flange_waiting = false;
            app.status_text = "Edge Flange cancelled";
            e.properties_dismissed = false;
            return;
        case K::SheetMetalPick:
            e.pending_sheet_metal.reset();
            app.status_text = std::string(kSheetMetalTitles[sheet_index(target.byte)]) + " cancelled";
            e.properties_dismissed = false;
            return;
        case K::FeatureEdit:
            // Only an open edit has anything to cancel; for a feature that is merely shown, the
            // reselect is all that happens.
            if (edit_target_is_active_edit(ConstPartContext{app}, target))
                cancel_feature_edit(PartContext{app}, FeatureId(target.id));
            reselect_after_feature_edit(PartContext{app}, FeatureId(target.id));
            return;
        case K::CommandPage:
            // Cleared even when no command is open, because edit_target_title would otherwise
            // prefer this title on the next command page.
            e.command_page_title.reset();
            if (part_live_tab(app.active_session().wings).new_command()) cancel_property_manager(PartContext{app});
            return;
        case K::HoleFacePick:
        case K::BaseFlangePlanePick:
        case K::SketchPlanePick:
        case K::ExtrudePlanePick:
        case K::HolePositionSketch:
        case K::RevolvePlanePick: {
            // The command's own cancel, which also takes away a sketch it made; the panel names
            // the command by its title.
            const std::string title = edit_target_title(ConstPartContext{app}, target);
            cancel_profile_feature(app);
            // Written after the cancel so that it replaces any text the cancel left. An
            // ExtrudePlanePick with a non-zero byte gives "Profile feature Cut-Extrude cancelled".
            app.status_text = "Profile feature " + title + " cancelled";
            e.properties_dismissed = false;
            return;
        }
    }
}

// True means that Enter was used up, even if the action then refused to accept; false leaves the
// key to others.
bool accept_on_enter(AppState& app, const KeyboardGate& gate, bool keyboard_taken) {
    const auto target = current_edit_target(ConstSketchContext{app});
    if (!target) return false;
    const bool project = target->kind == EditTargetKind::ProjectGeometry;
    // Project Geometry can be accepted in any mode except Assembly, every other target only in
    // Part mode.
    const bool eligible = app.active_session().editor_mode != EditorMode::Assembly &&
                          (project || app.active_session().editor_mode == EditorMode::Part);
    // A window or prompt over the panel (the palette, New Document, a delete confirmation...)
    // owns Enter for every target, not only for Project Geometry: Enter that picks a document kind
    // or confirms a prompt must not also accept the page underneath it.
    if (!eligible || gate.shortcuts_blocked || !gate.plain_enter) return false;
    // Project Geometry depends on its own gate flag and ignores keyboard focus. The other targets
    // give way as soon as something else holds the keyboard, so that Enter meant for it does not
    // accept the page.
    if (project ? !gate.project_geometry_open : (keyboard_taken || gate.keyboard_focus)) return false;
    handle_panel_action(app, *target);
    return true;
}

}  // namespace cad::ui
