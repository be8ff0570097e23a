#pragma once
// The test mode's state report: what the state verb answers about the application (the part,
// its bodies and features, the selection, dialogs and modal flags, recovery offers, rendering
// and the viewport), as a generic JSON object whose keys come out in byte order.

#include <optional>
#include <span>

#include "json/value.h"
#include "ui/native_qa_access.h"

namespace cad::ui {

struct AppState;

// The application state is only read; `nodes` is this answer's accessibility snapshot (empty
// when the frame produced none) and `viewport` the 3D viewport's bounds when known.
json::JsonValue qa_state_snapshot(const AppState& state, std::span<const UiQaNode> nodes,
                                  std::optional<UiQaBounds> viewport);

}  // namespace cad::ui
