#pragma once
// Giving a rebuild state's shapes back to the kernel: for owners that drop a state whole (a
// finished preview, a source part rebuilt for a derived body, a worker's cache), and the forks
// that rebuild an edited copy of a part on the state of the part as it is, without taking its
// shapes from it.

#include <optional>

#include "document/rebuild_records.h"
#include "geometry/kernel.h"

namespace cad {

// Releases every shape the state refers to (the outcomes' bodies and extra shapes, the live
// bodies) once each, except `kept`, which stays with the caller, and the shapes lent to it. The
// state itself is unchanged.
void release_rebuild_state(GeometryKernel& kernel, const RebuildState& state,
                           std::optional<ShapeHandle> kept = std::nullopt);

// A state to rebuild an edited copy of `owner`'s part on: its outcomes, live bodies, thread rings,
// folder and source stamps, every shape of it lent. So the rebuild reuses what `owner` built
// before the first change, as a rebuild on `owner` would, and gives none of `owner`'s shapes back
// when it replaces them. No display meshes: the fork's bodies are meshed anew.
RebuildState fork_rebuild_state(const RebuildState& owner);

// `owner` becomes `fork`, made from it by fork_rebuild_state and rebuilt since: the shapes of
// `owner` that `fork` no longer holds go back to the kernel, and the rest are its own again.
void take_over_fork(GeometryKernel& kernel, RebuildState& owner, RebuildState fork);

}  // namespace cad
