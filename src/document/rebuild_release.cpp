/*
 * Gives shape handles back to the kernel without freeing one that is still in use. Both release
 * functions start from referenced_shapes, which gathers the handles a state holds, and pass over
 * those in lent_shapes, since these belong to another state. Forking fills lent_shapes, and taking
 * a fork over uses the same set to decide what survives.
 */
#include "document/rebuild_release.h"

#include <algorithm>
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

std::size_t release_absent_features(GeometryKernel& kernel, RebuildState& state, const Document& document) {
    std::unordered_set<FeatureId> present;
    present.reserve(document.features.size());
    for (const FeatureNode& node : document.features) present.insert(node.id);
    const auto absent = [&](const auto& entry) { return !present.contains(entry.first); };
    // These go before the early return, so a leftover mesh or stamp is erased even when no outcome
    // is.
    std::erase_if(state.meshes, absent);
    std::erase_if(state.aux_meshes, absent);
    std::erase_if(state.source_stamps, absent);
    if (std::none_of(state.outcomes.begin(), state.outcomes.end(), absent)) return 0;
    // Taken before the erase, because a dropped outcome's handles cannot be found afterwards. With
    // {1, 2, 3} before and {1, 3} after, only 2 is released.
    const auto before = referenced_shapes(state);
    const std::size_t dropped = std::erase_if(state.outcomes, absent);
    // A handle may also be held by an outcome that stays (a feature passing its input on) or by
    // the live bodies: only what nothing holds any more goes.
    const auto after = referenced_shapes(state);
    for (ShapeHandle shape : before) {
        if (after.contains(shape)) continue;
        if (state.lent_shapes && state.lent_shapes->contains(shape)) continue;
        kernel.release_shape(shape);
    }
    return dropped;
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
    // A fork of a fork borrows these too: its owner does not own them either.
    if (owner.lent_shapes) lent.insert(owner.lent_shapes->begin(), owner.lent_shapes->end());
    fork.lent_shapes = std::make_shared<const std::unordered_set<ShapeHandle>>(std::move(lent));
    return fork;
}

void take_over_fork(GeometryKernel& kernel, RebuildState& owner, RebuildState fork) {
    // Here the lent set serves as a keep list: with owner {1, 2, 3} and fork {1, 2, 4}, only 3 is
    // released.
    fork.lent_shapes = std::make_shared<const std::unordered_set<ShapeHandle>>(referenced_shapes(fork));
    owner.lent_shapes = fork.lent_shapes;
    release_rebuild_state(kernel, owner);
    // Must be cleared before the move, or the new owner would treat its own shapes as borrowed and
    // not release them later.
    fork.lent_shapes.reset();
    owner = std::move(fork);
}

}  // namespace cad
