/*
 * Lays out the relation popup's buttons row by row in a uniform square grid and derives the
 * popup's size from the same pitch.
 */
#include "ui/sketch/sketch_paint_glyphs.h"

#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "ui/sketch/sketch_point_keys.h"
#include "ui/sketch/sketch_relations.h"
#include "ui/sketch/sketch_selection.h"

namespace cad::ui {

RelationButtonGrid relation_button_cells(std::size_t count, float scale_factor) {
    float f = std::isfinite(scale_factor) ? scale_factor : 1.0f;
    if (f < 0.25f) f = 0.25f;
    float s = 44.0f / f;
    // Rounding in the division can leave s * f just short of 44; the next float up makes good the
    // difference.
    if (s * f < 44.0f) s = std::nextafter(s, std::numeric_limits<float>::infinity());
    s = std::max(s, 28.0f);
    const float p = s + 2.0f;
    const std::size_t columns = count == 0 ? 1 : std::min<std::size_t>(count, 6);
    // Seven buttons at factor 1: pitch 46, two rows, a popup of 282 by 98. None still sizes one
    // cell.
    const std::size_t rows = std::max<std::size_t>((count + columns - 1) / columns, 1);
    RelationButtonGrid grid;
    grid.buttons.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Pos2 at{4.0f + static_cast<float>(i % columns) * p, 4.0f + static_cast<float>(i / columns) * p};
        grid.buttons.push_back(Rect::from_min_size(at, {s, s}));
    }
    grid.size = {static_cast<float>(columns) * p + 6.0f, static_cast<float>(rows) * p + 6.0f};
    return grid;
}

}  // namespace cad::ui
