#include "file_io/drawing_file.h"

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "cad_core/bounded_read.h"
#include "cad_core/log.h"
#include "drawing/drawing_ir_json.h"
#include "drawing/drawing_layout.h"
#include "drawing/hole_table.h"
#include "drawing/sheet_composer.h"
#include "file_io/drawing_file_callout_key.h"
#include "file_io/drawing_sources.h"
#include "file_io/file_kind.h"
#include "json/io.h"
#include "platform/atomic_file.h"

namespace cad {

namespace {

CadError unsupported_version(std::uint32_t version) {
    return CadError::serialization(fmt::format("unsupported drawing format_version {} (this build reads <= {})",
                                               version, kNewestReadableDrawingVersion));
}

bool readable_version(std::uint32_t version) { return version >= 1 && version <= kNewestReadableDrawingVersion; }

// Every model path a drawing holds: each sheet's source, an assembly source's recorded parts,
// and the part paths of the BOM rows (`bom_row` tells the rows apart).
template <class F>
void each_model_path(DrawingDocument& drawing, F&& f) {
    for (DrawingSheetPage& sheet : drawing.sheets) {
        if (sheet.source) {
            std::visit(
                [&](auto& source) {
                    f(source.path, false);
                    if constexpr (requires { source.parts; }) {
                        for (DrawingPartDependency& part : source.parts) f(part.path, false);
                    }
                },
                *sheet.source);
        }
        if (sheet.bom) {
            for (BomRow& row : sheet.bom->rows) f(row.resolved_part_path, true);
        }
    }
}

// The folder that a drawing's relative model paths start from.
std::expected<std::filesystem::path, CadError> drawing_folder(const std::filesystem::path& drawing_path) {
    auto absolute = absolute_path_lexically(drawing_path);
    if (!absolute) return std::unexpected(std::move(absolute.error()));
    return base_folder_of(*absolute);
}

// A scale outside the range is refused; so is one that is not a number, which the writer could
// not even write.
std::expected<void, CadError> pdf_scales_check(const DrawingDocument& drawing) {
    for (const DrawingSheetPage& sheet : drawing.sheets) {
        if (auto checked = check_pdf_scale(sheet.pdf_options.scale); !checked) return checked;
    }
    return {};
}

// A hole table longer than any the program makes is refused before anything lays it out.
std::expected<void, CadError> hole_table_sizes_check(const DrawingDocument& drawing) {
    for (const DrawingSheetPage& sheet : drawing.sheets) {
        if (!sheet.hole_table || sheet.hole_table->table.rows.size() <= kHoleTableRowLimit) continue;
        return std::unexpected(CadError::serialization(
            fmt::format("sheet \"{}\": its hole table holds {} rows, more than the {} a hole table holds", sheet.name,
                        sheet.hole_table->table.rows.size(), kHoleTableRowLimit)));
    }
    return {};
}

}  // namespace

std::uint32_t choose_drawing_format_version(const DrawingDocument& drawing) {
    bool fit = false;
    bool frames = false;
    for (const DrawingSheetPage& sheet : drawing.sheets) {
        for (const DrawingView& view : sheet.views) {
            if (view.model_view || (view.section && view.section->line)) return 4;
        }
        if (sheet.bom && sheet.bom->source != BomSource::Assembly) return 4;
        if (sheet.hole_table) return 4;
        for (const Dimension& dimension : sheet.dimensions) {
            fit = fit || std::holds_alternative<dimension_tolerance::Fit>(dimension.tolerance);
        }
        frames = frames || (sheet.standard_views && sheet.standard_views->frames != ViewFrames::LegacyMirrored);
    }
    return fit ? 3 : frames ? 2 : 1;
}

std::expected<std::string, CadError> serialize_drawing_file(const DrawingDocument& drawing) {
    if (!readable_version(drawing.format_version)) return std::unexpected(unsupported_version(drawing.format_version));
    // Checked before writing so that a scale the writer cannot hold (NaN) is named as a bad
    // scale rather than as a writer failure.
    if (auto scales = pdf_scales_check(drawing); !scales) return std::unexpected(std::move(scales.error()));

    std::string text;
    text.reserve(128);
    json::PrettyJsonWriter w(text);
    json::PrettyJsonWriter::Container root;
    const bool ok = w.open_object(root) &&
                    json::write_member(w, root, "format_version", choose_drawing_format_version(drawing)) &&
                    json::write_member(w, root, "sheets", drawing.sheets) &&
                    json::write_member(w, root, "active_sheet", drawing.active_sheet);
    if (!ok) return std::unexpected(CadError::serialization(w.take_error().message));
    w.close(root);

    // What is written must open again, through every check of opening.
    if (auto back = parse_drawing_file(text); !back) return std::unexpected(std::move(back.error()));
    return text;
}

std::expected<DrawingDocument, CadError> parse_drawing_file(std::string_view text,
                                                            std::vector<SheetCompositionProblem>* problems,
                                                            std::size_t* defaulted) {
    // A newer drawing is refused as newer, whatever else in it fails to read; a text without
    // sheets (another kind of document) is named by the wrong-kind diagnosis instead. The probe
    // that tells these apart only runs when the full read fails: a text that reads is refused
    // with the same words below, so a good file is parsed once, not twice.
    auto read = parse_drawing_document(text, defaulted);
    if (!read) {
        if (const std::optional<std::string> restored = with_hole_callout_key_restored(text)) {
            if (auto again = parse_drawing_document(*restored, defaulted)) read = std::move(again);
        }
    }
    if (!read) {
        if (auto probe = parse_drawing_version_probe(text);
            probe && probe->has_sheets && probe->format_version && !readable_version(*probe->format_version)) {
            return std::unexpected(unsupported_version(*probe->format_version));
        }
        return std::unexpected(diagnose_wrong_kind(text, DocumentKind::Drawing, read.error()));
    }
    DrawingDocument drawing = std::move(*read);
    if (!readable_version(drawing.format_version)) return std::unexpected(unsupported_version(drawing.format_version));
    drawing.format_version = kNewestReadableDrawingVersion;

    if (drawing.sheets.empty() || drawing.active_sheet >= drawing.sheets.size()) {
        return std::unexpected(CadError::serialization("drawing has no valid active sheet"));
    }
    if (auto scales = pdf_scales_check(drawing); !scales) return std::unexpected(std::move(scales.error()));
    if (auto tables = hole_table_sizes_check(drawing); !tables) return std::unexpected(std::move(tables.error()));
    for (std::size_t i = 0; i < drawing.sheets.size(); ++i) {
        const DrawingSheetPage& sheet = drawing.sheets[i];
        auto composed = compose_sheet(sheet);
        if (composed) continue;
        log_target("file_io")->warn("drawing sheet does not compose sheet={} error={}", sheet.name,
                                    composed.error().to_string());
        if (problems) problems->push_back({i, sheet.name, std::move(composed.error())});
    }
    return drawing;
}

std::expected<DrawingDocument, CadError> load_drawing_file(const std::filesystem::path& path,
                                                           std::vector<SheetCompositionProblem>* problems,
                                                           std::size_t* defaulted) {
    auto text = read_text_file_bounded(path, kDocumentReadLimit);
    if (!text) {
        return std::unexpected(
            CadError::other(fmt::format("drawing load failed ({}): {}", path.string(), text.error().to_string())));
    }
    std::vector<SheetCompositionProblem> found;
    auto drawing = parse_drawing_file(*text, &found, defaulted);
    if (!drawing) return drawing;
    auto base = drawing_folder(path);
    if (!base) return std::unexpected(std::move(base.error()));

    // An empty path names no file (a part BOM made without one): it stays empty.
    each_model_path(*drawing, [&](std::filesystem::path& model, bool bom_row) {
        if (model.empty() || (bom_row && model.is_absolute())) return;
        model = stored_path_on(*base, model);
    });
    log_target("file_io")->info("loaded drawing path={}", path.string());
    if (problems) *problems = std::move(found);
    return drawing;
}

std::expected<std::string, CadError> prepare_drawing_for_save(const DrawingDocument& drawing,
                                                              const std::filesystem::path& target) {
    auto base = drawing_folder(target);
    if (!base) return std::unexpected(std::move(base.error()));
    DrawingDocument copy = drawing;
    each_model_path(copy, [&](std::filesystem::path& model, bool) {
        if (auto inside = path_relative_inside(model, *base)) model = std::move(*inside);
    });
    return serialize_drawing_file(copy);
}

}  // namespace cad
