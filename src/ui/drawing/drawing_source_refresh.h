#pragma once
// A drawing brought up to date from its source model: entering drawing mode for the model's
// drawing re-projects views the model has changed under, Update views re-projects the active
// sheet from the live model or, for a snapshot, from the saved source file, and the properties
// panel's refresh commands rebuild the saved part or assembly on the side and refresh the
// active sheet in place or lay its standard views out on a new sheet.
//
// UI thread, on the live tab. Every failure is a text and leaves the drawing as it was; every
// kernel shape made for a refresh is given back on every path.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>

#include "json/value.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_view_commands.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;

// The tab shows the model's drawing (the one in `drawing_mode_state(state)`) in drawing mode; `message`
// is the status when the drawing is current for the live model, otherwise the views are brought
// up to date and the status says so ("{message}; Views updated to match the model", or
// "{message}; its views are out of date: {why}").
void enter_drawing_mode(AppState& app, std::string message);

// Update views: the active sheet re-projected from the live part or assembly, or for a snapshot
// from its saved part. The status text, or the failure the caller wraps.
std::expected<std::string, std::string> refresh_drawing_from_saved_source(AppState& app);

// Refresh part on this sheet: the saved part loaded and rebuilt on the side, the active sheet's
// views re-projected from it with their dimensions kept; the drawing becomes a snapshot. With a
// window to wake the part is rebuilt and projected off the frame ("Updating the views of
// Sheet1…"), its outcome worded through the caller's ProjectionWrapScope once the frame takes it.
SourceRefreshAnswer refresh_drawing_sheet(DrawingContext context);

// Refresh part to new sheet: fresh standard views of the saved part on an appended sheet with the
// current sheet's title block, shading and flat-pattern view; the drawing becomes a snapshot.
// Off the frame in the same way ("Projecting the saved part to a new sheet…").
SourceRefreshAnswer refresh_part_drawing_to_new_sheet(DrawingContext context);

// Refresh assembly to new sheet: the saved assembly and every sub-assembly below it rebuilt in
// private states and proved clean, its standard drawing appended as a new sheet with the current
// sheet's title block and format; the drawing becomes a snapshot. Off the frame in the same way
// ("Projecting the saved assembly to a new sheet…").
SourceRefreshAnswer refresh_assembly_drawing_to_new_sheet(DrawingContext context);

// The sub-assembly files already proved by one assembly refresh (absolute paths).
using ProvedSources = std::unordered_set<std::string>;

// Whether the rebuilt assembly of `scratch` and every sub-assembly below it (at most eight levels
// below depth 0) rebuild cleanly from their files and still sit where `expected` (the value tree
// of the assembly's saved document) puts them. Each sub-assembly file is proved once per refresh.
std::expected<void, std::string> refresh_nested_drawing_source(DrawingContext scratch, const json::JsonValue& expected,
                                                               ProvedSources& visited, int depth);

}  // namespace cad::ui
