#include "ui/live_drawing_view_commands.h"

namespace cad::ui {

// TODO(flat pattern view): unfold the live part.
std::string LiveDrawingViewCommands::place_flat_pattern_drawing(AppState& app, double x, double y) {
    return DrawingViewCommands::place_flat_pattern_drawing(app, x, y);
}

}  // namespace cad::ui
