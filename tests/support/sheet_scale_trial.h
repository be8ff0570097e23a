#pragma once
// The trial of a sheet scale that keeps it only when the active sheet, automatically dimensioned,
// still fits its engineering page.

#include "ui/drawing/core/drawing_active_sheet.h"

namespace cad::ui {

// Sets the sheet scale to `scale` when the active page, with automatic dimensions added at that
// scale, composes as an engineering page; otherwise the previous scale stays and the answer is
// false. The automatic dimensions are never kept.
bool try_sheet_scale(DrawingModeState& state, double scale);

}  // namespace cad::ui
