/*
 * Passes view placement and the section commands of the live command set on to DrawingViewCommands
 * and returns its answers unchanged. The class qualifier on each call matters: without it a method
 * would call itself without end.
 */
#include "ui/live_drawing_view_commands.h"

namespace cad::ui {

// TODO(section views): cut the live source.
std::string LiveDrawingViewCommands::place_drawing_view(AppState& app, double x, double y) {
    return DrawingViewCommands::place_drawing_view(app, x, y);
}

std::string LiveDrawingViewCommands::create_section_view(AppState& app, double x) {
    return DrawingViewCommands::create_section_view(app, x);
}

std::optional<std::string> LiveDrawingViewCommands::section_unavailable_reason(const AppState& app) {
    return DrawingViewCommands::section_unavailable_reason(app);
}

std::string LiveDrawingViewCommands::refresh_section_views(AppState& app) {
    return DrawingViewCommands::refresh_section_views(app);
}

}  // namespace cad::ui
