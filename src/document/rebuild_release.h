#pragma once
// Giving a rebuild state's shapes back to the kernel: for owners that drop a state whole (a
// finished preview, a source part rebuilt for a derived body, a worker's cache).

#include <optional>

#include "document/rebuild_records.h"
#include "geometry/kernel.h"

namespace cad {

// Releases every shape the state refers to (the outcomes' bodies and extra shapes, the live
// bodies) once each, except `kept`, which stays with the caller. The state itself is unchanged.
void release_rebuild_state(GeometryKernel& kernel, const RebuildState& state,
                           std::optional<ShapeHandle> kept = std::nullopt);

}  // namespace cad
