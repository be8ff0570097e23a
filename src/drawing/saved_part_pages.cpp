/*
 * Builds a drawing page from a rebuilt part in two ways: by projecting an existing page's views
 * again, or by laying out fresh standard views and carrying over the settings of the current page.
 * Both read the current page without changing it and return either a finished page or an error
 * text, so a failure leaves the caller's page as it was. They share one unfolding step for the
 * flat pattern, run only when the current page has such a view. The part is held by reference, so
 * its document, rebuild and shapes must stay alive throughout the call.
 */
#include "drawing/saved_part_pages.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "cad_core/log.h"
#include "document/properties.h"
#include "document/reference_geometry.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_fill.h"
#include "drawing/drawing_sheet_builders.h"
#include "drawing/drawing_sheets.h"
#include "drawing/page_view_projection.h"
#include "drawing/placed_shapes.h"
#include "drawing/standard_drawing_rules.h"
#include "drawing/standard_view_sheets.h"
#include "drawing/view_reprojection.h"
#include "platform/user_files.h"
#include "sheet_metal/flat_pattern_entry.h"

namespace cad {

namespace {

// Unfolds the part from its rebuild outcomes, with reference planes resolved from those same
// outcomes, and turns a failure into text so both page builders can pass it on unchanged.
std::expected<FlatPattern, std::string> part_flat_pattern(const RebuiltPart& part) {
    auto flat =
        flatten_single_body(part.document, part.rebuild.outcomes, reference_plane_resolution(part.rebuild.outcomes));
    if (!flat) return std::unexpected(flat.error().to_string());
    return std::move(*flat);
}

}  // namespace

std::expected<DrawingSheetPage, std::string> page_reprojected_from_part(GeometryKernel& kernel, const RebuiltPart& part,
                                                                        DrawingSource record,
                                                                        const DrawingSheetPage& current) {
    ReprojectionSource source;
    source.shapes = part.visible;
    source.sections = part.sections;
    source.decorations = part.rebuild.cosmetic_thread_rings;
    // Unfolding can fail, for instance on a part that cannot be flattened, so it is tried only
    // when the page shows a flat pattern; a failure then fails the whole refresh.
    if (current.flat_pattern_view) {
        auto flat = part_flat_pattern(part);
        if (!flat) return std::unexpected(std::move(flat.error()));
        source.flat_pattern = std::move(*flat);
    }
    auto refreshed = reproject_drawing_views(kernel, current, source, false);
    if (!refreshed) return std::unexpected(std::move(refreshed.error()));

    // The refreshed page is taken over first, then its source record, stale flag and properties
    // are overwritten, so they describe the part just read.
    DrawingSheetPage page = std::move(refreshed->page);
    page.source = std::move(record);
    page.source_stale = false;
    page.source_properties = part_properties(part.document);
    refresh_part_bom(page);
    // The saved part's cylinders are read while its rebuilt shapes are still held.
    refresh_cylinder_annotations(current, page, visible_body_cylinders(kernel, part.document, part.rebuild.bodies));
    return page;
}

std::expected<DrawingSheetPage, std::string> new_page_from_part(GeometryKernel& kernel, const RebuiltPart& part,
                                                                DrawingSource record, const DrawingSheetPage& current) {
    // One shaded view anywhere on the current page is enough to ask for shading; on the new page
    // only the ISO view receives it.
    const bool shaded = std::ranges::any_of(current.view_shading, [](const ViewShading& v) { return v.shaded; });
    const std::optional<FlatPatternViewSpec> flat_view = current.flat_pattern_view;

    auto laid_out = layout_sheet_views(kernel, part.visible, cosmetic_thread_marks(part.rebuild.cosmetic_thread_rings),
                                       SheetViewsLook{require_paper_scale(current.pdf_options.scale), false, false});
    if (!laid_out) return std::unexpected(std::move(laid_out.error()));
    DrawingSheetPage page = new_sheet_page("", current.format);
    page.sheet.layers = std::move(laid_out->layers);
    page.views = std::move(laid_out->views);

    if (shaded) {
        // Matches a view named exactly "iso" in any letter case, so "ISO" is found and "Iso 2" is
        // not. Without a match the page stays unshaded.
        const auto iso = std::ranges::find_if(page.views, [](const DrawingView& v) {
            return v.name.size() == 3 && ascii_equal_ignore_case(v.name, "iso");
        });
        if (iso != page.views.end()) {
            auto shading = iso_view_frame(kernel, part.visible, iso->id);
            // Shading is optional: a failure is logged and the page is still made, unlike a
            // flat-pattern failure below, which ends the call.
            if (shading) page.view_shading.push_back(std::move(*shading));
            else log_target("ui::app_state")->warn("refreshed sheet left unshaded: {}", shading.error());
        }
    }
    if (flat_view) {
        auto flat = part_flat_pattern(part);
        if (!flat) return std::unexpected(std::move(flat.error()));
        auto placed =
            add_flat_pattern_view(page.sheet, page.views, "Flat Pattern", *flat, flat_view->scale, flat_view->origin);
        if (!placed) return std::unexpected(placed.error().to_string());
        // The view was added anew to this page, so the id just returned is stored, while origin
        // and scale come from the current page.
        page.flat_pattern_view = FlatPatternViewSpec{*placed, flat_view->origin, flat_view->scale};
    }
    // Checked after the flat pattern is added, so the views are judged as the finished page will
    // hold them; one view with edges is enough.
    if (std::ranges::none_of(page.views, [](const DrawingView& v) { return !v.edges.empty(); }))
        return std::unexpected(std::string("The saved source produced no drawing edges"));

    // Presentation settings come from the current page, but the properties come from the rebuilt
    // part, so the title block's part data follows the saved file.
    page.projection_convention = current.projection_convention;
    page.source = std::move(record);
    page.title_block = current.title_block;
    page.pdf_options.scale = require_paper_scale(current.pdf_options.scale);
    page.format_style = current.format_style;
    page.source_properties = part_properties(part.document);
    return page;
}

}  // namespace cad
