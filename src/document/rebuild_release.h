#pragma once
// Giving a rebuild state's shapes back to the kernel: for owners that drop a state whole (a
// finished preview, a source part rebuilt for a derived body, a worker's cache), and the forks
// that rebuild an edited copy of a part on the state of the part as it is, without taking its
// shapes from it.

#include <optional>

#include "document/document.h"
#include "document/rebuild_records.h"
#include "geometry/kernel.h"

namespace cad {

// Releases every shape the state refers to (the outcomes' bodies and extra shapes, the live
// bodies) once each, except `kept`, which stays with the caller, and the shapes lent to it. The
// state itself is unchanged.
void release_rebuild_state(GeometryKernel& kernel, const RebuildState& state,
                           std::optional<ShapeHandle> kept = std::nullopt);

// Forgets what the state holds for features `document` does not have (deleted, or a part with
// other features handed to the same state): their outcomes, meshes and source stamps, and gives
// back the shapes nothing left in the state holds, except those lent to it. A state that
// rebuilds one document after another so stays the size of the latest. The number of outcomes
// dropped.
std::size_t release_absent_features(GeometryKernel& kernel, RebuildState& state, const Document& document);

// A state to rebuild an edited copy of `owner`'s part on: its outcomes, live bodies, thread rings,
// folder and source stamps, every shape of it lent. So the rebuild reuses what `owner` built
// before the first change, as a rebuild on `owner` would, and gives none of `owner`'s shapes back
// when it replaces them. No display meshes: the fork's bodies are meshed anew.
RebuildState fork_rebuild_state(const RebuildState& owner);

// `owner` becomes `fork`, made from it by fork_rebuild_state and rebuilt since: the shapes of
// `owner` that `fork` no longer holds go back to the kernel, and the rest are its own again.
void take_over_fork(GeometryKernel& kernel, RebuildState& owner, RebuildState fork);

}  // namespace cad
