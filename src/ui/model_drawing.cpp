/*
 * Answers the drawing commands with notices and creates no drawing: two replace the status text,
 * while the three-view command leaves the state alone and returns its notice as the error.
 */
#include "ui/model_drawing.h"

#include "ui/app_state.h"

namespace cad::ui {

// TODO(model drawing): the standard drawing of the model.
void open_model_drawing(AppState& state) { state.status_text = "New Drawing is not available in this version"; }

std::expected<std::string, std::string> cmd_drawing_standard_three_view(AppState&) {
    return std::unexpected(std::string("Standard 3 View is not available in this version"));
}

void cmd_drawing_hole_callouts(AppState& state) { state.status_text = "Hole Callouts is not available in this version"; }

}  // namespace cad::ui
