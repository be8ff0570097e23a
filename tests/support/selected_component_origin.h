#pragma once
// Where the selected component of an assembly sits, as the selection tests read it.

#include <optional>

#include "cad_core/vec.h"
#include "ui/state/app_state.h"

namespace cad::test {

// The translation of the selected component's placement; none without a selected component that
// still exists.
std::optional<Vec3> selected_component_origin(const ui::DocumentSession& session);

}  // namespace cad::test
