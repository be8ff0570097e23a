/*
 * Builds the standard drawing directly on the active sheet, once per scale of the ladder, until
 * the export check accepts it. The page's replaceable fields are copied before the first attempt
 * and put back only when every scale has failed. Attempts need no clean-up between them, since
 * each successful build overwrites what the one before left.
 */
#include "drawing/standard_drawing.h"

#include <optional>
#include <utility>

#include "drawing/dimension_auto.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_sheets.h"
#include "drawing/standard_drawing_rules.h"
#include "drawing/standard_view_sheets.h"

namespace cad {

namespace {

// The working page's fields that an attempt replaces.
struct SavedFields {
    // These fields must cover everything an attempt writes to the page; one left out would keep a
    // failed attempt's value after the restore.
    DrawingSheet sheet;
    std::vector<DrawingView> views;
    std::optional<StandardViews> standard_views;
    std::vector<Dimension> dimensions;
    DrawingAnnotations annotations;
    PdfPageOptions pdf_options;

    explicit SavedFields(const DrawingSheetPage& page)
        : sheet(page.sheet),
          views(page.views),
          standard_views(page.standard_views),
          dimensions(page.dimensions),
          annotations(page.annotations),
          pdf_options(page.pdf_options) {}

    void restore(DrawingSheetPage& page) const {
        page.sheet = sheet;
        page.views = views;
        page.standard_views = standard_views;
        page.dimensions = dimensions;
        page.annotations = annotations;
        page.pdf_options = pdf_options;
    }
};

// One rung of the ladder; true when the sheet holds the whole drawing and fits its paper.
bool attempt(DrawingDocument& drawing, const StandardViewSource& source, std::span<const ModelCylinder> cylinders,
             double ladder_scale, const DrawingExportCheck& exports) {
    DrawingSheetPage& page = drawing.sheets.at(drawing.active_sheet);
    const double s = require_paper_scale(ladder_scale);
    auto built =
        build_standard_views(source.projections, source.flags != 0, false, std::nullopt, s,
                             [](const TypedView& view) { return standard_view_margins(view.orientation, view.edges); });
    // Leaves before the page is touched; a failure further down leaves it changed, for the next
    // attempt or the final restore to overwrite.
    if (!built) return false;
    add_cosmetic_thread_marks(built->sheet, source.projections, built->views, source.threads);
    refresh_view_labels(built->sheet, built->views);
    page.sheet = std::move(built->sheet);
    page.views = std::move(built->views);
    page.standard_views = std::move(built->standard_views);
    page.pdf_options.scale = ladder_scale;
    if (!page.standard_views) return false;

    std::vector<Dimension> dimensions = standard_drawing_dimensions(page.views, *page.standard_views, {}, s);

    page.dimensions = std::move(dimensions);
    // Made from the page itself, so the views, standard views, scale and dimensions of this
    // attempt are put there first.
    page.annotations.annotations = standard_cylinder_annotations(page, cylinders, s);
    // Comes last because the check judges the drawing as it stands, with everything in place.
    return exports(drawing);
}

}  // namespace

std::expected<double, std::string> create_standard_drawing(DrawingDocument& drawing, const StandardViewSource& source,
                                                           std::span<const ModelCylinder> cylinders,
                                                           const DrawingExportCheck& exports) {
    // A full copy, taken before any attempt writes; at() throws if the active sheet does not
    // exist.
    const SavedFields saved(drawing.sheets.at(drawing.active_sheet));
    // The first scale accepted wins, so the order of the ladder sets the preference.
    for (double scale : standard_drawing_scales())
        if (attempt(drawing, source, cylinders, scale, exports)) return scale;
    saved.restore(drawing.sheets.at(drawing.active_sheet));
    return std::unexpected(std::string("The new drawing does not fit any supported sheet scale with its defaults"));
}

}  // namespace cad
