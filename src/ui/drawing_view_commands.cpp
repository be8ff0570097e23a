#include "ui/drawing_view_commands.h"

namespace cad::ui {

std::string DrawingViewCommands::place_drawing_view(AppState&, double, double) {
    return "A new section needs a live source model.";
}

ViewPlacementAnswer DrawingViewCommands::create_projected_view(AppState&, ViewId, double, double) {
    return {true, "A new projected view needs a live source model."};
}

std::string DrawingViewCommands::place_flat_pattern_drawing(AppState&, double, double) {
    return "A flat pattern view needs a live sheet-metal source model.";
}

std::string DrawingViewCommands::create_auxiliary_view(AppState&, double, double) {
    return "A new auxiliary view needs a live source model.";
}

std::string DrawingViewCommands::create_model_view(AppState&, double, double) {
    return "A Model View needs a live source model.";
}

DrawingViewCommands& default_drawing_view_commands() {
    static DrawingViewCommands commands;
    return commands;
}

}  // namespace cad::ui
