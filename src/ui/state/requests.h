#pragma once
// When the active tab asks its worker for a rebuild, a preview or a section clip, what each
// request carries, and how a request in flight is given up.
//
// Background work is coalesced, not queued. Each kind keeps a pair of generations (requested,
// applied) in the session; a request takes the next generation, and raising `applied` to
// `requested` without a result is how a result in flight is discarded (an edit, a new rebuild,
// a cancelled preview, a section reset). Requests are sent only while the kinds that could
// displace each other are settled, so the mailbox never drops a request that someone still
// waits for.

#include <optional>
#include <string>

#include "document/document.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"

namespace cad::ui {

// ---- rebuilds

// The part must be rebuilt: the rebuild in flight becomes stale and the next frame sends one.
void request_rebuild(DocumentSession& session);
// Forgets the rebuild in flight and its reports, and closes the windows that show them (the texts
// typed in the Equations window are the part wing's to drop: forget_typed_equations).
void reset_rebuild_state(AppState& app);
// The copy of the part a rebuild request carries: every field, run-time state included.
Document snapshot_rebuild_request(const Document& part);
// The edge deflection sent with a request: the smaller of the two, the other one when one is NaN.
double request_edge_deflection(double edge_deflection, double deflection);
// Whether the status line belongs to what the user is doing rather than to the rebuild: a
// command waiting for input, or a sketch being edited, whose tools report their outcome there
// ("Dimension updated; the sketch is fully defined") just before the rebuild they ask for starts.
bool status_line_held(const AppState& app);
// Once per frame: sends the rebuild when one is pending ("Rebuilding…" unless a command waits).
// A text the edit that asked for it put on the status line ("Fillet1 created") stays there once
// the rebuild is done; the rebuild's own report shows when nothing else was said, and its errors
// follow the command's sentence.
void request_background_rebuild(AppState& app);
// A status text that only says what is under way ("Importing …"): the report of the rebuild it
// waits for takes its place.
void say_until_rebuilt(AppState& app, std::string text);
// The user stops the rebuild that runs (or waits to be sent): its result is dropped at once, the
// worker is free for the next request, the view keeps the model as last rebuilt and the features
// still to rebuild stay marked. False when no rebuild runs.
bool stop_running_rebuild(AppState& app);

// ---- feature previews

// The text that names one preview exactly: the target and every field of the definition (and,
// for the sheet-metal kinds that read them, the sheet parameters in force).
std::string feature_preview_key(ConstPartContext context, const FeatureDef& definition, const PreviewTarget& target);
// Makes the definition the one previewed and asks for its preview.
void update_feature_preview(PartContext context, PreviewTarget target, FeatureDef definition);
// The same for the definition of a new feature's page.
void preview_new_feature(PartContext context, FeatureDef definition);
// Sends the preview when its key changed and nothing else is in flight.
void request_feature_preview(PartContext context);
// Drops the preview (its shape goes back to the kernel) and gives up the one in flight.
void cancel_feature_preview(DocumentSession& session);
// What the preview in flight builds now: the step its job names, a new feature under the name its
// page will give it rather than the job's stand-in "Preview"; empty before its first step.
std::string running_preview_step(ConstPartContext context);
// The user stops the preview that runs: its result is dropped at once and the worker is free,
// while the page stays open on its values; the next change of them previews again. False when
// no preview runs.
bool stop_running_preview(PartContext context);
// "Preview unavailable…" in the status line becomes "Ready".
void clear_preview_unavailable_status(PartContext context);

// ---- section view

// The section-view key of a body's shape under the current section settings.
SectionClipKey section_clip_key(const DocumentSession& session, ShapeHandle shape);
// Every frame the viewport draws: asks for the clipped meshes of visible bodies that lack them.
void request_section_clip(DocumentSession& session);
// Drops every clipped result (releasing their shapes) and gives up the clip in flight.
void reset_section_clip_cache(DocumentSession& session);
void toggle_section_view(DocumentSession& session);

// ---- repaint

// Keeps the GUI's repaint target and hands it to the active tab's worker.
void attach_repaint_context(RepaintHandle& kept, DocumentSession& tab, RepaintHandle target);
// Asks the window to repaint, when it has said how.
void request_repaint(ConstPartContext context);

// Drops the feature preview (a late result from the worker is then ignored), remembers the
// closed command's key and turns a "Preview unavailable…" status back to "Ready".
void close_feature_command(PartContext context);

}  // namespace cad::ui
