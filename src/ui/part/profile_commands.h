#pragma once
// The commands that need a sketch before their feature page can open (Extruded Boss/Base,
// Extruded Cut, Hole Wizard, Base Flange, Revolve, Revolved Cut) and the plain Sketch command's
// plane pick. A command either finds a usable sketch in the selection or waits for a pick
// (`PanelEditState::ProfileStep`, WaitingForPick); a picked plane or face gets a new sketch (one
// undo step) that the user draws in (DrawingProfile); leaving that sketch opens the page with
// a default definition and the page's live preview. Cancel goes back to the part revision the
// command started from, which removes the sketch it made.
//
// Also here: the way back from a feature or its open page to its sketch, the labels that name
// the activity occupying the left panel, and the refusal that keeps two feature commands from
// running at once. Every outcome is reported on the status line. UI thread only.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "document/feature_def.h"
#include "ui/state/profile_command_kind.h"

namespace cad {
struct Document;
}

namespace cad::ui {

struct AppState;
struct ConstPartContext;
struct PartContext;
struct PanelEditState;

// The refusal of starting `kind` while another feature activity is open, or none. A Sketch
// command still waiting for its plane does not count: it is dropped (its pick filter given back).
std::optional<std::string> feature_busy_refusal(PartContext context, ProfileCommandKind kind);

// Starts a profile command. True when it got going (a page opened, a sketch was made, or it now
// waits for a pick); false when it was refused.
bool begin_extrude_feature(AppState& app, ProfileCommandKind kind);
// Extrude Boss and Extrude Cut, for callers that hold a command without its kind.
bool cmd_begin_extrude(AppState& app);
bool cmd_begin_cut(AppState& app);
// Revolve and Revolved Cut start as profile commands too.
bool begin_revolve(AppState& app, bool cut);
// Revolve (not the cut), for callers that hold a command without its kind.
bool cmd_begin_revolve(AppState& app);
// Sketch Pattern has nothing to wait for: it says how it is used.
void cmd_begin_sketch_pattern(PartContext context);

// Escape while a profile command is pending: "{name} cancelled". A sketch the command made goes,
// with what was drawn in it: the part returns to the revision the command started from.
void cancel_profile_feature(AppState& app);
// The kind of the profile feature command that waits for exactly the sketch being edited and
// may be cancelled now (its profile is being drawn); none outside sketch mode, while it still
// waits for a pick, and for a plain Sketch command. The editing banner offers its cancel.
std::optional<ProfileCommandKind> waiting_profile_feature(ConstPartContext context);
// Cancels that command (cancel_profile_feature) and answers true; otherwise changes nothing.
bool cancel_waiting_profile_feature(AppState& app);

// Hands the first selected item to a command waiting for a pick. True when the pick was used.
bool create_profile_sketch(AppState& app);
// Opens the page of `kind` on the sketch, or keeps the user drawing when the sketch is not ready
// for the feature yet. True when a page opened.
bool start_feature_preview(AppState& app, ProfileCommandKind kind, const SketchId& sketch);

// Edit Sketch on an existing Extrude, Cut or Hole feature.
bool edit_feature_source_sketch(AppState& app, const FeatureId& feature);
// The same for its source sketch `sketch` as the feature's Edit Feature page names it.
bool edit_feature_sketch(AppState& app, const FeatureId& feature, const SketchId& sketch);
// Back from an open Extrude or Cut page to its profile sketch.
bool edit_pm_profile_sketch(AppState& app, const SketchId& sketch);
// Back from an open Hole page to its positions sketch.
void return_to_hole_positions(AppState& app, const SketchId& sketch);

// Previews `definition` as an edit of an existing feature.
void preview_feature_edit(PartContext context, const FeatureId& feature, FeatureDef definition);

// A profile command waits for a pick or for its profile.
bool profile_command_waiting(ConstPartContext context);
// A profile feature command waits for the plane of its profile sketch, for that sketch to be
// finished, or for its hole positions.
bool profile_feature_pending(ConstPartContext context);

// The title of the open page command, "Feature" when none is open.
std::string pm_title(ConstPartContext context);

// A waiting command keeps its prompt on the status line through rebuilds.
void install_profile_command_hooks(AppState& app);

}  // namespace cad::ui
