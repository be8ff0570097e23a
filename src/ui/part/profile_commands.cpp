/*
 * Carries a profile-based command from its start to its feature page, with profile_step in the
 * panel state as the shared record of where it stands. Starting a command records a waiting step.
 * create_profile_sketch then turns the selection into a new sketch, which moves the step on to
 * drawing, or hands an existing sketch to start_feature_preview. That function tests the sketch
 * and either opens the page or sends the user back to draw. A revision number travels from the
 * step into the page, so that cancelling can remove a sketch the command made itself. The later
 * functions reopen the sketches behind features and open pages.
 */
#include "ui/part/profile_commands.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "document/feature_value.h"
#include "document/history.h"
#include "document/open_flange.h"
#include "document/part_edits.h"
#include "document/profile_axis.h"
#include "document/sketch_facts.h"
#include "document/undo.h"
#include "features/hole_sizes.h"
#include "features/plane_eval.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_edit.h"
#include "ui/part/hole_wizard.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_command.h"
#include "ui/part/pm_revolve.h"
#include "ui/part/sheet_metal_commands.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/edit_target.h"
#include "ui/state/mode_facts.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"
#include "ui/state/status_texts.h"
#include "ui/view3d/plane_drag.h"
#include "ui/view3d/zoom_fit.h"

namespace cad::ui {

namespace {

using Kind = ProfileCommandKind;
using Step = PanelEditState::ProfileStep;

// What each kind calls its profile and the undo labels of a new profile sketch.
struct KindTexts {
    // Begins the drawing prompt, so the Cut row reads "Cut profile: sketch the closed shape, then
    // Exit Sketch".
    std::string_view profile;
    std::string_view on_face;
    std::string_view on_standard_plane;
};
// Indexed by the numeric value of the kind, so the rows must keep the order of the enumerators.
// The Hole Wizard row can leave its standard-plane label empty because create_profile_sketch
// refuses reference planes for holes before it reads that label.
constexpr std::array<KindTexts, 7> kKindTexts{{
    {"Boss profile", "new boss profile sketch on face", "new boss profile sketch"},
    {"Cut profile", "new cut profile sketch on face", "new cut profile sketch"},
    {"Hole positions", "new Hole Wizard positions sketch", ""},
    {"Base Flange profile", "new base flange profile sketch on face", "new base flange profile sketch"},
    {"Revolve profile", "new revolve profile sketch on face", "new revolve profile sketch"},
    {"Revolved Cut profile", "new revolve profile sketch on face", "new revolve profile sketch"},
    {"", "new sketch on plane", "new sketch on plane"},
}};
// Shared by the kinds that accept a datum plane, so this undo label does not tell a boss from a
// cut.
constexpr std::string_view kDatumProfileLabel = "new feature profile on datum plane";

// The index is clamped to 6, the last row: a kind with the value 9 would read the plain sketch
// texts instead of memory past the array.
const KindTexts& texts(Kind kind) { return kKindTexts[std::min<std::size_t>(static_cast<std::size_t>(kind), 6)]; }

std::string draw_profile_prompt(Kind kind) {
    return fmt::format("{}: sketch the closed shape, then Exit Sketch", texts(kind).profile);
}

// Where a page opened on a sketch came from: the revision to go back to when the command made
// the sketch itself, none when the sketch existed before.
using Origin = std::optional<std::uint64_t>;

// An origin of 42 gives created = true and start_revision = 42. Without an origin created is false
// and the 0 is a mere filler, which is why readers of start_revision must look at created first.
Step drawing_step(Kind kind, const SketchId& sketch, const Origin& origin) {
    return Step{.phase = Step::Phase::DrawingProfile,
                .kind = kind,
                .start_revision = origin.value_or(0),
                .saved_pick_filter = std::nullopt,
                .sketch = sketch,
                .created = origin.has_value()};
}

// A closed profile, or one open chain of lines and arcs.
bool sketch_has_profile(const DocumentSession& session, const SketchId& sketch) {
    // The lookup needs a sketch that exists; start_feature_preview checks that before it gets
    // here.
    return open_flange_profile(session.part.sketches.at(sketch).sketch).has_value();
}

// Leaves sketch mode without the bookkeeping of Exit Sketch: nothing is re-solved, rebuilt or
// handed to a waiting command.
void leave_sketch_unrecorded(AppState& app) {
    // Returns early in the other modes, so a caller may use it without knowing whether a 2D sketch
    // is open.
    if (app.active_session().editor_mode != EditorMode::Sketch) return;
    sketch_cancel_transient(SketchContext{app});
    reset_sketch_tool_state(SketchContext{app});
    app.active_session().part_mode->panel_edit.project_geometry.reset();
    // Drops the link set by edit_feature_sketch; left in place, it would outlive the sketch
    // session it belongs to.
    sketch_tab_state(app.active_session()).entry.sketch_from_feature.reset();
    app.active_session().editor_mode = EditorMode::Part;
    app.active_session().active_sketch.reset();
    // The exchange takes the saved projection and empties the slot in one step, so leaving a
    // second time finds nothing and does not touch the camera.
    if (auto saved = std::exchange(sketch_tab_state(app.active_session()).entry.saved_projection, std::nullopt))
        app.active_session().camera.projection = *saved;
}

// Part mode with the sketch alone selected, as a page on it expects.
void part_mode_selecting(AppState& app, const SketchId& sketch) {
    leave_sketch_unrecorded(app);
    // Set here as well because leave_sketch_unrecorded does nothing in a mode other than Sketch, a
    // 3D sketch for example, and the page needs part mode in that case too.
    app.active_session().editor_mode = EditorMode::Part;
    app.active_session().selection.assign(1, SelectionItem::sketch(sketch));
    app.active_session().hovered.reset();
}

// Opens the sketch for the positions of holes, without turning the view.
void draw_hole_positions(AppState& app, const SketchId& sketch, const Origin& origin) {
    // Saved only when coming from outside a 2D sketch. If one is already open, the slot may hold
    // the projection from before it was entered, and overwriting that would make leaving restore
    // the wrong view.
    if (app.active_session().editor_mode != EditorMode::Sketch)
        sketch_tab_state(app.active_session()).entry.saved_projection = app.active_session().camera.projection;
    reset_sketch_tool_state(SketchContext{app});
    app.active_session().editor_mode = EditorMode::Sketch;
    app.active_session().active_sketch = sketch;
    app.active_session().selection.clear();
    app.active_session().hovered.reset();
    // The step must name the same sketch as active_sketch: waiting_profile_feature reports the
    // command only while the two agree.
    app.active_session().part_mode->panel_edit.profile_step = drawing_step(Kind::HoleWizard, sketch, origin);
    // Centres already placed are there to be dragged: the Point tool would take the drag as a click.
    if (count_sketch_points(app.active_session().part, sketch) == 0)
        set_active_sketch_tool(SketchContext{app}, SketchTool::Point);
}

// Enters the sketch again for the user to finish the profile the feature needs.
void keep_drawing(AppState& app, Kind kind, const SketchId& sketch, const Origin& origin, std::string prompt) {
    // Entering comes first, so that the step and the prompt set below stand whatever
    // enter_sketch_mode does to either of them.
    enter_sketch_mode(SketchContext{app}, sketch);
    app.active_session().part_mode->panel_edit.profile_step = drawing_step(kind, sketch, origin);
    app.status_text = std::move(prompt);
}

// Opens the page of a boss or a cut with starting values. The origin must not refer into the
// profile step, since that step is ended on the first line; start_feature_preview passes a copy of
// its own.
void open_extrude_page(AppState& app, Kind kind, const SketchId& sketch, const Origin& origin) {
    end_profile_step(SketchContext{app});
    part_mode_selecting(app, sketch);
    FeatureDef definition;
    std::string_view prefix;
    if (kind == Kind::Boss) {
        ExtrudeBoss boss;
        boss.sketch = sketch;
        boss.distance = 10.0;
        boss.distance_2 = 10.0;
        definition = boss;
        prefix = "Extrude";
    } else {
        // A cut drawn on a model face goes into the material behind the face, away from its
        // outward normal; on a standard plane the sketch's own normal is the natural side.
        const bool on_face =
            std::holds_alternative<plane_ref::Face>(app.active_session().part.sketches.at(sketch).plane.as_variant());
        ExtrudeCut cut;
        cut.sketch = sketch;
        cut.distance = 10.0;
        // Only a sketch plane held as a Face reverses the cut; a datum plane is treated like a
        // standard plane.
        cut.reverse = on_face;
        cut.end = extrude_end::ThroughAllOneWay{};
        cut.distance_2 = 10.0;
        definition = cut;
        prefix = "Cut";
    }
    // With the step ended, the page is what holds the origin. An empty one tells it that the
    // sketch was there before the command and is not to be rolled back.
    open_feature_page(PartContext{app}, NewFeaturePage{.definition = std::move(definition),
                                                       .name = next_feature_name(app.active_session().part, prefix),
                                                       .box = std::nullopt,
                                                       .origin = origin});
    app.status_text = kind == Kind::Boss
                          ? "Extruded Boss/Base: set the depth, then accept the preview"
                          : "Extruded Cut: Through All is ready; adjust the cut, then accept the preview";
}

// Ends the wait and makes the command's profile sketch on the plane; the user draws in it next.
SketchId new_profile_sketch(AppState& app, std::string_view label, const PlaneRef& plane) {
    // A copy, because the step is ended on the next line and its kind and start revision are
    // needed after that. The step must be set on entry; create_profile_sketch has tested this
    // before it calls.
    const Step waiting = *app.active_session().part_mode->panel_edit.profile_step;
    end_profile_step(SketchContext{app});
    const SketchId id = create_sketch_on_plane(SketchContext{app}, label, plane);
    // Passing the revision as a value marks the sketch as created by the command. If the command
    // started at revision 7 and the sketch made revision 8, cancelling returns to 7 and the sketch
    // goes.
    app.active_session().part_mode->panel_edit.profile_step = drawing_step(waiting.kind, id, waiting.start_revision);
    return id;
}

// Null both for an id that finds no feature and for a feature of another type, so callers need a
// single test.
const FeatureNode* reference_plane_feature(const DocumentSession& session, const SelectionItem& item) {
    const FeatureNode* node = find_feature(session.part, FeatureId(item.id));
    return node && std::holds_alternative<ReferencePlane>(node->def) ? node : nullptr;
}

// None when the face gives no plane; the wording of the refusal is left to the caller.
std::optional<PlaneRef> planar_face(ConstPartContext context, const SelectionItem& item) {
    auto face = selected_face_plane(context.session, FeatureId(item.id), item.index);
    if (!face) return std::nullopt;
    return PlaneRef(plane_ref::Face{std::move(*face)});
}

// The plain Sketch command's pick: a new sketch on the plane, nothing more.
bool sketch_plane_pick(AppState& app, const SelectionItem& item) {
    // Settles on a plane reference, tests that it resolves, and then makes the sketch. Each
    // refusal returns before the step is ended, so the command goes on waiting and the user can
    // pick again.
    std::optional<PlaneRef> plane;
    switch (item.kind) {
        case SelectionKind::Face:
            plane = planar_face(ConstPartContext{app}, item);
            if (!plane) {
                app.status_text = "Sketch: select a planar face or a plane";
                return false;
            }
            break;
        case SelectionKind::Sketch:
            app.status_text = "Sketch: select a plane or planar face; Edit Sketch opens an existing sketch";
            return false;
        case SelectionKind::Feature:
            // Refused without a message, so the prompt already in the status line stays.
            if (!reference_plane_feature(app.active_session(), item)) return false;
            plane = plane_ref::Datum{FeatureId(item.id)};
            break;
        case SelectionKind::ReferencePlane:
            // Plane numbers 0, 1 and 2 pass unchanged and a larger one, say 5, becomes 2, which
            // keeps the cast within the three reference planes.
            plane = plane_ref::Reference{static_cast<RefPlane>(std::min<std::uint8_t>(item.plane, 2))};
            break;
        default: return false;
    }
    // A datum plane or face can be named and still give no plane in the current rebuild, so it is
    // resolved before the step or the part is changed.
    if (auto resolved = plane_for_plane_ref(app.active_session().part,
                                            app.active_session().rebuild_result().feature_results, *plane);
        !resolved) {
        app.status_text = "Cannot start sketch: " + resolved.error().to_string();
        return false;
    }
    end_profile_step(SketchContext{app});
    const std::string description = describe_sketch_plane(app.active_session().part, *plane);
    create_sketch_on_plane(SketchContext{app}, "new sketch on plane", *plane);
    app.status_text = "Sketch on " + description;
    return true;
}

}  // namespace

// ---- starting and cancelling

std::optional<std::string> feature_busy_refusal(PartContext context, ProfileCommandKind kind) {
    // A plain Sketch command still waiting for its plane gives way to the new command; another
    // step, or an activity that pm_excluding_activity names, refuses it. Starting a boss while a
    // cut waits for its pick therefore returns a text that names the cut as the one to finish.
    const PanelEditState& panel = context.part_mode.panel_edit;
    std::optional<std::string> active;
    if (panel.profile_step && panel.profile_step->waiting_for_pick() && panel.profile_step->kind == Kind::Sketch)
        context.end_profile_step();
    // panel is a reference, so this sees the step as it is after the call above may have ended it.
    if (panel.profile_step) {
        active = std::string(profile_command_name(panel.profile_step->kind));
    } else {
        active = pm_excluding_activity(context);
    }
    if (!active) return std::nullopt;
    return finish_active_first(profile_command_name(kind), *active, "feature");
}

// Serves the Hole Wizard and the other profile kinds as well as the extrusions. True means the
// command took hold, even when an earlier selection was refused as its pick or the sketch was sent
// back for more drawing; false means it did not start.
bool begin_extrude_feature(AppState& app, ProfileCommandKind kind) {
    // An assembly's or a drawing's tab has no part to take the pick the command would wait for.
    if (auto refusal = part_editing_refusal(app.active_session(), profile_command_name(kind))) {
        app.status_text = std::move(*refusal);
        return false;
    }
    if (auto refusal = feature_busy_refusal(PartContext{app}, kind)) {
        app.status_text = std::move(*refusal);
        return false;
    }
    if (app.active_session().editor_mode == EditorMode::Sketch && app.active_session().active_sketch) {
        if (kind == Kind::HoleWizard) {
            app.status_text = "Hole Wizard: Exit Sketch, then select a planar model face";
            return false;
        }
        // The sketch being drawn is the profile: leaving it opens the page on it.
        const SketchId sketch = *app.active_session().active_sketch;
        // Leaving the sketch may clear active_sketch, which is why the id was copied beforehand.
        exit_sketch(app);
        // Leaving the sketch can already have led to an open page. A draft found here is kept, as
        // starting the preview again would open another page over it.
        if (!part_live_tab(app.active_session().wings).draft()) start_feature_preview(app, kind, sketch);
        return true;
    }
    // The phase keeps its default, which has to be the waiting one, because create_profile_sketch
    // ignores a step in another phase. The revision is read before the command makes anything, so
    // it is the state to go back to.
    Step waiting;
    waiting.kind = kind;
    waiting.start_revision = app.active_session().part_history().current_revision;
    // Taken before the Hole Wizard branch below switches the filter to faces, so it holds what the
    // user had set.
    waiting.saved_pick_filter = app.pick_filter;
    app.active_session().part_mode->panel_edit.profile_step = waiting;
    if (kind == Kind::HoleWizard) {
        // Every Hole Wizard starts from the default hole on its type page.
        part_tab_state(app.active_session()).hole_wizard = hole_wizard_state_default();
        app.active_session().part_mode->hole_positions_step = false;
        set_pick_filter(SketchContext{app}, PickFilter::Faces);
        part_live_tab(app.active_session().wings).tree.scroll_to_key.reset();
        // Read before create_profile_sketch, which clears the selection when it succeeds. If a
        // sketch was selected, its specific refusal text stays; after another failed pick the
        // general face prompt is shown.
        const bool sketch_selected = !app.active_session().selection.empty() &&
                                     app.active_session().selection.front().kind == SelectionKind::Sketch;
        if (!create_profile_sketch(app) && !sketch_selected)
            app.status_text = hole_wizard_face_prompt(part_tab_state(app.active_session()).hole_wizard);
        return true;
    }
    // A selected sketch or plane is taken at once; a refusal of the pick stands as the prompt.
    if (create_profile_sketch(app)) return true;
    // Looked up again because the call above may have ended the step or, through keep_drawing,
    // turned it into a drawing step with a prompt of its own. The general prompt belongs only to a
    // step that still waits with nothing selected.
    const auto& step = app.active_session().part_mode->panel_edit.profile_step;
    if (step && step->waiting_for_pick() && app.active_session().selection.empty())
        app.status_text = kind == Kind::BaseFlange
                              ? "Base Flange: select a plane or planar face to sketch the profile on, or an "
                                "existing sketch"
                              : fmt::format("{}: select a plane, face or sketch", profile_command_name(kind));
    return true;
}

bool cmd_begin_extrude(AppState& app) { return begin_extrude_feature(app, Kind::Boss); }
bool cmd_begin_cut(AppState& app) { return begin_extrude_feature(app, Kind::Cut); }

// Sets the prompt and nothing else: no step is recorded, so this does not make a profile command
// count as waiting.
void cmd_begin_sketch_pattern(PartContext context) { context.status_text = kSketchPatternPrompt; }

void cancel_profile_feature(AppState& app) {
    // A copy, since the step is ended or reset below while its kind, sketch and revision are still
    // in use. Without a step the status reads "Profile feature cancelled".
    const std::optional<Step> step = app.active_session().part_mode->panel_edit.profile_step;
    const std::string name = step ? std::string(profile_command_name(step->kind)) : "Profile feature";
    if (step && step->waiting_for_pick()) {
        // While the command waits for its pick it has made no sketch, so there is no revision to
        // return to.
        end_profile_step(SketchContext{app});
    } else if (step) {
        // Cleared before the part goes back, so that no step is left naming a sketch that is gone.
        app.active_session().part_mode->panel_edit.profile_step.reset();
        if (step->created) {
            // The sketch the command made goes with whatever was drawn in it: the part and its
            // undo history are as they were before the command.
            if (app.active_session().active_sketch == step->sketch) leave_sketch_unrecorded(app);
            // Has to come after sketch mode is left; otherwise the editor would still be in a
            // sketch the earlier revision does not contain.
            return_part_to_revision(PartContext{app}, step->start_revision);
        } else if (step->kind == Kind::HoleWizard) {
            // An existing positions sketch keeps its centres, including those just placed, and
            // ends up selected in part mode. For the other kinds an existing sketch simply stays
            // open, now without a feature waiting for it.
            leave_sketch_unrecorded(app);
            app.active_session().selection.assign(1, SelectionItem::sketch(step->sketch));
            app.active_session().hovered.reset();
        }
    }
    app.status_text = name + " cancelled";
}

// The kind whose profile is being drawn at this moment. A plain sketch has no feature to follow
// it, so it gives none, and so does a step whose sketch is not the active one.
std::optional<ProfileCommandKind> waiting_profile_feature(ConstPartContext context) {
    const auto& step = context.part_mode.panel_edit.profile_step;
    if (context.session.editor_mode != EditorMode::Sketch || !step || !step->drawing() || step->kind == Kind::Sketch ||
        context.session.active_sketch != step->sketch)
        return std::nullopt;
    return step->kind;
}

// False when no feature waits for the open sketch; the state is then unchanged.
bool cancel_waiting_profile_feature(AppState& app) {
    if (!waiting_profile_feature(ConstPartContext{app})) return false;
    cancel_profile_feature(app);
    return true;
}

// ---- picks and pages

bool create_profile_sketch(AppState& app) {
    // Takes the first selected item and ignores the rest. True after a new sketch, although no
    // page is open yet; for an existing sketch the answer is that of start_feature_preview, false
    // when the sketch needs more drawing.
    const auto& step = app.active_session().part_mode->panel_edit.profile_step;
    if (!step || !step->waiting_for_pick() || app.active_session().selection.empty()) return false;
    const SelectionItem item = app.active_session().selection.front();
    // Copied because step refers to the live state, which new_profile_sketch replaces while the
    // kind is still needed for the prompt.
    const Kind kind = step->kind;
    if (kind == Kind::Sketch) return sketch_plane_pick(app, item);
    const std::string_view name = profile_command_name(kind);
    const bool hole = kind == Kind::HoleWizard;

    switch (item.kind) {
        case SelectionKind::Face: {
            const std::optional<PlaneRef> plane = planar_face(ConstPartContext{app}, item);
            // Returning here leaves the step waiting, so another face can be picked at once.
            if (!plane) {
                app.status_text = fmt::format("{}: select a resolved planar face", name);
                return false;
            }
            new_profile_sketch(app, texts(kind).on_face, *plane);
            if (hole) {
                // Holes need points rather than a closed shape, so this branch shows the positions
                // step and starts the Point tool. The picked face is deselected so that it does
                // not stay selected while centres are placed.
                app.active_session().part_mode->hole_positions_step = true;
                app.active_session().selection.clear();
                app.active_session().hovered.reset();
                set_active_sketch_tool(SketchContext{app}, SketchTool::Point);
                app.status_text = "Hole positions: click to place centers; Exit Sketch when done";
            } else {
                app.status_text = draw_profile_prompt(kind);
            }
            return true;
        }
        case SelectionKind::Sketch: {
            if (hole) {
                app.status_text = "Hole Wizard: select a planar model face, not an existing sketch";
                return false;
            }
            // No drawing step names this sketch, so start_feature_preview finds no origin for it
            // and the page gets no revision to roll back to: the user's own sketch survives a
            // cancel.
            end_profile_step(SketchContext{app});
            return start_feature_preview(app, kind, SketchId(item.id));
        }
        case SelectionKind::Feature: {
            if (hole || !reference_plane_feature(app.active_session(), item)) return false;
            const PlaneRef plane = plane_ref::Datum{FeatureId(item.id)};
            // Tested before new_profile_sketch ends the wait; a plane that does not resolve leaves
            // the command ready for another pick.
            if (auto resolved = plane_for_plane_ref(app.active_session().part,
                                                    app.active_session().rebuild_result().feature_results, plane);
                !resolved) {
                app.status_text = "Cannot start profile: " + resolved.error().to_string();
                return false;
            }
            new_profile_sketch(app, kDatumProfileLabel, plane);
            app.status_text = draw_profile_prompt(kind);
            return true;
        }
        case SelectionKind::ReferencePlane: {
            if (hole) {
                app.status_text = "Hole Wizard: select a planar model face, not a reference plane";
                return false;
            }
            new_profile_sketch(app, texts(kind).on_standard_plane,
                               plane_ref::Reference{static_cast<RefPlane>(std::min<std::uint8_t>(item.plane, 2))});
            app.status_text = draw_profile_prompt(kind);
            return true;
        }
        default: return false;
    }
}

// Decides whether the sketch can carry the feature. False covers a kind or sketch that cannot be
// used, a flange page that did not open, and a sketch reopened for drawing with its prompt. Boss
// and Cut go to their page without a contour test here, so an open or empty sketch reaches it too.
bool start_feature_preview(AppState& app, ProfileCommandKind kind, const SketchId& sketch) {
    if (kind == Kind::Sketch) {
        end_profile_step(SketchContext{app});
        return false;
    }
    const std::string_view name = profile_command_name(kind);
    // The later lookups of the sketch, in sketch_has_profile and open_extrude_page, rely on this
    // check.
    if (!app.active_session().part.sketches.contains(sketch)) {
        end_profile_step(SketchContext{app});
        app.status_text = fmt::format("{}: the profile sketch no longer exists", name);
        return false;
    }
    // Read before a branch below ends or replaces the step. A step drawing this same sketch passes
    // its revision on if the command created the sketch; in other cases the origin stays empty.
    Origin origin;
    if (const auto& step = app.active_session().part_mode->panel_edit.profile_step;
        step && step->drawing() && step->sketch == sketch)
        origin = step->created ? Origin(step->start_revision) : std::nullopt;

    switch (kind) {
        case Kind::BaseFlange:
            // A looser test than the one for Revolve below: one open chain of lines and arcs is
            // enough for a flange.
            if (!sketch_has_profile(app.active_session(), sketch)) {
                // The origin goes along into the new drawing step, so a sketch made by the command
                // can still be removed after several failed attempts to finish it.
                keep_drawing(app, kind, sketch, origin,
                             "Base Flange: sketch a closed profile, or one open chain of lines and arcs, then Exit "
                             "Sketch");
                return false;
            }
            end_profile_step(SketchContext{app});
            part_mode_selecting(app, sketch);
            base_flange_prompt(PartContext{app}, sketch);
            // base_flange_prompt is given no origin and its outcome is read from the draft:
            // without one the page did not open, and with one the origin is added afterwards.
            if (!part_live_tab(app.active_session().wings).draft()) return false;
            part_live_tab(app.active_session().wings).draft()->origin_revision = origin;
            return true;
        case Kind::Revolve:
        case Kind::RevolvedCut:
            // A revolve needs a closed contour; a single open chain, which a flange accepts, is
            // sent back to be closed.
            if (!sketch_has_closed_profile(app.active_session().part, sketch)) {
                keep_drawing(app, kind, sketch, origin,
                             fmt::format("{}: close the sketch profile, then Exit Sketch", name));
                return false;
            }
            end_profile_step(SketchContext{app});
            part_mode_selecting(app, sketch);
            return open_revolve_for_sketch(PartContext{app}, sketch, kind == Kind::RevolvedCut, origin);
        case Kind::HoleWizard:
            // The test counts points, not contours. With none placed the user returns to the
            // positions sketch, where draw_hole_positions starts the Point tool.
            if (count_sketch_points(app.active_session().part, sketch) == 0) {
                draw_hole_positions(app, sketch, origin);
                app.status_text = "Hole Wizard: place at least one center before finishing Positions";
                return false;
            }
            end_profile_step(SketchContext{app});
            part_mode_selecting(app, sketch);
            // The wizard state holds the hole settings and the sketch holds the centres;
            // hole_from_wizard joins the two into one definition.
            open_feature_page(
                PartContext{app},
                NewFeaturePage{.definition = hole_from_wizard(part_tab_state(app.active_session()).hole_wizard, sketch),
                               .name = next_feature_name(app.active_session().part, "Hole"),
                               .box = std::nullopt,
                               .origin = origin});
            app.status_text = "Hole Wizard: preview ready; review the hole settings, then accept to create";
            return true;
        case Kind::Boss:
        case Kind::Cut: open_extrude_page(app, kind, sketch, origin); return true;
        case Kind::Sketch: break;
    }
    return false;
}

// ---- back to the sketch

namespace {

// Why the open edit's page values cannot be taken as they stand: a field holding a text it
// refused, or values that do not make a feature.
std::optional<std::string> open_edit_refusal(const AppState& app, const FeatureEdit& edit) {
    // The target ties a refused field to this feature's edit, so a refusal that belongs to another
    // page does not block it.
    const EditTarget target{EditTargetKind::FeatureEdit, edit.feature.bytes(), 0};
    if (const auto& refused = app.active_session().part_mode->panel_edit.field_refusal;
        refused && refused->target == target)
        return refused->reason;
    // Reached only when no field of this edit holds a refused text, so the reason given for the
    // field comes first.
    return check_feature_edit_state(app.active_session().part, edit, edit.sheet_working);
}

}  // namespace

// Finds the source sketch of an extruded boss, an extruded cut or a hole. The definition holds one
// type at a time, so at most one of the three tests sets the sketch; another type leaves it empty
// and gives false.
bool edit_feature_source_sketch(AppState& app, const FeatureId& feature) {
    const FeatureNode* node = find_feature(app.active_session().part, feature);
    if (!node) return false;
    std::optional<SketchId> sketch;
    if (const auto* boss = std::get_if<ExtrudeBoss>(&node->def)) sketch = boss->sketch;
    if (const auto* cut = std::get_if<ExtrudeCut>(&node->def)) sketch = cut->sketch;
    if (const auto* hole = std::get_if<Hole>(&node->def)) sketch = hole->sketch;
    return sketch && edit_feature_sketch(app, feature, *sketch);
}

bool edit_feature_sketch(AppState& app, const FeatureId& feature, const SketchId& sketch) {
    // A draft page or a profile step already occupies the panel, so the request is turned down
    // without a message.
    if (part_live_tab(app.active_session().wings).draft() || app.active_session().part_mode->panel_edit.profile_step)
        return false;
    const FeatureNode* node = find_feature(app.active_session().part, feature);
    if (!node || !app.active_session().part.sketches.contains(sketch)) return false;
    // Worked out now because committing the open edit further down may change the part, after
    // which node should not be read.
    const bool is_hole = std::holds_alternative<Hole>(node->def);

    // Counts as success without entering again, which leaves the drawing in progress as it is.
    if (app.active_session().editor_mode == EditorMode::Sketch && app.active_session().active_sketch == sketch) {
        app.status_text = "This feature source sketch is already being edited";
        return true;
    }
    if (app.active_session().editor_mode == EditorMode::Sketch ||
        app.active_session().editor_mode == EditorMode::Sketch3d) {
        app.status_text = "Exit the current sketch before editing another feature's source";
        return false;
    }
    // The open edit of this feature is kept, not lost, before its sketch takes the panel; values
    // the page refuses stop here with the reason, rather than being dropped without a word.
    if (const FeatureEdit* open = part_live_tab(app.active_session().wings).open_edit();
        open && open->feature == feature) {
        if (auto refused = open_edit_refusal(app, *open)) {
            app.status_text = "Cannot edit sketch: " + *refused;
            return false;
        }
        // A commit that fails stops here, ahead of the calls below that would close the page and
        // lose its values.
        if (!commit_feature_edit(PartContext{app}, feature)) return false;
    }

    cancel_feature_preview(app.active_session());
    part_live_tab(app.active_session().wings).close_edit();
    app.active_session().selection.assign(1, SelectionItem::sketch(sketch));
    app.active_session().hovered.reset();
    enter_sketch_mode(SketchContext{app}, sketch);
    sketch_tab_state(app.active_session()).entry.sketch_from_feature = SketchFromFeature{feature, sketch};
    if (is_hole) {
        // Its centres are there to be dragged: the Point tool waits until the sketch has none.
        if (count_sketch_points(app.active_session().part, sketch) == 0)
            set_active_sketch_tool(SketchContext{app}, SketchTool::Point);
        app.status_text = "Edit hole positions, then Exit Sketch";
    } else {
        // Framed on its geometry (a hole's few centres would be seen far too close).
        fit_view_to_sketch(app.active_session(), sketch, app.viewport_aspect);
        app.status_text = "Edit the feature sketch, then Exit Sketch";
    }
    return true;
}

// Opens the profile of the page's own boss or cut draft. The draft is not closed, only its preview
// is cancelled, so its values are still there while the sketch is edited.
bool edit_pm_profile_sketch(AppState& app, const SketchId& sketch) {
    if (!part_live_tab(app.active_session().wings).draft() || !app.active_session().part.sketches.contains(sketch))
        return false;
    // Refers into the draft, so it is read for the check below and not after the mode changes.
    const FeatureDef& def = part_live_tab(app.active_session().wings).draft()->definition;
    const auto* boss = std::get_if<ExtrudeBoss>(&def);
    const auto* cut = std::get_if<ExtrudeCut>(&def);
    // The sketch must be the one the draft is built on; a different sketch, or a draft of another
    // type, is turned down.
    if (!(boss && boss->sketch == sketch) && !(cut && cut->sketch == sketch)) return false;
    cancel_feature_preview(app.active_session());
    enter_sketch_mode(SketchContext{app}, sketch);
    app.status_text = "Edit the closed profile, then Exit Sketch";
    return true;
}

// Goes back from the hole page to placing centres. It does nothing unless the open draft is a hole
// on this very sketch.
void return_to_hole_positions(AppState& app, const SketchId& sketch) {
    if (!part_live_tab(app.active_session().wings).draft() || !app.active_session().part.sketches.contains(sketch))
        return;
    const auto* hole = std::get_if<Hole>(&part_live_tab(app.active_session().wings).draft()->definition);
    if (!hole || hole->sketch != sketch) return;
    // The origin moves back to the positions step, so closing the page must not roll it back.
    const Origin origin =
        std::exchange(part_live_tab(app.active_session().wings).draft()->origin_revision, std::nullopt);
    close_property_manager(PartContext{app});
    // Follows the closing of the page, so closing cannot undo it. draw_hole_positions then builds
    // a drawing step from the saved origin: an origin of 7 makes it a created sketch again, and
    // cancelling there still returns to revision 7.
    app.active_session().part_mode->hole_positions_step = true;
    draw_hole_positions(app, sketch, origin);
    app.status_text = "Hole positions: add centers or use Smart Dimension, then finish";
}

// ---- previews of edits

void preview_feature_edit(PartContext context, const FeatureId& feature, FeatureDef definition) {
    // existing = true directs the preview at a feature already in the part, not at the draft of a
    // new one.
    update_feature_preview(context, PreviewTarget{.existing = true, .feature = feature}, std::move(definition));
}

// ---- what occupies the panel

bool profile_command_waiting(ConstPartContext context) { return context.part_mode.panel_edit.profile_step.has_value(); }

// Narrower than profile_command_waiting, which also counts the step that is_sketch_plane_pick
// recognises.
bool profile_feature_pending(ConstPartContext context) {
    return context.part_mode.panel_edit.profile_step && !is_sketch_plane_pick(context.part_mode.panel_edit);
}

std::string pm_title(ConstPartContext context) {
    // An open entry may hold no command, so both are tested before the name is asked for;
    // otherwise the title falls back to "Feature".
    if (const ActivePmCommand* open = part_live_tab(context.session.wings).new_command(); open && open->command)
        return open->command->display_name();
    return "Feature";
}

void install_profile_command_hooks(AppState& app) {
    // Captures nothing and works on the state it is handed. An open draft or new command counts as
    // waiting for input just as a profile step does.
    app.hooks.command_waiting_for_input = [](const AppState& s) {
        return profile_command_waiting(ConstPartContext{s}) || part_live_tab(s.active_session().wings).draft() ||
               part_live_tab(s.active_session().wings).new_command() != nullptr;
    };
    app.edit_hooks.edit_feature_source_sketch = edit_feature_source_sketch;
}

}  // namespace cad::ui
