#include "support/sheet_entry_points.h"

#include <utility>

#include "drawing/engineering_blocks.h"

namespace cad {

std::expected<void, CadError> render_annotations_leniently(DrawingSheet& sheet, const std::vector<DrawingView>& views,
                                                           const std::vector<DrawingAnnotation>& annotations,
                                                           const BalloonItemMap& items) {
    return render_annotation_layers(sheet, views, annotations, &items, false, 1.0);
}

std::expected<EngineeringSheetAreas, CadError> engineering_sheet_areas(const DrawingSheetPage& page) {
    // The sheet number only fills the SHEET box, which lies inside the title block's rectangle,
    // so the first of one sheet gives the areas of any sheet.
    auto blocks = engineering_title_blocks(page, page.pdf_options.format.value_or(page.format), 1, 1);
    if (!blocks) return std::unexpected(std::move(blocks.error()));
    return EngineeringSheetAreas{std::move(blocks->reserved), blocks->view_min, blocks->view_max};
}

}  // namespace cad
