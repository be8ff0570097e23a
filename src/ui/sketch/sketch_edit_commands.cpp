// The sketch commands that open an existing sketch, move it to another plane, and show or hide
// sketches and the standard planes (declared in sketch_commands.h).
#include <fmt/format.h>

#include <algorithm>

#include "document/feature_deps.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "document/rebuild_bookkeeping.h"
#include "document/rebuild_plan.h"
#include "document/sketch_node_edits.h"
#include "document/undo.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"
#include "ui/view3d/core/plane_visibility.h"
#include "ui/view3d/zoom_fit.h"

namespace cad::ui {

namespace {

// Why the sketch may not move onto the plane; none when it may.
std::optional<std::string> sketch_plane_refusal(const Document& part, const SketchId& sketch, const PlaneRef& plane) {
    // The checks run per feature the plane rests on: it must still exist, must not be or depend on
    // a feature this sketch feeds, and must be built before the first such feature. A plane that
    // names no features passes them all. Whether it is a face only chooses the wording of the
    // refusal.
    const bool face = std::holds_alternative<plane_ref::Face>(plane.as_variant());
    const std::vector<FeatureId> consumers = features_using_sketch(part, sketch);
    std::optional<std::size_t> first_position;
    const FeatureNode* first_consumer = nullptr;
    // Finds the consumer built first. Consumers without a position in the part are passed over,
    // and position and pointer are set together, so a non-null first_consumer means first_position
    // holds a value too.
    for (const FeatureId& c : consumers) {
        const auto position = feature_position(part, c);
        if (position && (!first_position || *position < *first_position)) {
            first_position = position;
            first_consumer = &part.features[*position];
        }
    }
    for (const FeatureId& d : plane_ref_ids(plane)) {
        const auto position = feature_position(part, d);
        if (!position) {
            return face ? "The selected face no longer resolves to a feature"
                        : "The selected plane refers to a feature that no longer exists";
        }
        // A face of a fed feature counts too: the plane would then rest on what the sketch builds.
        for (const FeatureId& c : consumers) {
            // The consumer is compared by itself as well as through its dependents. Moving the
            // sketch onto either would close a loop: the sketch would need the plane, the plane
            // the feature, and the feature the sketch. This test comes before the build order one,
            // because reordering, which that message suggests, cannot undo a loop.
            const std::vector<FeatureId> dependents = dependent_features(part, c);
            if (d == c || std::ranges::find(dependents, d) != dependents.end()) {
                return fmt::format("That {} depends on a feature this sketch feeds; choose a different plane",
                                   face ? "face" : "plane");
            }
        }
        // With the first consumer at position 4, a plane feature at position 3 passes and one at 6
        // is refused, as the sketch would need it before it is built. Without positioned consumers
        // any order will do.
        if (first_consumer && *position >= *first_position) {
            const std::string& name = part.features[*position].name;
            return face ? fmt::format(
                              "That face belongs to {} which is built after {}; reorder first or pick an "
                              "earlier face",
                              name, first_consumer->name)
                        : fmt::format(
                              "That plane uses {}, which is built after {}; reorder first or pick an "
                              "earlier plane",
                              name, first_consumer->name);
        }
    }
    return std::nullopt;
}

// Both parts are needed: 2D and 3D sketches share active_sketch, so the mode tells which kind is
// open. With no active sketch the comparison is false.
bool is_open_sketch(const DocumentSession& session, EditorMode mode, const SketchId& sketch) {
    return session.editor_mode == mode && session.active_sketch == sketch;
}

// Opening a sketch that exists: already open says so, else the gate decides and `enter` opens it.
template <class Enter>
bool open_sketch_for_editing(SketchContext context, const SketchId& sketch, EditorMode mode,
                             std::string_view already_open, std::string_view command, Enter enter) {
    // Asking for the sketch that is already open counts as success. It returns before `enter`
    // runs, so the mode is not entered a second time and the view stays where it is.
    if (is_open_sketch(context.session, mode, sketch)) {
        context.status_text = std::string(already_open);
        return true;
    }
    if (!sketch_command_blocked_reason(context, command)) return false;
    return enter();
}

}  // namespace

// False when the part has no such sketch; true when it is open already or has just been opened.
bool edit_sketch_command(SketchContext context, const SketchId& sketch) {
    if (!context.session.part.sketches.contains(sketch)) return false;
    return open_sketch_for_editing(context, sketch, EditorMode::Sketch, "This sketch is already being edited",
                                   "Edit Sketch", [&] {
                                       // The mode is entered before the view is fitted, and the
                                       // result is true whatever the fit does.
                                       enter_sketch_mode(context, sketch);
                                       // Framed on its geometry: a large frame seen whole.
                                       fit_view_to_sketch(context.session, sketch, context.viewport_aspect);
                                       return true;
                                   });
}

// Works like edit_sketch_command on the part's separate map of 3D sketches, but passes on the
// result of enter_3d_sketch and does no view fitting itself.
bool edit_3d_sketch(SketchContext context, const SketchId& sketch) {
    if (!context.session.part.sketches_3d.contains(sketch)) return false;
    return open_sketch_for_editing(context, sketch, EditorMode::Sketch3d, "This 3D sketch is already being edited",
                                   "Edit 3D Sketch", [&] { return enter_3d_sketch(context, sketch); });
}

// Each refusal leaves the part and its history untouched and only sets the status line. The checks
// go from the cheapest to the one that walks the feature dependencies.
void edit_sketch_plane(SketchContext context, const SketchId& sketch, const PlaneRef& plane) {
    const auto node = context.session.part.sketches.find(sketch);
    if (node == context.session.part.sketches.end()) {
        context.status_text = "That sketch no longer exists";
        return;
    }
    if (is_open_sketch(context.session, EditorMode::Sketch, sketch)) {
        context.status_text = "Exit the sketch before changing its plane";
        return;
    }
    if (auto refusal = sketch_plane_refusal(context.session.part, sketch, plane)) {
        context.status_text = std::move(*refusal);
        return;
    }
    // Both texts are taken before the edit: the target is described against the part as the user
    // saw it, and the name is copied so that the message does not read through the iterator
    // afterwards.
    const std::string target = describe_sketch_plane(context.session.part, plane);
    const std::string name = node->second.name;
    undo_edit_sketch_plane(context.session.part_history(), context.session.part, sketch, plane);
    // The recorded edit changes only the definition; what is built on the sketch follows with the
    // rebuild.
    request_rebuild(context.session);
    context.status_text = fmt::format("{}: moved to {}", name, target);
}

void set_sketch_visibility(AppState& app, const SketchId& sketch, bool visible) {
    // Hiding the sketch under edit leaves sketch mode first, so that the user is not left editing
    // something invisible. This happens before the test for a real change.
    if (!visible && is_open_sketch(app.active_session(), EditorMode::Sketch, sketch)) exit_sketch(app);
    // Looked up only after exit_sketch, which receives the whole application state, so that no
    // iterator is held across that call.
    const auto node = app.active_session().part.sketches.find(sketch);
    // A sketch that already has the wanted visibility adds no undo step.
    if (node == app.active_session().part.sketches.end() || node->second.visible == visible) return;
    undo_set_sketch_visibility(app.active_session().part_history(), app.active_session().part, sketch, visible);
}

void toggle_sketch_visibility(AppState& app, const SketchId& sketch) {
    const auto node = app.active_session().part.sketches.find(sketch);
    if (node == app.active_session().part.sketches.end()) return;
    // Goes through set_sketch_visibility so that hiding by toggle also leaves an open sketch.
    set_sketch_visibility(app, sketch, !node->second.visible);
}

// The result tells whether the sketch was there at the start, not whether anything changed: hiding
// a hidden sketch returns true and records nothing.
bool set_3d_sketch_visibility(AppState& app, const SketchId& sketch, bool visible) {
    if (!app.active_session().part.sketches_3d.contains(sketch)) return false;
    if (!visible && is_open_sketch(app.active_session(), EditorMode::Sketch3d, sketch)) exit_sketch(app);
    // The lookup is repeated after the possible exit, and the test against end covers a sketch
    // that is gone by then.
    const auto node = app.active_session().part.sketches_3d.find(sketch);
    if (node != app.active_session().part.sketches_3d.end() && node->second.visible != visible)
        undo_set_3d_sketch_visibility(app.active_session().part_history(), app.active_session().part, sketch, visible);
    return true;
}

void toggle_reference_plane_visibility(AppState& app, std::uint8_t plane) {
    // 0 is XY, 1 is YZ and 2 is XZ; other values are ignored.
    if (plane > 2) return;
    const bool show = !standard_plane_shown(ConstViewContext{app}, plane);
    if (app.active_session().editor_mode == EditorMode::Assembly) {
        set_assembly_plane_shown(ViewContext{app}, plane, show);
    } else {
        // Changes one flag in a copy and hands the whole set to the history, so the part itself is
        // altered only by the recorded edit. The assembly branch above does not use the part
        // history.
        StandardPlaneVisibility flags = app.active_session().part.standard_plane_visibility;
        (plane == 0 ? flags.xy : plane == 1 ? flags.yz : flags.xz) = show;
        undo_hide_reference_planes(app.active_session().part_history(), app.active_session().part, flags);
    }
    // A plane that was just hidden must not stay selected, since the user could no longer see what
    // a command would act on. Showing one leaves the selection alone.
    if (show) return;
    std::erase_if(app.active_session().selection, [&](const SelectionItem& item) {
        return item.kind == SelectionKind::ReferencePlane && item.plane == plane;
    });
}

}  // namespace cad::ui
