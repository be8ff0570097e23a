#include "ui/drawing/drawing_exports.h"

#include <cmath>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "assembly/assembly_edits.h"
#include "document/properties.h"
#include "document/undo.h"
#include "drawing/dimension_render.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_annotations.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_sheets.h"
#include "drawing/drawing_view_utilities.h"
#include "drawing/sheet_composer.h"
#include "file_io/drawing_sheet_export.h"
#include "geometry/owned_shape.h"
#include "platform/dialog_request.h"
#include "ui/drawing/core/drawing_active_sheet.h"
#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/core/standard_drawing_views.h"
#include "ui/drawing/drawing_canvas_frame.h"
#include "ui/drawing/drawing_readiness.h"
#include "ui/drawing/drawing_source_checks.h"
#include "ui/drawing/drawing_source_shapes.h"
#include "ui/state/app_state.h"
#include "ui/state/dialog_paths.h"

namespace cad::ui {

namespace {

// The drawing a model tab holds: the one Return to Model set aside, else the tab's drawing mode
// while it still has a sheet with views. None when the model has no drawing yet.
const DrawingModeState* model_tab_drawing(ConstDrawingContext context) {
    if (drawing_tab_state(context.session).stashed &&
        drawing_sheet_has_views(*drawing_tab_state(context.session).stashed))
        return &*drawing_tab_state(context.session).stashed;
    if (drawing_sheet_has_views(drawing_mode_state(context.session))) return &drawing_mode_state(context.session);
    return nullptr;
}

// The title block of a sheet exported from a model tab: the model's project and name at 1:1.
TitleBlock model_title_block(ConstDrawingContext context) {
    if (context.session.editor_mode == EditorMode::Assembly) {
        return title_block_from_texts(assembly_custom_property(context.session.assembly(), "Project").value_or(""),
                                      context.session.assembly().meta.name, "", "", "1:1");
    }
    return title_block_from_texts(custom_property(context.session.part, "Project").value_or(""),
                                  context.session.part.meta.name, "", "", "1:1");
}

// The model's standard views laid out for this export alone: the part's visible bodies where
// they are, with its thread marks, or the assembly's components copied into place and given back
// before the layout is returned, whatever happens.
std::expected<DrawingSheetPage, std::string> model_standard_page(DrawingContext context) {
    OwnedShapes placed(context.kernel());
    std::vector<ShapeHandle> shapes;
    std::vector<CylinderMark> threads;
    if (context.session.editor_mode == EditorMode::Assembly) {
        auto components = collect_drawing_source_shapes(context);
        if (!components) return std::unexpected(std::move(components.error()));
        auto copies = place_shapes(context.kernel(), *components, placed);
        if (!copies) return std::unexpected("Drawing component transform failed: " + copies.error().to_string());
        shapes = std::move(*copies);
    } else {
        for (const PlacedShape& body : visible_part_shapes(context.session)) shapes.push_back(body.shape);
        threads = cosmetic_thread_marks(context.session);
    }
    auto laid_out = layout_sheet_views(context, shapes, threads);
    if (!laid_out) return std::unexpected(std::move(laid_out.error()));
    DrawingSheetPage page;
    page.sheet.layers = std::move(laid_out->layers);
    page.views = std::move(laid_out->views);
    return page;
}

// The page a model tab exports: its drawing's active sheet, else the standard layout; with the
// part's revision rows either way.
std::expected<DrawingSheetPage, std::string> model_export_page(DrawingContext context) {
    DrawingSheetPage page;
    if (const DrawingModeState* drawing = model_tab_drawing(context)) {
        DrawingDocument document = collect_drawing_sheets(*drawing);
        page = std::move(document.sheets[document.active_sheet]);
        // Printed as a legacy sheet whatever its style: the model's title block goes round it and
        // the revision table beside its views.
        page.format_style = SheetFormatStyle::Legacy;
    } else {
        auto laid_out = model_standard_page(context);
        if (!laid_out) return std::unexpected(std::move(laid_out.error()));
        page = std::move(*laid_out);
    }
    page.revision_table = context.session.editor_mode == EditorMode::Assembly ? std::vector<RevisionRow>{}
                                                                              : context.session.part.revision_table;
    return page;
}

void report(DrawingContext context, const std::filesystem::path& path, std::string_view done, std::string_view failed) {
    auto exported = render_drawing_for_export(context, path);
    if (!exported) {
        context.status_text = std::string(failed) + exported.error();
        return;
    }
    context.status_text = std::string(done) + path.string();
    if (auto stale = drawing_export_staleness(context)) context.status_text += ". " + *stale;
}

void ask_and_export(AppState& app, std::string_view filter, std::string_view extension,
                    void (*render)(AppState&, const std::filesystem::path&)) {
    if (!check_drawing_export(ConstDrawingContext{app})) {
        app.status_text = drawing_readiness_refusal(app.active_session());
        return;
    }
    platform::FileDialogRequest request;
    platform::file_dialog_add_filter(request, filter, {extension});
    request.default_file_name = "drawing." + std::string(extension);
    if (const auto path = ask_save_path(FileDialogContext{app}, std::move(request))) render(app, *path);
}

}  // namespace

std::expected<void, std::string> render_drawing_for_export(DrawingContext context, const std::filesystem::path& path) {
    if (!check_drawing_export(context)) return std::unexpected(drawing_readiness_refusal(context.session));
    const auto format = drawing_export_format(path);
    if (!format) return std::unexpected(std::string("Drawing export requires .pdf or .dxf"));

    if (context.session.editor_mode == EditorMode::Drawing) {
        const DrawingModeState& drawing = drawing_mode_state(context.session);
        if (drawing.working.format_style == SheetFormatStyle::Engineering) {
            // The document writers compose an engineering page on its own paper, numbered among
            // the drawing's sheets.
            return write_engineering_drawing(collect_drawing_sheets(drawing), *format, path);
        }
        auto sheet = compose_active_sheet(drawing, drawing.working.revision_table);
        if (!sheet) return std::unexpected(std::move(sheet.error()));
        // The sheet's own PDF paper, as its properties show it: none ("Auto size") prints on a
        // page fitted to the drawing, never on the sheet's format behind the user's back.
        const DrawingSheetPage& page = drawing.working;
        return write_composed_sheet(*sheet, *format, title_block_texts(page), page.pdf_options, path);
    }

    auto page = model_export_page(context);
    if (!page) return std::unexpected(std::move(page.error()));
    auto sheet = compose_model_page(*page);
    if (!sheet) return std::unexpected(std::move(sheet.error()));
    return write_composed_sheet(*sheet, *format, model_title_block(context), std::nullopt, path);
}

std::optional<std::string> drawing_export_staleness(ConstDrawingContext context) {
    const bool drawing_mode = context.session.editor_mode == EditorMode::Drawing;
    const DrawingModeState* drawing = drawing_mode ? &drawing_mode_state(context.session) : model_tab_drawing(context);
    if (!drawing) return std::nullopt;
    // The canvas's banner decides: a live model edited since the views were made, or a saved
    // source file that changed.
    if (!stale_banner_text(*drawing, context.session.part_history().current_revision,
                           context.session.assembly_history().current_revision))
        return std::nullopt;
    const bool live = live_part_source(*drawing) || live_assembly_source(*drawing);
    const bool assembly =
        live ? live_assembly_source(*drawing)
             : drawing->working.source && std::holds_alternative<drawing_source::Assembly>(*drawing->working.source);
    const std::string_view model =
        live ? (assembly ? "its assembly" : "its part") : (assembly ? "its saved assembly" : "its saved part");
    std::string_view refresh = "Update views above the sheet brings it up to date";
    if (!drawing_mode) refresh = "Open Drawing Sheet brings it back up to date";
    else if (!live && assembly) refresh = "Refresh assembly to new sheet (Properties) brings it up to date";
    // A saved part's sheet that cannot be refreshed where it is (its balloons, an exploded view).
    else if (!live && sheet_refresh_blocker(context.session))
        refresh = "Refresh part to new sheet (Properties) brings it up to date";
    return fmt::format("This drawing is older than {}: {}.", model, refresh);
}

void render_drawing_pdf(DrawingContext context, const std::filesystem::path& path) {
    report(context, path, "Exported sheet ", "PDF export failed: ");
}

void render_drawing_dxf(DrawingContext context, const std::filesystem::path& path) {
    report(context, path, "Exported drawing ", "Drawing DXF export failed: ");
}

void cmd_export_sheet_pdf(AppState& state) {
    ask_and_export(state, "PDF", "pdf", [](AppState& app, const std::filesystem::path& path) {
        render_drawing_pdf(DrawingContext{app}, path);
    });
}

void cmd_export_drawing_dxf(AppState& state) {
    ask_and_export(state, "DXF", "dxf", [](AppState& app, const std::filesystem::path& path) {
        render_drawing_dxf(DrawingContext{app}, path);
    });
}

}  // namespace cad::ui
