/*
 * Each placement copies the caller's const document, lets a projector add the view to the active
 * page of that copy, records where the view went, and finally measures the fit. An error from the
 * projector returns before anything is recorded, with a prefix naming the kind of placement. The
 * two section placements share one projector call and differ in which fields of the request they
 * read.
 */
#include "drawing/new_view_placement.h"

#include <numbers>
#include <utility>

#include <fmt/format.h>

#include "cad_core/fatal.h"
#include "cad_core/unicode.h"
#include "drawing/sheet_fit.h"

namespace cad {

namespace {

// The section command always hatches at 45 degrees.
constexpr double kSectionHatchAngle = std::numbers::pi / 4;

// An index past the last sheet, or a drawing without sheets, ends in fatal rather than an error
// text. The reference points into `copy`, so callers finish their page edits before moving the
// copy away.
DrawingSheetPage& active_page(DrawingDocument& copy) {
    if (copy.active_sheet >= copy.sheets.size()) fatal("view placement: the drawing's active sheet does not exist");
    return copy.sheets[copy.active_sheet];
}

PlacedDrawing placed(SheetFormatStyle style, DrawingDocument copy) {
    // Measured before the move: braced initialisers run left to right, so a call written as the
    // second one would read a document already moved from.
    const bool fits = sheet_fits_paper(style, copy);
    return PlacedDrawing{std::move(copy), fits};
}

std::string section_failure(const CadError& error) {
    return fmt::format("Section placement failed: {}", error.to_string());
}

}  // namespace

// Reads neither the request's hatch_angle nor its line: the angle is the constant above, and no
// cutting-line link is set on the new view.
std::expected<PlacedDrawing, std::string> project_section_layers(SheetFormatStyle style,
                                                                 const DrawingDocument& document, double x, double y,
                                                                 const SectionPlacementRequest& request,
                                                                 ViewProjectors& projectors) {
    DrawingDocument copy = document;
    DrawingSheetPage& page = active_page(copy);
    const std::string name(trim_unicode_whitespace(request.name));
    auto id = projectors.section(page.sheet, page.views, name, request.projected_edges, request.cut_regions,
                                 request.hatch_spacing, kSectionHatchAngle, x, y, request.plane, request.segments);
    if (!id) return std::unexpected(section_failure(id.error()));
    // Keyed by the new view's id; an origin already held under that id is replaced rather than
    // kept.
    page.view_origins.insert_or_assign(*id, Point2{x, y});
    return placed(style, std::move(copy));
}

std::expected<PlacedDrawing, std::string> project_model_view_layers(SheetFormatStyle style,
                                                                    const DrawingDocument& document, double x, double y,
                                                                    const ModelViewPlacementRequest& request,
                                                                    ViewProjectors& projectors) {
    DrawingDocument copy = document;
    DrawingSheetPage& page = active_page(copy);
    auto placement =
        projectors.model_view(page.sheet, page.views, request.name, request.source, request.scale, request.view, x, y);
    if (!placement)
        return std::unexpected(fmt::format("Model View placement failed: {}", placement.error().to_string()));
    // The origin is taken from the projector's answer, which need not equal the (x, y) passed in.
    page.view_origins.insert_or_assign(placement->id, placement->origin);
    // The request is const, but the slot it points to is not, so this writes into the caller's
    // variable. A null pointer means the caller does not want the id.
    if (request.placed_id) *request.placed_id = placement->id;
    return placed(style, std::move(copy));
}

std::expected<PlacedDrawing, std::string> project_placed_view_layers(SheetFormatStyle style,
                                                                     const DrawingDocument& document, double x,
                                                                     double y, const SectionPlacementRequest& request,
                                                                     ViewProjectors& projectors) {
    DrawingDocument copy = document;
    DrawingSheetPage& page = active_page(copy);
    // The empty list stands in for request.segments, which is ignored here, and the name goes
    // through untrimmed.
    auto id = projectors.section(page.sheet, page.views, request.name, request.projected_edges, request.cut_regions,
                                 request.hatch_spacing, request.hatch_angle, x, y, request.plane, {});
    if (!id) return std::unexpected(section_failure(id.error()));
    // The projector answers with an id, not a position in `views`, so the new view is looked up.
    // An empty request.line clears the view's line; a view without a section is left alone.
    for (DrawingView& view : page.views)
        if (view.id == *id) {
            if (view.section) view.section->line = request.line;
            break;
        }
    page.view_origins.insert_or_assign(*id, Point2{x, y});
    return placed(style, std::move(copy));
}

std::expected<PlacedDrawing, std::string> project_flat_pattern_layers(SheetFormatStyle style,
                                                                      const DrawingDocument& document, double x,
                                                                      double y, const FlatPattern& pattern,
                                                                      double scale, ViewProjectors& projectors) {
    DrawingDocument copy = document;
    DrawingSheetPage& page = active_page(copy);
    auto id = projectors.flat_pattern(page.sheet, page.views, "Flat Pattern", pattern, scale, x, y);
    if (!id) return std::unexpected(fmt::format("Flat Pattern placement failed: {}", id.error().to_string()));
    // Replaces any earlier record, so the page names one flat pattern view at a time. The position
    // is kept in this record, and view_origins is not written here.
    page.flat_pattern_view = FlatPatternViewSpec{*id, Point2{x, y}, scale};
    return placed(style, std::move(copy));
}

}  // namespace cad
