#pragma once
// Whether the drawing of the live tab may still project from its source model: the checks every
// command that cuts, projects or refreshes from the model runs first, answering the refusal it
// shows instead of acting, and the Load source model command that makes a snapshot live again.
//
// A drawing is live exactly while `drawing_mode.source_mode` is set (0 part, 3 assembly): it was
// made from the tab's own model, or Load source model proved the saved model unchanged and made
// it the tab's. Otherwise it is a snapshot: its views are only what the file kept. The active
// sheet's `source` record and `source_stale` flag say what the sheet was made from and whether
// that model has changed since.
//
// UI thread; pure reads of the application state except the command and the configuration
// hook. The availability rules call the checks every frame, so they only look at fields (the
// identity check makes two paths absolute, without touching the disk for absolute ones).

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// A sheet whose standard views were projected by the older mirrored convention takes no new
// projected or auxiliary view until it is re-projected.
// Load source model on a sheet that never recorded where it came from: the command's own refusal
// and its unavailable reason alike.
inline constexpr std::string_view kNoRecordedSheetSource =
    "This sheet has no recorded source model. Create a new drawing from the saved part or assembly to add cuts.";
inline constexpr std::string_view kOlderProjectionRefusal =
    "This sheet's views were projected by an older version (Top and Right mirrored, Front and Isometric seen from "
    "the back). Use Refresh part on this sheet, or Refresh part to new sheet, to re-project it before adding views.";

// Why nothing may be cut or projected from the drawing's source now; none when it may. The
// refusals, first one wins: "Open a drawing first." outside drawing mode; the stale sheet; the
// snapshot (with and without a recorded source); the sheet's source not being the tab's model;
// the model still rebuilding or in error.
std::optional<std::string> check_drawing_section_source(ConstDrawingContext context);
// The same refusals as texts that live for the program, for the per-frame availability rules.
std::optional<std::string_view> drawing_section_source_refusal_text(ConstDrawingContext context);
// The section check, then the refusal of a sheet projected in the older mirrored form (new
// projected and auxiliary views).
std::optional<std::string> check_drawing_view_source(ConstDrawingContext context);
// The active sheet's views were projected in the current (eye-framed) form: a sheet without
// standard-view metadata, or with eye frames.
bool drawing_views_current_projection(const DocumentSession& session);

// Steps 1 to 4 of the part's drawing readiness: no rebuild wanted or in flight, no active
// feature failed (suppressed and rolled-back features do not count), no feature errors or
// messages from the last rebuild, and no feature being created or edited.
bool part_rebuilt_cleanly(ConstDrawingContext context);

// A flat-pattern view may be placed: drawing mode on a live part that has a sheet-metal body and
// result shapes from its last rebuild, which was clean (part_rebuilt_cleanly).
bool flat_pattern_view_ready(ConstDrawingContext context);

// Why the active sheet cannot be refreshed in place from its saved part: the reason of
// drawing_refresh_unavailable_reason, then an exploded view on the sheet, then a BOM built from
// an assembly or a balloon among the annotations. None when it can.
std::optional<std::string> sheet_refresh_blocker(const DocumentSession& session);

// A live part's rebuild is asked for or running.
bool live_part_rebuilding(const DocumentSession& session);
// Why a live part gives no views now, by its cause: still rebuilding, rebuild errors (naming the
// first failing feature), a feature page open, or no body shown.
std::string live_part_not_ready_text(ConstDrawingContext context);

// Why the views cannot be updated from the source now; none when they may.
std::optional<std::string> drawing_source_not_ready_message(ConstDrawingContext context);

// The command Load source model: the success report, or the refusal. A snapshot drawing whose
// saved source is unchanged becomes live, either by moving into the tab that already has that
// model open, or by loading the model into this tab beneath the drawing.
std::expected<std::string, std::string> cmd_drawing_load_source_model(AppState& app);

}  // namespace cad::ui
