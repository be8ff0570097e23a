#pragma once
// Bringing a drawing shown in another tab into the live tab, beneath whose model it then sits:
// the tab that showed the drawing gives it up, and goes away when the drawing was all it held.
// Load source model moves a reopened drawing to the tab that has its source model open this way.
//
// UI thread, on the tab list of the application state.

#include <cstddef>

namespace cad::ui {

struct AppState;

// Moves the drawing of tab `index` into the live tab in drawing mode. Refuses (false, nothing
// changed) when `index` is the live tab or no tab, that tab shows no drawing, or the live tab
// already holds a drawing of its own (it shows one, or keeps one set aside by Return to Model).
// The tab that gave the drawing up holds a fresh drawing state and goes back to its model's
// mode; when that model is blank (a drawing opened from its file comes beside an empty part) the
// tab is closed, otherwise the status line says "Its drawing moved to the tab where this model is
// being edited".
bool activate_document_tab(AppState& app, std::size_t index);

}  // namespace cad::ui
