/*
 * Switches the editor into drawing mode with a status text, and passes the refresh commands of the
 * live command set on to DrawingViewCommands. Results and refusals come back unchanged, so a
 * caller handles both command sets alike.
 */
#include "ui/drawing_source_refresh.h"

#include "ui/app_state.h"
#include "ui/live_drawing_view_commands.h"

namespace cad::ui {

// TODO(refresh): re-project views the model changed under.
void enter_drawing_mode(AppState& state, std::string message) {
    state.editor_mode = EditorMode::Drawing;
    // The text replaces the status outright; an empty message clears it.
    state.status_text = std::move(message);
}

// TODO(refresh): re-project from the live or saved source.
std::expected<std::string, std::string> LiveDrawingViewCommands::refresh_drawing_from_saved_source(AppState& app) {
    // The qualified call runs the DrawingViewCommands version instead of re-entering this one.
    return DrawingViewCommands::refresh_drawing_from_saved_source(app);
}

std::expected<void, std::string> LiveDrawingViewCommands::refresh_part_to_new_sheet(AppState& app) {
    return DrawingViewCommands::refresh_part_to_new_sheet(app);
}

std::expected<void, std::string> LiveDrawingViewCommands::refresh_assembly_to_new_sheet(AppState& app) {
    return DrawingViewCommands::refresh_assembly_to_new_sheet(app);
}

std::expected<void, std::string> LiveDrawingViewCommands::refresh_drawing_sheet(AppState& app) {
    return DrawingViewCommands::refresh_drawing_sheet(app);
}

}  // namespace cad::ui
