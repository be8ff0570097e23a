#pragma once
// The `assembly` member of the test mode's state report while the editor shows an assembly:
// which components are selected, the refresh's component errors, what the assembly panel lists
// and the label of the last assembly edit. Read from the application state on the UI thread; nothing is changed.

#include "json/value.h"

namespace cad::ui {

struct AppState;

// {errors, selected, panel {heading, tree, patterns, mates_title, mates [{title, sides,
// suppressed}], solve}, interference {complete, hits [{a, b, volume_mm3}], status}, undo_label};
// null outside assembly mode.
json::JsonValue qa_assembly_json(const AppState& state);

}  // namespace cad::ui
