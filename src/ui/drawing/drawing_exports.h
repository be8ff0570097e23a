#pragma once
// The drawing exports: Export Sheet PDF and Export Drawing DXF ask for the file and write the
// drawing of the active tab; the two writers take a chosen path and report on the status line
// ("Exported sheet {}", "Exported drawing {}", or the failure). What is written is decided by
// render_drawing_for_export: in drawing mode the active sheet in its page style; from a model tab
// the drawing the tab holds, or else a standard drawing laid out for the export alone, without
// entering drawing mode. The format is the path's extension's, whichever writer is called.
// Every file is built whole and written once through the atomic writer.
//
// UI thread, on the live tab. The drawing is never changed; kernel shapes copied for a layout
// are released before the call returns.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;

// The dialog, then the writer below; the status line changes before the dialog only when the
// export cannot start, and not at all when the dialog is cancelled.
void cmd_export_sheet_pdf(AppState& app);
void cmd_export_drawing_dxf(AppState& app);
void render_drawing_pdf(DrawingContext context, const std::filesystem::path& path);
void render_drawing_dxf(DrawingContext context, const std::filesystem::path& path);

// Writes the tab's drawing to `path` as PDF or DXF by its extension (ASCII case ignored).
// Refuses, in this order: the readiness texts above, "Drawing export requires .pdf or .dxf",
// then the failures of the layout, the composition ("Drawing dimensions could not render: {}",
// "Drawing revision table could not render: {}", "Drawing annotations could not render: {}")
// and the writer. Nothing is written on a refusal.
std::expected<void, std::string> render_drawing_for_export(DrawingContext context, const std::filesystem::path& path);

// The sentence the writers add to their success when the drawing written is older than its
// model, naming the model and the command that brings the drawing up to date from where the
// user is: "This drawing is older than its part: Update views above the sheet brings it up to
// date." (its saved part or assembly when the saved file changed, which Refresh part or assembly
// to new sheet brings up to date where the sheet cannot be refreshed in place; from a model tab,
// "Open Drawing Sheet brings it back up to date"). None when the drawing is current, or when a model tab
// without a drawing exports views laid out afresh.
std::optional<std::string> drawing_export_staleness(ConstDrawingContext context);

}  // namespace cad::ui
