/*
 * Looks up the owning feature of the last entry in the state's bodies.
 */
#include "support/last_body_owner.h"

namespace cad::test {

std::optional<FeatureId> feature_owning_last_body(const RebuildState& state, const Document& document) {
    // back() on an empty list is undefined.
    if (state.bodies.empty()) return std::nullopt;
    return feature_owning_body(state, document, state.bodies.back().body);
}

}  // namespace cad::test
