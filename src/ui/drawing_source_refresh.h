#pragma once
// A drawing brought up to date from its source model: entering drawing mode for the model's
// drawing re-projects views the model has changed under, and Update views re-projects the
// active sheet from the live model or, for a snapshot, from the saved source file.
//
// UI thread, on the live tab.

#include <string>

namespace cad::ui {

struct AppState;

// The tab shows the model's drawing (the one in `state.drawing_mode`) in drawing mode; `message`
// is the status when the drawing is current for the live model, otherwise the views are brought
// up to date and the status says so.
void enter_drawing_mode(AppState& state, std::string message);

}  // namespace cad::ui
