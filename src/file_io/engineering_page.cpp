/*
 * Turns a composed drawing sheet into a page in paper coordinates. The sheet number and scale are
 * checked before the sheet is composed; the content bounds then give the offset, and each entity
 * is copied through `transformed` into a layer of the same name. The first error ends the work and
 * is passed on.
 */
#include "file_io/engineering_page.h"

#include "file_io/drawing_geometry.h"
#include "file_io/drawing_layout.h"
#include "file_io/sheet_composer.h"

namespace cad {

namespace {

using namespace drawing_entity;

// Scales first, so the offset is in paper units and is not scaled itself.
Point2 moved(Point2 p, double f, Point2 offset) { return {p.x * f + offset.x, p.y * f + offset.y}; }

// Geometry scaled by f and moved; text heights stay paper millimetres.
DrawingEntity transformed(DrawingEntity entity, double f, Point2 offset) {
    if (auto* line = std::get_if<Line>(&entity)) {
        line->start = moved(line->start, f, offset), line->end = moved(line->end, f, offset);
    } else if (auto* arc = std::get_if<Arc>(&entity)) {
        // Scaling is uniform, so the arc's angles stay valid.
        arc->center = moved(arc->center, f, offset), arc->radius *= f;
    } else if (auto* circle = std::get_if<Circle>(&entity)) {
        circle->center = moved(circle->center, f, offset), circle->radius *= f;
    } else if (auto* poly = std::get_if<Polyline>(&entity)) {
        for (Point2& p : poly->points) p = moved(p, f, offset);
    } else {
        // Text is the only kind left here; a new entity kind without its own branch would make
        // std::get throw.
        auto& text = std::get<Text>(entity);
        text.position = moved(text.position, f, offset);
    }
    return entity;
}

}  // namespace

std::expected<EngineeringPage, CadError> compose_engineering_page(const DrawingSheetPage& page,
                                                                  std::uint64_t sheet_number,
                                                                  std::uint64_t sheet_count) {
    if (sheet_number == 0 || sheet_number > sheet_count)
        return std::unexpected(CadError::other("engineering sheet: invalid sheet number"));
    const double s = page.pdf_options.scale;
    if (auto r = check_pdf_scale(s); !r) return std::unexpected(r.error());
    // A format set in the PDF options wins over the page's own.
    const auto [width, height] = sheet_format_size_mm(page.pdf_options.format.value_or(page.format));
    auto composed = compose_sheet(page);
    if (!composed) return std::unexpected(composed.error());
    const auto bounds = sheet_content_bounds(composed->layers);
    if (!bounds) return std::unexpected(bounds.error());
    // Puts the middle of the scaled content on the middle of the paper: width 420, scale 2 and
    // content from 0 to 100 give 210 - 100 = 110, so the content spans 110 to 310.
    const Point2 offset{width / 2 - s * (bounds->min.x + bounds->max.x) / 2,
                        height / 2 - s * (bounds->min.y + bounds->max.y) / 2};
    EngineeringPage out{{}, width, height, s, offset};
    for (const Layer& layer : composed->layers) {
        Layer& scaled = out.sheet.layers.emplace_back(Layer{layer.name, {}});
        for (const DrawingEntity& entity : layer.entities) scaled.entities.push_back(transformed(entity, s, offset));
    }
    return out;
}

}  // namespace cad
