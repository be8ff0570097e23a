// The fresh drawing-mode state; the value equality of drawings is in drawing_mode_state_compare.cpp,
// a walk over every record of a page that would double this unit.

#include "ui/drawing/core/drawing_mode_state.h"

#include <utility>

#include "drawing/drawing_sheets.h"

namespace cad::ui {

DrawingModeState::DrawingModeState() = default;
DrawingModeState::~DrawingModeState() = default;
DrawingModeState::DrawingModeState(const DrawingModeState&) = default;
DrawingModeState::DrawingModeState(DrawingModeState&&) noexcept = default;
DrawingModeState& DrawingModeState::operator=(const DrawingModeState&) = default;
DrawingModeState& DrawingModeState::operator=(DrawingModeState&&) noexcept = default;

DrawingModeState default_drawing_mode_state() {
    DrawingModeState state;
    state.document = new_drawing_document();
    state.working = std::move(state.document.sheets.front());
    state.document.sheets.front() = DrawingSheetPage{};
    state.document.sheets.front().name = std::move(state.working.name);
    state.working.name.clear();
    return state;
}

}  // namespace cad::ui
