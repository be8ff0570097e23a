#pragma once
// The last block of the drawing properties panel: the commands that rebuild the drawing's views
// from the saved source, on a new sheet (the active one kept) or on the active sheet itself.
// A drawing is a snapshot, so its views change only through these. The panel draws the block
// after it recorded its frame's undo step; the refresh commands record their own. The rules and
// texts are plain functions; the commands are reached through DrawingViewCommands. UI thread.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "drawing/drawing_ir.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

enum class EditorMode : std::uint8_t;
struct AppState;
struct DocumentSession;
class DrawingViewCommands;
class UiContext;

// Why the part refresh cannot run: "Open a drawing first." outside drawing mode; "This sheet
// needs a saved native part source. Save the part and create a drawing from it." without a
// source or for a part path whose extension is not "cadpart" (any case); "Assembly refresh is not
// supported yet. Create a drawing from the rebuilt assembly." for an assembly source. None when
// it can run.
std::optional<std::string> drawing_refresh_unavailable_reason(EditorMode mode,
                                                              const std::optional<DrawingSource>& source);
// The same for the active tab's working copy.
std::optional<std::string> drawing_refresh_unavailable_reason(const DocumentSession& session);

inline constexpr std::string_view kRefreshToNewSheetHover =
    "Adds four standard views on a new sheet. The original sheet is kept; dimensions, notes, sections and details "
    "are not copied.";
inline constexpr std::string_view kRefreshOnThisSheetHover =
    "Updates the views on this sheet from the saved part and keeps its dimensions and annotations where they still "
    "resolve.";
inline constexpr std::string_view kAssemblyRefreshNote = "Direct native parts only.";
inline constexpr std::string_view kAssemblyRefreshNoteHover =
    "Refresh updates BOM rows; place the new BOM on the sheet. Source mates must be repaired and saved first.";

// The status line after a refresh to a new sheet: "Refreshed saved source to a new sheet;
// original sheet retained", or "Drawing refresh failed: {reason}".
std::string new_sheet_refresh_report(const std::expected<void, std::string>& outcome);
// After a refresh on the active sheet: "Refreshed saved part on this sheet", or "Same-sheet
// refresh unavailable: {reason}. Refresh the part to a new sheet."
std::string same_sheet_refresh_report(const std::expected<void, std::string>& outcome);

// The "Refresh from saved source" caption and its buttons: for a part (or no) source the refresh
// to a new sheet and on this sheet, both greyed with the reason below the first while there is
// one; for an assembly source the refresh to a new sheet and the "Direct native parts only." note.
void drawing_refresh_block(UiContext& ctx, DrawingContext context, DrawingViewCommands& commands);

}  // namespace cad::ui
