/*
 * Unfolds the sheet body of the live part and saves it as a bare DXF, or as a titled sheet in DXF
 * or PDF. Each command first checks the part, then asks for a path, then goes through
 * export_flat_pattern, which settles the format, builds the pattern and hands it to a writer.
 * Failures travel back as strings, and the outermost caller turns the result into the status line.
 */
#include "ui/commands/flat_pattern_exports.h"

#include <optional>
#include <utility>

#include "drawing/drawing_bend_table_sheet.h"
#include "drawing/flat_pattern_sheet.h"
#include "file_io/dxf_export.h"
#include "file_io/file_kind.h"
#include "file_io/pdf_export.h"
#include "platform/atomic_file.h"
#include "platform/dialog_request.h"
#include "ui/part/flat_pattern_display.h"
#include "ui/state/app_state.h"
#include "ui/state/dialog_paths.h"

namespace cad::ui {

namespace {

enum class FlatExportFormat : std::uint8_t { Dxf, Pdf };

// The extension of the chosen path decides the format, ignoring case; the dialog's filter plays no
// part here. PDF needs a titled sheet: "part.pdf" gives Pdf when titled is true and nullopt when
// it is false.
std::optional<FlatExportFormat> flat_export_format(const std::filesystem::path& path, bool titled) {
    if (has_extension_ignore_case(path, "dxf")) return FlatExportFormat::Dxf;
    if (titled && has_extension_ignore_case(path, "pdf")) return FlatExportFormat::Pdf;
    return std::nullopt;
}

// Both commands refuse before any dialog while the part has no cleanly rebuilt sheet body.
bool refused(PartContext context) {
    if (flattening_precondition(context)) return false;
    // The reason goes to the status line here, so a caller that gets true has nothing left to
    // report and just returns.
    context.status_text = std::string(kFlatPatternExportRefusal);
    return true;
}

// Both formats start from the same laid-out sheet. DXF writes titled->sheet alone, while PDF also
// takes the title block and is rendered to bytes before the disk is touched.
std::expected<void, std::string> write_titled_sheet(const DocumentSession& session, const FlatPattern& pattern,
                                                    const std::filesystem::path& path, FlatExportFormat format) {
    auto titled = flat_pattern_bend_table_sheet(session.part, pattern, session.part.meta.name);
    if (!titled) return std::unexpected(titled.error().to_string());
    if (format == FlatExportFormat::Dxf) {
        if (auto written = export_dxf_file(titled->sheet, path); !written)
            return std::unexpected(written.error().to_string());
        return {};
    }
    auto bytes = pdf_with_title_block(titled->sheet, titled->title_block, std::nullopt);
    if (!bytes) return std::unexpected(bytes.error().to_string());
    if (auto written = write_file_atomically(*bytes, path); !written) {
        const CadError& e = written.error();
        // The message names the operation and the path itself, so an Io error adds just its
        // text(); other kinds keep their full to_string().
        return std::unexpected("PDF export failed (" + path.string() +
                               "): " + (e.kind() == CadError::Kind::Io ? e.text() : e.to_string()));
    }
    return {};
}

}  // namespace

std::expected<void, std::string> export_flat_pattern(PartContext context, const std::filesystem::path& path,
                                                     bool titled) {
    const auto format = flat_export_format(path, titled);
    // A wrong extension ends the export before the part is unfolded; past this point *format holds
    // a value and may be read.
    if (!format)
        return std::unexpected(std::string("Flat-pattern export requires a .dxf filename, or .pdf for a titled sheet"));
    auto pattern = build_flat_pattern(context);
    if (!pattern) return std::unexpected(pattern.error().to_string());
    if (titled) return write_titled_sheet(context.session, *pattern, path, *format);
    auto sheet = flat_pattern_drawing(*pattern);
    if (!sheet) return std::unexpected(sheet.error().to_string());
    if (auto written = export_drawing_dxf(*sheet, path); !written) return std::unexpected(written.error().to_string());
    return {};
}

void write_flat_pattern_dxf(PartContext context, const std::filesystem::path& path) {
    auto exported = export_flat_pattern(context, path, false);
    // error() may be called only when exported holds an error, so the move sits in the failing
    // branch.
    context.status_text =
        exported ? "Exported " + path.string() : "Flat-pattern DXF export failed: " + std::move(exported.error());
}

void cmd_export_flat_pattern_dxf(AppState& app) {
    if (refused(PartContext{app})) return;
    platform::FileDialogRequest request;
    platform::file_dialog_add_filter(request, "DXF", {"dxf"});
    request.default_file_name = "flat-pattern.dxf";
    if (const auto path = ask_save_path(FileDialogContext{app}, std::move(request)))
        write_flat_pattern_dxf(PartContext{app}, *path);
}

void cmd_export_flat_pattern_sheet(AppState& app) {
    if (refused(PartContext{app})) return;
    platform::FileDialogRequest request;
    platform::file_dialog_add_filter(request, "DXF or PDF", {"dxf", "pdf"});
    request.default_file_name = "flat-pattern.pdf";
    const auto path = ask_save_path(FileDialogContext{app}, std::move(request));
    if (!path) return;
    // Passing true is what lets a .pdf name through flat_export_format.
    auto exported = export_flat_pattern(PartContext{app}, *path, true);
    app.status_text = exported ? "Exported flat-pattern sheet " + path->string()
                               : "Flat-pattern sheet export failed: " + std::move(exported.error());
}

}  // namespace cad::ui
