#include "document/rebuild_release.h"

#include <unordered_set>

namespace cad {

void release_rebuild_state(GeometryKernel& kernel, const RebuildState& state, std::optional<ShapeHandle> kept) {
    // Outcomes and the live-body lists share handles: each goes back once.
    std::unordered_set<ShapeHandle> shapes(state.body_shapes.begin(), state.body_shapes.end());
    for (const auto& [id, outcome] : state.outcomes) {
        if (outcome.body) shapes.insert(*outcome.body);
        shapes.insert(outcome.extra_shapes.begin(), outcome.extra_shapes.end());
    }
    for (const BodyEntry& entry : state.bodies) shapes.insert(entry.shape);
    if (kept) shapes.erase(*kept);
    for (ShapeHandle shape : shapes) kernel.release_shape(shape);
}

}  // namespace cad
