/*
 * Turns a composed drawing page into a printable sheet in paper millimetres. The drawing is scaled
 * about the origin first, then shifted as a whole into space the title blocks leave free; the
 * block layers, already in paper coordinates, are appended last. The returned offset therefore
 * maps model points directly, as p * s + offset. Content that finds no free place is still laid
 * out, centred and with a warning, which the strict entry point turns into an error.
 */
#include "drawing/engineering_page.h"

#include <fmt/format.h>

#include <vector>

#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/engineering_blocks.h"
#include "drawing/free_area.h"
#include "drawing/sheet_composer.h"
#include "drawing/sheet_layer_filters.h"

namespace cad {

namespace {

using namespace drawing_entity;

Point2 moved(Point2 p, double f, Point2 offset) { return {p.x * f + offset.x, p.y * f + offset.y}; }

void transform_layers(std::vector<Layer>& layers, double f, Point2 offset) {
    for (Layer& layer : layers)
        for (DrawingEntity& entity : layer.entities) entity = transform_entity(entity, f, offset);
}

}  // namespace

DrawingEntity transform_entity(const DrawingEntity& entity, double f, Point2 offset) {
    DrawingEntity out = entity;
    // Works on the copy, one branch per entity kind. With f 0.5 and offset (10, 20), a centre at
    // (100, 40) lands at (60, 40) and a radius of 8 becomes 4.
    std::visit(
        [&](auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, Line>) {
                e.start = moved(e.start, f, offset);
                e.end = moved(e.end, f, offset);
            } else if constexpr (std::is_same_v<T, Arc> || std::is_same_v<T, Circle>) {
                e.center = moved(e.center, f, offset);
                e.radius *= f;
            } else if constexpr (std::is_same_v<T, Polyline>) {
                for (Point2& p : e.points) p = moved(p, f, offset);
            } else if constexpr (std::is_same_v<T, Text>) {
                // The height is left alone, so lettering keeps its size at any scale.
                e.position = moved(e.position, f, offset);
            } else {
                // The condition depends on T, so it fails only when this branch is instantiated:
                // an entity kind added without a branch stops the build instead of staying
                // unmoved.
                static_assert(sizeof(T) == 0, "every drawing entity kind is transformed");
            }
        },
        out);
    return out;
}

std::expected<EngineeringSheet, CadError> engineering_sheet(const DrawingSheetPage& page, std::uint64_t sheet_number,
                                                            std::uint64_t sheet_count) {
    // Testing for zero first keeps the unsigned subtraction from wrapping. With a count of 3,
    // number 3 passes as 2 < 3 and number 4 fails; a count of 0 rejects every number.
    if (sheet_number == 0 || sheet_number - 1 >= sheet_count)
        return std::unexpected(CadError::other("engineering sheet: invalid sheet number"));
    const double s = page.pdf_options.scale;
    if (auto r = check_pdf_scale(s); !r) return std::unexpected(r.error());
    const SheetFormat format = page.pdf_options.format.value_or(page.format);
    const auto [W, H] = sheet_format_size_mm(format);

    // The composer leaves out its revision table on an engineering page, and a revision table that
    // the stored sheet carries is taken off as well: the revision block shows the rows.
    auto composed = compose_sheet(page);
    if (!composed) return std::unexpected(composed.error());
    remove_layers_named(composed->layers, "REVISION_TABLE");
    // Only a failure matters here; the box used for placement is measured again after scaling, in
    // paper millimetres.
    if (auto r = sheet_content_bounds(composed->layers); !r) return std::unexpected(r.error());
    transform_layers(composed->layers, s, Point2{0, 0});
    const auto bounds = sheet_content_bounds(composed->layers);
    if (!bounds) return std::unexpected(bounds.error());

    auto blocks = engineering_title_blocks(page, format, sheet_number, sheet_count);
    if (!blocks) return std::unexpected(blocks.error());

    std::vector<SheetRect> items;
    for (const Layer& layer : composed->layers)
        for (const DrawingEntity& entity : layer.entities)
            if (const auto box = entity_bounds(entity, 1.0))
                items.push_back(SheetRect{box->min.x, box->min.y, box->max.x, box->max.y});

    const Point2 view_min = blocks->view_min, view_max = blocks->view_max;
    // Used as it stands only when no entity has a box: the content's lower left corner goes to
    // that of the view area.
    Point2 offset{view_min.x - bounds->min.x, view_min.y - bounds->min.y};
    std::optional<std::string> warning;
    if (!items.empty()) {
        const PlacementArea area{blocks->reserved, SheetRect{view_min.x, view_min.y, view_max.x, view_max.y}};
        if (const auto placed = place_content_in_free_area(area, items)) {
            offset = *placed;
        } else {
            // Middle of the view area minus middle of the content: a view from 20 to 400 and
            // content from 0 to 500 give 210 - 250 = -40, an equal overhang on both sides.
            offset = {(view_min.x + view_max.x) / 2 - (bounds->min.x + bounds->max.x) / 2,
                      (view_min.y + view_max.y) / 2 - (bounds->min.y + bounds->max.y) / 2};
            warning = fmt::format(
                "engineering sheet: drawing needs {:.1f} \u00d7 {:.1f} mm at {} and does not fit the free drawing "
                "area; choose larger paper or a smaller sheet scale",
                bounds->max.x - bounds->min.x, bounds->max.y - bounds->min.y, format_scale_label(s));
        }
    }
    // Factor 1 only shifts. The blocks join after this step; appended earlier, they would be moved
    // off their places.
    transform_layers(composed->layers, 1.0, offset);
    for (Layer& layer : blocks->layers) composed->layers.push_back(std::move(layer));
    return EngineeringSheet{std::move(*composed), W, H, s, offset, std::move(warning)};
}

std::expected<EngineeringPage, CadError> compose_engineering_page(const DrawingSheetPage& page,
                                                                  std::uint64_t sheet_number,
                                                                  std::uint64_t sheet_count) {
    auto sheet = engineering_sheet(page, sheet_number, sheet_count);
    if (!sheet) return std::unexpected(sheet.error());
    if (sheet->warning) return std::unexpected(CadError::other(*sheet->warning));
    return EngineeringPage{std::move(sheet->sheet), sheet->width, sheet->height, sheet->scale, sheet->offset};
}

}  // namespace cad
