/*
 * Answers whether the drawing has a source model, as an optional refusal text where an empty
 * optional means go ahead. The view check and the boolean form both go through
 * check_drawing_section_source, so its test of source_mode decides all three.
 */
#include "ui/drawing_source_checks.h"

#include "ui/app_state.h"
#include "ui/live_drawing_view_commands.h"

namespace cad::ui {

// TODO(source checks): the live-source rules.
std::optional<std::string> check_drawing_section_source(const AppState& state) {
    // Which mode is stored does not matter here; drawing_source_shape_list tells the modes apart
    // later.
    if (!state.drawing_mode.source_mode) return std::string("The drawing has no live source model.");
    return std::nullopt;
}

std::optional<std::string> check_drawing_view_source(const AppState& state) {
    return check_drawing_section_source(state);
}

bool drawing_section_source_ok(const AppState& state) { return !check_drawing_section_source(state); }

std::optional<std::string> drawing_source_not_ready_message(const AppState&) { return std::nullopt; }

std::expected<std::string, std::string> cmd_drawing_load_source_model(AppState&) {
    return std::unexpected(std::string("Load source model is not available in this version"));
}

std::optional<std::string> LiveDrawingViewCommands::drawing_source_not_ready_message(const AppState& app) {
    // The namespace qualifier reaches the free function; the bare name would find this method
    // again.
    return cad::ui::drawing_source_not_ready_message(app);
}

}  // namespace cad::ui
