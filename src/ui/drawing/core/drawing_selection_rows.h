#pragma once
// Small texts that the status bar and the drawing canvas share: the status bar's hover line, a
// counted noun, and the capitalised name of a view of the working copy.
//
// UI thread; pure reads of what is passed in.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "cad_core/ids.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/state/selection_item.h"

namespace cad {
struct Document;
}

namespace cad::ui {

struct AppState;
struct DocumentSession;

// "Hover: {item}" naming the hovered model item, or none while nothing is hovered.
std::optional<std::string> hover_status_text(const DocumentSession& app);

// The name of the working copy's view `view` with a to z in capitals, or none when no view has
// that id.
std::optional<std::string> working_view_name_upper(const DrawingModeState& state, ViewId view);

}  // namespace cad::ui
