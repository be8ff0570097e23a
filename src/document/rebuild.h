#pragma once
// The front door of the rebuild engine: one call rebuilds one part document from its feature
// history. A rebuild runs one pass, adds the sheet-metal table warnings, and repeats the pass
// while sketches that follow the model (their planes, converted edges and linked vertices) keep
// moving, at most once per feature. The document and the rebuild state are held exclusively for
// the whole call; parallelism exists only inside a pass.

#include "document/document.h"
#include "document/rebuild_bookkeeping.h"
#include "document/rebuild_records.h"
#include "geometry/kernel.h"

namespace cad {

// Parallel waves allowed: the rebuild worker and the application commands use this.
RebuildReport rebuild_part(Document& document, GeometryKernel& kernel, const FeatureBuilder& builder,
                           RebuildState& state);

// Every pass builds one feature after another on the calling thread; never starts a thread.
RebuildReport rebuild_part_sequential(Document& document, GeometryKernel& kernel, const FeatureBuilder& builder,
                                      RebuildState& state);

RebuildReport rebuild_document(Document& document, GeometryKernel& kernel, const FeatureBuilder& builder,
                               RebuildState& state, bool parallel_allowed);

}  // namespace cad
