/*
 * Builds the finished sheet of a page by copying its stored geometry and passing the copy through
 * a fixed chain of drawing steps. The overall dimensions are checked before anything is copied.
 * Dimensions, tables and annotations come first and can end the composition with an error; the
 * marks, line cleanup, hatching, labels and shading after them report none. The steps work on the
 * same growing sheet, so moving one changes what it and its neighbours find there.
 */
#include "drawing/sheet_composer.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "drawing/dimension_render.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_annotations.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_tables.h"
#include "drawing/drawing_view_utilities.h"
#include "drawing/face_shading.h"
#include "drawing/hatching.h"
#include "drawing/hidden_cleanup.h"
#include "drawing/hole_table.h"
#include "drawing/standard_views.h"
#include "drawing/view_detail.h"
#include "drawing/view_flat_pattern.h"
#include "drawing/view_labels.h"
#include "drawing/view_placement.h"
#include "drawing/view_projected.h"
#include "drawing/view_section.h"

namespace cad {

namespace {

// Checks that each overall dimension refers to the view its orientation has in the page's
// metadata. If the metadata gives an orientation to view 3 and the dimension records view 4, the
// page is refused. A page without overall dimensions passes even when it has no metadata.
std::expected<void, CadError> check_overall_dimensions(const DrawingSheetPage& page) {
    bool any = false;
    for (const Dimension& dimension : page.dimensions)
        any = any || std::holds_alternative<dimension_kind::Overall>(dimension.kind);
    if (!any) return {};
    if (!page.standard_views)
        return std::unexpected(CadError::other("overall dimension: this page has no typed standard-view metadata"));
    // The metadata is checked against the views before the dimensions are judged by it, so a
    // broken table reports its own error and not an orientation mismatch.
    if (auto valid = validate_standard_views(*page.standard_views, page.views); !valid) return valid;
    for (const Dimension& dimension : page.dimensions) {
        const auto* overall = std::get_if<dimension_kind::Overall>(&dimension.kind);
        if (!overall) continue;
        const auto& cells = page.standard_views->views;
        const auto cell = cells.find(overall->orientation);
        if (cell == cells.end() || cell->second != overall->view)
            return std::unexpected(CadError::other("overall dimension: orientation does not match this page metadata"));
    }
    return {};
}

// The caption a flat pattern was placed with, 22 mm below its outline's corner. The composed
// labels are laid out anew from the views' label rule, which gives a flat-pattern view none, so
// without this the caption would never print.
std::optional<drawing_entity::Text> flat_pattern_caption(const DrawingSheetPage& page) {
    if (!page.flat_pattern_view) return std::nullopt;
    const DrawingView* view = find_view(page.views, page.flat_pattern_view->view_id);
    const Point2 at = page.flat_pattern_view->origin;
    // A record whose view is gone, or whose origin is not finite, yields no caption; the page
    // still composes.
    if (!view || !std::isfinite(at.x) || !std::isfinite(at.y)) return std::nullopt;
    return flat_pattern_caption(at, view->name);
}

}  // namespace

std::expected<DrawingSheet, CadError> compose_sheet(const DrawingSheetPage& page) {
    // Worked out once and handed to each step that takes a scale, so that they all agree.
    const double s = effective_paper_scale(page);
    if (auto overall = check_overall_dimensions(page); !overall) return std::unexpected(std::move(overall.error()));

    DrawingSheet sheet = page.sheet;
    // Both removals come before the revision table is placed, so that it is not set beside lines
    // that will not be printed.
    drop_hidden_lines_of_shaded_views(sheet.layers, page.views, page.view_shading);
    drop_section_hidden_lines(sheet, page.views);

    if (auto dimensions = render_page_dimensions(sheet, page.views, page.dimensions, s); !dimensions)
        return std::unexpected(CadError::other(std::move(dimensions.error())));

    // Beside the views and dimensions, not beside what the later steps add. An engineering page
    // lists its revisions in the revision block of its frame, so a free table would print them twice.
    if (page.format_style != SheetFormatStyle::Engineering) {
        if (auto table = place_revision_table_beside(sheet, page.revision_table); !table)
            return std::unexpected(std::move(table.error()));
    }

    // A BOM is validated even when it has no origin. Without one no table is drawn, but the record
    // is still passed to the annotations below.
    if (page.bom) {
        if (auto valid = validate_drawing_bom(*page.bom); !valid) return std::unexpected(std::move(valid.error()));
        if (page.bom->origin) {
            if (auto table = place_bom_table(sheet, page.bom->rows, page.bom->origin->x, page.bom->origin->y,
                                             {description_bom_column()}, s);
                !table)
                return std::unexpected(std::move(table.error()));
        }
    }

    if (page.hole_table) {
        if (auto table = place_hole_table(sheet, page.hole_table->table, page.hole_table->origin, s); !table)
            return std::unexpected(std::move(table.error()));
    }

    if (auto annotations = render_page_annotations(sheet, page.views, page.annotations, page.bom, s); !annotations)
        return std::unexpected(std::move(annotations.error()));

    // A section whose cutting line cannot be worked out is passed over and the page still
    // composes; the auxiliary arrows below follow the same rule.
    for (const DrawingView& view : page.views) {
        if (!view.section) continue;
        if (auto line = section_cutting_line(page, view.id, view.name, *view.section))
            cutting_plane_layer(sheet, *line, s);
    }
    for (const DrawingView& view : page.views) {
        if (!view.auxiliary) continue;
        if (auto arrow = auxiliary_arrow(page.views, view.id, *view.auxiliary)) auxiliary_arrow_layer(sheet, *arrow);
    }
    place_detail_labels(sheet, page.views, s);

    // The cleanup runs when dimensions, annotations, cutting lines and arrows are already on the
    // sheet, but before hatching, view labels and shading, so what those add plays no part in
    // deciding which hidden lines go.
    drop_hidden_under_visible(sheet);
    drop_covered_hidden_lines(sheet);
    section_hatch_layer(sheet, page.views, s);
    view_label_texts(sheet, page.views, s);
    add_view_labels(sheet, page.views, s);
    if (auto caption = flat_pattern_caption(page)) sheet_layer_mut(sheet, "VIEW_LABELS").entities.push_back(*caption);
    face_shading_layer(sheet.layers, page.views, page.view_shading);
    return sheet;
}

}  // namespace cad
