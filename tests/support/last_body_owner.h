#pragma once
// The feature that made the current shape of a rebuild's last live body. The interface keeps its
// own map from shown bodies to their features and never asks the rebuild state.

#include <optional>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/rebuild_records.h"

namespace cad::test {

// feature_owning_body of the last entry of the state's bodies; none without bodies.
std::optional<FeatureId> feature_owning_last_body(const RebuildState& state, const Document& document);

}  // namespace cad::test
