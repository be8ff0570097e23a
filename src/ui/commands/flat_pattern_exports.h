#pragma once
// The flat-pattern exports of a sheet-metal part: the bare unfolded sheet as DXF for cutting,
// or a titled flat-pattern sheet with its bend table, notes and title block as DXF or PDF. Each
// file is built whole in memory and written once through the atomic writer, so a failure leaves
// no file and an existing target as it was. The outcome is the status line; the part, its
// rebuild and everything else in the state stay as they were.
//
// UI thread, on the live tab.

#include <expected>
#include <filesystem>
#include <string>

#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;

// What both commands ask first: part mode and a cleanly rebuilt sheet body.
inline constexpr std::string_view kFlatPatternExportRefusal =
    "A rebuilt sheet body is required for flat-pattern export";

// Export Flat Pattern DXF: asks for a .dxf file ("flat-pattern.dxf") and writes the bare pattern.
void cmd_export_flat_pattern_dxf(AppState& app);
// Export Flat Pattern Sheet: asks for a .dxf or .pdf file ("flat-pattern.pdf") and writes the
// titled sheet; "Exported flat-pattern sheet {path}" or "Flat-pattern sheet export failed: {e}".
void cmd_export_flat_pattern_sheet(AppState& app);
// The bare pattern to `path`: "Exported {path}" or "Flat-pattern DXF export failed: {e}".
void write_flat_pattern_dxf(PartContext context, const std::filesystem::path& path);

// Unfolds the part and writes it to `path`: the bare pattern (a .dxf path), or with `titled` the
// titled sheet (a .dxf or .pdf path). Refuses "Flat-pattern export requires a .dxf filename, or
// .pdf for a titled sheet", then the unfold's and the writer's failures; a PDF that cannot be
// written is "PDF export failed ({path}): {io error}".
std::expected<void, std::string> export_flat_pattern(PartContext context, const std::filesystem::path& path,
                                                     bool titled);

}  // namespace cad::ui
