#include "document/rebuild_release.h"

#include <memory>
#include <unordered_set>
#include <utility>

#include "document/rebuild_waves.h"

namespace cad {

void release_rebuild_state(GeometryKernel& kernel, const RebuildState& state, std::optional<ShapeHandle> kept) {
    // Outcomes and the live-body lists share handles: each goes back once.
    for (ShapeHandle shape : referenced_shapes(state)) {
        if (kept && shape == *kept) continue;
        if (state.lent_shapes && state.lent_shapes->contains(shape)) continue;
        kernel.release_shape(shape);
    }
}

RebuildState fork_rebuild_state(const RebuildState& owner) {
    RebuildState fork;
    fork.part_folder = owner.part_folder;
    fork.bodies = owner.bodies;
    fork.body_shapes = owner.body_shapes;
    fork.cosmetic_thread_rings = owner.cosmetic_thread_rings;
    fork.outcomes = owner.outcomes;
    fork.source_stamps = owner.source_stamps;
    auto lent = referenced_shapes(owner);
    if (owner.lent_shapes) lent.insert(owner.lent_shapes->begin(), owner.lent_shapes->end());
    fork.lent_shapes = std::make_shared<const std::unordered_set<ShapeHandle>>(std::move(lent));
    return fork;
}

void take_over_fork(GeometryKernel& kernel, RebuildState& owner, RebuildState fork) {
    fork.lent_shapes = std::make_shared<const std::unordered_set<ShapeHandle>>(referenced_shapes(fork));
    owner.lent_shapes = fork.lent_shapes;
    release_rebuild_state(kernel, owner);
    fork.lent_shapes.reset();
    owner = std::move(fork);
}

}  // namespace cad
