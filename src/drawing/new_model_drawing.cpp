#include "drawing/new_model_drawing.h"

#include <fmt/format.h>

#include <span>
#include <utility>

#include "cad_core/log.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_fill.h"
#include "drawing/drawing_sheets.h"
#include "drawing/standard_drawing_rules.h"
#include "drawing/standard_view_sheets.h"
#include "drawing/standard_views.h"
#include "drawing/view_edit.h"

namespace cad {

namespace {

void install_sheet(DrawingSheetPage& page, StandardDrawing sheet) {
    page.sheet = std::move(sheet.sheet);
    page.views = std::move(sheet.views);
    page.standard_views = std::move(sheet.standard_views);
}

// The standard views laid out again down the scale ladder until the sheet fits its paper; when
// no rung fits, the sheet as it was and Fit Sheet Scale's verdict. Answers the setup message
// when the sheet still needs one.
std::optional<std::string> fit_standard_views(DrawingDocument& drawing, const StandardViewSet& set,
                                              std::span<const CylinderMark> threads, bool assembly,
                                              const DrawingExportCheck& exports) {
    DrawingSheetPage& page = drawing.sheets.at(drawing.active_sheet);
    const DrawingSheet saved_sheet = page.sheet;
    const std::vector<DrawingView> saved_views = page.views;
    const std::optional<StandardViews> saved_standard = page.standard_views;
    const double saved_scale = page.pdf_options.scale;
    const bool first_angle = page.projection_convention == ProjectionConvention::FirstAngle;
    for (double rung : standard_drawing_scales()) {
        auto built =
            create_standard_views(set.views, set.any_exploded, first_angle, std::nullopt, require_paper_scale(rung));
        if (!built) continue;
        if (!assembly) add_cosmetic_thread_marks(built->sheet, set.views, built->views, threads);
        refresh_view_labels(built->sheet, built->views);
        install_sheet(page, std::move(*built));
        page.pdf_options.scale = rung;
        if (exports(drawing)) return std::nullopt;
    }
    // A sheet too large for its paper at every rung stays at the last one, the smallest, where
    // the export names the paper it needs; only an Engineering sheet has a scale to fit.
    if (page.format_style != SheetFormatStyle::Engineering && !page.views.empty()) return std::nullopt;
    page.sheet = saved_sheet;
    page.views = saved_views;
    page.standard_views = saved_standard;
    page.pdf_options.scale = saved_scale;
    auto fitted = fit_active_sheet_scale(drawing);
    if (!fitted) return std::move(fitted.error());
    return std::nullopt;
}

// One rung of the ladder: the drawing as before with the active page holding the three views at
// `rung`; none when the views cannot be built at that scale.
std::expected<std::optional<DrawingDocument>, std::string> three_view_candidate(bool assembly,
                                                                                const DrawingDocument& before,
                                                                                const StandardViewSet& set,
                                                                                std::span<const CylinderMark> threads,
                                                                                double rung) {
    const DrawingSheetPage& active = before.sheets[before.active_sheet];
    const bool first_angle = active.projection_convention == ProjectionConvention::FirstAngle;
    auto built =
        create_standard_views(set.views, set.any_exploded, first_angle, std::nullopt, require_paper_scale(rung));
    if (!built) return std::optional<DrawingDocument>{};
    if (!assembly) add_cosmetic_thread_marks(built->sheet, set.views, built->views, threads);
    refresh_view_labels(built->sheet, built->views);
    std::optional<ViewId> iso;
    if (const auto it = built->standard_views.views.find(StandardViewOrientation::Isometric);
        it != built->standard_views.views.end())
        iso = it->second;

    DrawingDocument document = before;
    DrawingSheetPage& page = document.sheets[document.active_sheet];
    page.sheet = std::move(built->sheet);
    page.views = std::move(built->views);
    page.standard_views = std::move(built->standard_views);
    page.pdf_options.scale = rung;
    if (iso) {
        if (auto deleted = delete_drawing_view(page, *iso); !deleted)
            return std::unexpected(deleted.error().to_string());
    }
    return std::optional<DrawingDocument>(std::move(document));
}

}  // namespace

std::expected<std::optional<std::string>, std::string> make_part_drawing_sheet(GeometryKernel& kernel,
                                                                               const PartDrawingShapes& part,
                                                                               DrawingDocument& drawing,
                                                                               const DrawingExportCheck& exports) {
    // Projected once: every rung of the ladder scales the same four projections.
    auto set = standard_view_layout(kernel, part.shapes, false);
    if (!set) return std::unexpected(std::move(set.error()));
    auto sheet = standard_drawing_sheet(*set, part.threads, false);
    if (!sheet) return std::unexpected(std::move(sheet.error()));
    install_sheet(drawing.sheets.at(drawing.active_sheet), std::move(*sheet));

    std::vector<std::pair<BodyId, TopologyDescription>> described;
    for (const auto& [body, shape] : part.bodies)
        if (auto topology = kernel.topology(shape)) described.emplace_back(body, std::move(*topology));
    const StandardViewSource source{set->views, 0, part.threads};
    std::optional<std::string> setup;
    if (!create_standard_drawing(drawing, source, find_model_cylinders(described), exports))
        setup = fit_standard_views(drawing, *set, part.threads, false, exports);

    DrawingSheetPage& page = drawing.sheets.at(drawing.active_sheet);
    if (auto shaded = shade_iso_view(page, kernel, part.shapes, standard_iso_projection(kernel, part.shapes, *set));
        !shaded)
        log_target("ui::app_state")->warn("ISO view left unshaded: {}", shaded.error());
    return setup;
}

std::expected<std::optional<std::string>, std::string> make_assembly_drawing_sheet(
    GeometryKernel& kernel, const AssemblyDrawingShapes& assembly, DrawingDocument& drawing,
    const DrawingExportCheck& exports) {
    // Kept for the edges' components, which project the same copies one component at a time.
    PlacedCopies copies(kernel);
    auto shapes = copies.place(assembly.placed);
    if (!shapes)
        return std::unexpected(fmt::format("Drawing component transform failed: {}", shapes.error().to_string()));
    auto set = standard_view_layout(kernel, *shapes, assembly.exploded);
    if (!set) return std::unexpected(std::move(set.error()));
    auto built = standard_drawing_sheet(*set, {}, true);
    if (!built) return std::unexpected(std::move(built.error()));
    install_sheet(drawing.sheets.at(drawing.active_sheet), std::move(*built));
    std::optional<std::string> setup = fit_standard_views(drawing, *set, {}, true, exports);

    DrawingSheetPage& made = drawing.sheets.at(drawing.active_sheet);
    std::vector<ViewId> ids;
    for (const DrawingView& view : made.views) ids.push_back(view.id);
    // Worked on a copy of the page, so that a failure part-way leaves every view as it was.
    DrawingSheetPage page = made;
    if (auto assigned = assign_drawing_components(kernel, page, ids, assembly.components, &copies); !assigned)
        log_target("ui::app_state")->warn("assembly view edges left without components: {}", assigned.error());
    else made.views = std::move(page.views);
    return setup;
}

std::expected<ThreeViewSheet, std::string> lay_out_three_views(GeometryKernel& kernel, const ThreeViewInputs& in,
                                                               const DrawingExportCheck& exports) {
    // Kept for the edges' components, which project the same copies one component at a time.
    PlacedCopies copies(kernel);
    auto shapes = drawing_shapes_in_place(in.assembly, in.shapes, copies);
    if (!shapes) return std::unexpected(std::move(shapes.error()));
    auto set = standard_view_layout(kernel, *shapes, in.any_exploded);
    if (!set) return std::unexpected(std::move(set.error()));

    std::optional<ThreeViewSheet> candidate;
    for (double rung : standard_drawing_scales()) {
        auto next = three_view_candidate(in.assembly, in.before, *set, in.threads, rung);
        if (!next) return std::unexpected(std::move(next.error()));
        if (!*next) continue;
        const bool fits = exports(**next);
        candidate = ThreeViewSheet{std::move(**next), fits};
        if (fits) break;
    }
    if (!candidate)
        return std::unexpected(std::string("Standard 3 View: the model could not be laid out on this sheet"));
    if (in.assembly && in.components)
        assign_page_components(kernel, candidate->document.sheets[candidate->document.active_sheet], *in.components,
                               &copies);
    return std::move(*candidate);
}

}  // namespace cad
