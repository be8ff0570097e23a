#pragma once
// One rebuild pass over a part: equations and sketches first, then reuse and invalidation, then
// either the sequential pass or waves of features whose dependencies are done, each wave built
// on scoped worker threads (one per feature, at most a chunk of them at a time) and recorded in
// history order on the calling thread. Shapes that no outcome and no live body holds any more
// after the pass are given back to the kernel.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/rebuild_plan.h"
#include "document/rebuild_records.h"
#include "document/rebuild_sequential.h"
#include "geometry/kernel.h"

namespace cad {

using ConsumedBodies = std::unordered_map<FeatureId, std::vector<BodyId>>;

// One pass. With `parallel_allowed` false, or when the part holds a Move/Copy Body or a
// Delete/Keep Body feature, or when the plan has a cycle, the features are built one after
// another. Only the report's sketch problems and sheet-metal warnings stay empty.
RebuildReport run_rebuild_waves(Document& document, GeometryKernel& kernel, const FeatureBuilder& builder,
                                RebuildState& state, bool parallel_allowed);

// The outcomes a worker building position p may see: everything recorded before it, but not
// what this pass recorded at or after p (those show as they were when `base` was taken).
FeatureOutcomes job_outcome_snapshot(const RebuildState& state, const FeatureOutcomes& base,
                                     const std::unordered_set<FeatureId>& done,
                                     const std::unordered_map<FeatureId, std::size_t>& history_index, std::size_t p);

// Whether the plan can never finish: some position to build keeps waiting on a dependency that
// is neither reused nor built before it (a feature depending on itself, or on an inactive one).
bool plan_has_cycle(const Document& document, const DependencyPlan& plan, const std::vector<bool>& needs_build);

// Worker threads started at once for `available` processors (0: unknown).
std::size_t rebuild_chunk_size(unsigned available);

// What the workers of one chunk share. Everything is only read while they run.
struct WaveWorkers {
    const FeatureBuilder& builder;
    GeometryKernel& kernel;
    const Document& document;
    const RebuildState& state;
    const FeatureOutcomes& base_snapshot;
    const std::unordered_set<FeatureId>& done;
    const std::unordered_map<FeatureId, std::size_t>& history_index;
    RebuildKernelLock& kernel_lock;
    bool concurrent = false;
};

// Builds one chunk of jobs, one scoped thread per job, and appends the outputs in job order.
// A worker that ends by an exception stops the program with "rebuild worker thread panicked".
void spawn_rebuild_workers(const WaveWorkers& workers, std::vector<BuildItem> jobs, std::vector<BuiltFeature>& results);

// One pending position of a stalled pass, for the diagnostic line.
struct StalledFeature {
    std::size_t position = 0;
    std::string name;
    bool fallback = false;
    std::vector<FeatureId> missing;        // dependencies not done
    std::optional<BodyId> fold_last;       // the newest solid body before it
    std::optional<FeatureId> last_writer;  // the last planned writer of that body
    bool writer_done = false;
};

std::string stall_line(const StalledFeature& stalled);

// Writes one line per stalled feature to standard error and stops the program.
[[noreturn]] void stop_stalled_rebuild(std::span<const StalledFeature> stalled);

// Every shape the state still holds: outcome bodies and extra shapes, and the live bodies.
std::unordered_set<ShapeHandle> referenced_shapes(const RebuildState& state);

}  // namespace cad
