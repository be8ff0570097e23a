#pragma once
// Part templates: ordinary part files in the per-user templates folder. Save As Template writes
// the active part there under the name chosen in the save dialog (never in another folder); New
// From Template starts an untitled, clean part tab with a template's content. User-interface
// thread; the template list of AppState is refreshed after every template save.

#include <filesystem>

#include "ui/state/app_state.h"

namespace cad::ui {

// "Part templates are unavailable for assemblies" in assembly mode; "Template directory
// unavailable: {}", "Save template failed: {}", or "Saved template {path}".
void cmd_save_as_template(AppState& app);

// Prepares a tab (reusing a blank live one) and loads the template into it; on "Open template
// failed: {}" the tab that was active before is active again.
void cmd_new_from_template(AppState& app, const std::filesystem::path& template_path);

}  // namespace cad::ui
