#pragma once
// From a model to its drawing: New Drawing and Open Drawing Sheet return to the drawing the user
// left, take over this model's drawing from another tab, or make the model's standard drawing;
// and the drawing-mode commands that fill a sheet from the model (Standard 3 View, Hole
// Callouts). Each writes its outcome into the status line.
//
// UI thread, on the live tab.

#include <expected>
#include <map>
#include <string>

namespace cad::ui {

struct AppState;

void open_model_drawing(AppState& state);
// The title properties of the tab's assembly: its own, with "Title" the file's stem (trimmed)
// when no "Title" has text.
std::map<std::string, std::string> assembly_title_properties(const AppState& state);
std::expected<std::string, std::string> cmd_drawing_standard_three_view(AppState& state);
void cmd_drawing_hole_callouts(AppState& state);

}  // namespace cad::ui
