/*
 * Chooses the hole callouts for a drawing's active sheet. Without standard views they come
 * straight from the model; otherwise the old callouts are taken off a copy of the drawing and the
 * layout's passes are tried in turn, each result being put on the page just long enough to measure
 * whether the sheet fits its paper. The layout is a pair of functions, and one such pair, built
 * from a list of hole requests, is supplied here.
 */
#include "drawing/hole_callout_layout.h"

#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "document/hole_callouts.h"
#include "drawing/dimension_text.h"
#include "drawing/sheet_fit.h"

namespace cad {

namespace {

// Passes are numbered 0 to 2, and the layout built below casts that number to a HoleCalloutMode,
// so a higher count needs a mode to match.
constexpr std::uint8_t kHoleCalloutPasses = 3;

std::vector<DrawingAnnotation> without_hole_callouts(const std::vector<DrawingAnnotation>& annotations) {
    std::vector<DrawingAnnotation> kept;
    kept.reserve(annotations.size());
    for (const DrawingAnnotation& annotation : annotations)
        if (!is_hole_callout(annotation)) kept.push_back(annotation);
    return kept;
}

std::vector<DrawingAnnotation> joined(const std::vector<DrawingAnnotation>& head,
                                      const std::vector<DrawingAnnotation>& tail) {
    std::vector<DrawingAnnotation> out = head;
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// The passes in order, stopping at the first whose callouts leave the sheet on its paper; the
// last pass is taken fitting or not. The page's annotations are `kept` throughout.
std::expected<std::vector<DrawingAnnotation>, std::string> laid_out_callouts(
    DrawingDocument& drawing, const HoleCalloutLayout& layout, const std::vector<DrawingAnnotation>& kept) {
    // Calling an empty std::function would throw, so a missing place_pass is reported as an error;
    // a missing occupied_areas just means that no area is taken.
    if (!layout.place_pass)
        return std::unexpected(std::string("no layout is available for callouts around standard views"));
    // A reference into `drawing`, so that annotations set on the page are seen when the whole
    // drawing is measured below.
    DrawingSheetPage& page = drawing.sheets.at(drawing.active_sheet);
    page.annotations.annotations = kept;
    const double scale = require_paper_scale(page.pdf_options.scale);
    const std::vector<SheetRect> occupied =
        layout.occupied_areas ? layout.occupied_areas(page, scale) : std::vector<SheetRect>{};
    std::optional<std::vector<DrawingAnnotation>> result;
    std::string failure;
    for (std::uint8_t pass = 0; pass < kHoleCalloutPasses; ++pass) {
        auto callouts = layout.place_pass(page, scale, pass, occupied);
        if (!callouts) {
            // A later failure overwrites an earlier one, and none is reported once some pass has
            // placed callouts.
            failure = std::move(callouts.error());
            continue;
        }
        // Replaces the result of an earlier pass that did not fit. If passes 0 and 1 place
        // callouts that do not fit and pass 2 fails, those of pass 1 are returned.
        result = std::move(*callouts);
        if (pass + 1 == kHoleCalloutPasses) break;
        page.annotations.annotations = joined(kept, *result);
        const bool fits = sheet_fits_paper(page.format_style, drawing);
        // Takes the trial callouts off again, so that the next pass does not treat them as content
        // to avoid.
        page.annotations.annotations = kept;
        if (fits) break;
    }
    if (!result) return std::unexpected(std::move(failure));
    return std::move(*result);
}

}  // namespace

HoleCalloutLayout hole_feature_callout_layout(std::vector<HoleCalloutRequest> requests) {
    // The lambda shares ownership of the list, so it stays alive as long as any copy of the
    // layout, and copies of the layout do not duplicate it.
    auto shared = std::make_shared<const std::vector<HoleCalloutRequest>>(std::move(requests));
    HoleCalloutLayout layout;
    layout.occupied_areas = [](const DrawingSheetPage&, double) { return std::vector<SheetRect>{}; };
    layout.place_pass =
        [shared](const DrawingSheetPage& page, double scale, std::uint8_t pass,
                 std::span<const SheetRect> occupied) -> std::expected<std::vector<DrawingAnnotation>, std::string> {
        if (!page.standard_views) return std::unexpected(std::string("the sheet has no standard views"));
        std::vector<SheetSegment> obstacles =
            annotation_obstacle_segments(page.views, page.annotations, page.bom, scale);
        for (const SheetRect& r : occupied) {
            // Each area becomes its four sides, going round from the lower left corner, because
            // the placement takes segments as obstacles.
            const Point2 a{r.min_x, r.min_y}, b{r.max_x, r.min_y}, c{r.max_x, r.max_y}, d{r.min_x, r.max_y};
            obstacles.insert(obstacles.end(), {{a, b}, {b, c}, {c, d}, {d, a}});
        }
        auto placed = place_hole_feature_callouts(page.views, *page.standard_views, *shared, scale,
                                                  static_cast<HoleCalloutMode>(pass), obstacles);
        if (!placed) return std::unexpected(std::string("a callout runs into the sheet's content"));
        return std::move(*placed);
    };
    return layout;
}

bool is_hole_callout(const DrawingAnnotation& annotation) {
    return std::holds_alternative<drawing_annotation::HoleCallout>(annotation);
}

std::expected<std::vector<DrawingAnnotation>, std::string> sheet_hole_callouts(DrawingDocument drawing,
                                                                               const Document& model,
                                                                               const HoleCalloutLayout& layout) {
    const DrawingSheetPage& page = drawing.sheets.at(drawing.active_sheet);
    if (!page.standard_views) return hole_callout_for_feature(model);
    // Has to be a separate list, because the page's own annotations are overwritten during the
    // passes.
    const std::vector<DrawingAnnotation> kept = without_hole_callouts(page.annotations.annotations);
    return laid_out_callouts(drawing, layout, kept);
}

}  // namespace cad
