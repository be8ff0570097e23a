#pragma once
// The layout steps of the relation glyphs drawn beside constrained geometry: where a glyph sits
// in the stack of glyphs that share its spot, the hover text of a cluster of same-kind glyphs,
// and the grid of relation buttons in the popup for the current selection. Pure functions,
// called every frame on the user-interface thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/sketch.h"
#include "ui/kit/geometry.h"

namespace cad::ui {

struct RelationButtonGrid {
    std::vector<Rect> buttons;  // relative to the popup's top-left corner
    Pos2 size;                  // of the popup
};
// `count` square buttons of 44 screen pixels (at least 28 points), six to a row, for the
// viewport's scale factor (below 0.25 counts as 0.25, a factor that is not finite as 1).
RelationButtonGrid relation_button_cells(std::size_t count, float scale_factor);

}  // namespace cad::ui
