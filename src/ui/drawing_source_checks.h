#pragma once
// Whether the drawing of the live tab may still project from its source model: the checks every
// command that cuts, projects or refreshes from the model runs first, answering the refusal it
// shows instead of acting, and the Load source model command that makes a snapshot live again.
//
// UI thread; pure reads of the application state except where noted.

#include <expected>
#include <optional>
#include <string>

namespace cad::ui {

struct AppState;

// Why nothing may be cut or projected from the drawing's source now; none when it is live.
std::optional<std::string> check_drawing_section_source(const AppState& state);
// The same, plus the refusal of a sheet projected in the older mirrored form.
std::optional<std::string> check_drawing_view_source(const AppState& state);
bool drawing_section_source_ok(const AppState& state);
// Why the views cannot be updated from the source now; none when they may.
std::optional<std::string> drawing_source_not_ready_message(const AppState& state);
// The command Load source model: the success report, or the refusal.
std::expected<std::string, std::string> cmd_drawing_load_source_model(AppState& state);

}  // namespace cad::ui
