/*
 * Passes the creation of projected, auxiliary and model views on to DrawingViewCommands and
 * returns its answer as it is. The class qualifier keeps each method from calling itself.
 */
#include "ui/live_drawing_view_commands.h"

namespace cad::ui {

// TODO(view creation): project from the live source.
ViewPlacementAnswer LiveDrawingViewCommands::create_projected_view(AppState& app, ViewId parent, double x, double y) {
    return DrawingViewCommands::create_projected_view(app, parent, x, y);
}

std::string LiveDrawingViewCommands::create_auxiliary_view(AppState& app, double x, double y) {
    return DrawingViewCommands::create_auxiliary_view(app, x, y);
}

std::string LiveDrawingViewCommands::create_model_view(AppState& app, double x, double y) {
    return DrawingViewCommands::create_model_view(app, x, y);
}

}  // namespace cad::ui
