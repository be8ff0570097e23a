#pragma once
// The model's drawing when another tab already shows it: New Drawing switches to that tab when
// its drawing was made from this model as it is now, and otherwise brings that drawing over into
// this model's tab (closing the tab when the drawing was all it held).
//
// UI thread, on the live tab and the parked ones.

namespace cad::ui {

struct AppState;

// True when a drawing of the live model's file was found in another tab and is now shown (the
// status line says which way); false, with nothing changed, when no tab shows one.
bool open_drawing_of_model_in_other_tab(AppState& app);

}  // namespace cad::ui
