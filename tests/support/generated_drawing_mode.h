#pragma once
// A drawing mode state made from generated sheet layers, views and standard-view set.

#include "ui/drawing/core/drawing_working_copy.h"

namespace cad::ui {

// A fresh state whose working copy holds the generated sheet layers, views and standard-view
// set. Its baseline is taken too, so Discard can return to the drawing as generated.
DrawingModeState drawing_mode_from_views(std::vector<Layer> layers, std::vector<DrawingView> views,
                                         std::optional<StandardViews> standard_views);

}  // namespace cad::ui
