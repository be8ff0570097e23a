#pragma once
// The flat pattern of a sheet-metal part as a view of a drawing page: its outline, bend lines
// and notes scaled and placed with the outline's lower-left corner on a sheet point, its outline
// recorded as the view's edges, and its caption 22 mm below. Pure; any thread.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing_ir.h"
#include "sheet_metal/flat_pattern.h"

namespace cad {

// The caption of a flat-pattern view placed at `placement`: its name in capitals, 22 mm below.
drawing_entity::Text flat_pattern_caption(Point2 placement, std::string_view name);

// Appends the pattern's layers (and the caption to the first "VIEW_LABELS" layer, added when
// missing) to `layers` and the new view to `views`; the new view's id, or why it cannot be
// placed. After an exhausted id the layers are already appended: the caller's lists are scratch.
std::expected<ViewId, std::string> place_flat_pattern_view(std::vector<Layer>& layers, std::vector<DrawingView>& views,
                                                           std::string name, const FlatPattern& pattern, double scale,
                                                           Point2 placement);

}  // namespace cad
