#pragma once
// The rebuild pass that builds a part's features one after another, in history order, on the
// calling thread. Cached outcomes are reused up to the first feature that has to be built; from
// there on every active feature is built. The pass keeps the list of live bodies (which bodies
// exist, with which shapes, after each feature) and leaves it in the rebuild state at the end.

#include <chrono>
#include <cstddef>
#include <span>
#include <unordered_map>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/rebuild_records.h"
#include "geometry/kernel.h"

namespace cad {

// The bodies that exist at one point of a rebuild, oldest first, with an index from body id to
// position. A weldment's further members are entries of their own ids (weldment_member_body_id).
struct LiveBodies {
    std::vector<BodyEntry> entries;
    std::unordered_map<BodyId, std::size_t> index;
    // False for a list that is only looked at and then dropped: its entries get no keys, which
    // saves a draw from the random source per entry.
    bool fresh_keys = true;

    std::vector<BodyId> body_ids() const;
    // The shape of the indexed entry of `body`, if any.
    std::optional<ShapeHandle> shape_of(const BodyId& body) const;
};

// Replaces the shape of the indexed entry of `body` (its key stays), or appends a new entry
// with a fresh key and indexes it.
void upsert_live_body(LiveBodies& live, const BodyId& body, ShapeHandle shape);

// Puts a feature's extra shapes into the list in order, each under the body id the extra-shape
// rule gives it (extra_shape_body_id): a weldment's further members each under an id of its own.
void add_extra_live_bodies(LiveBodies& live, const FeatureNode& node, std::span<const ShapeHandle> shapes);

// Removes the indexed entry of `body`, when there is one, and indexes every remaining entry
// again by its position; of several entries with one id the later wins.
void remove_live_body(LiveBodies& live, const BodyId& body);

// Puts the shapes of a kept outcome back into the list: its body when the body's creating
// feature lies at `position` or earlier, then its extra shapes. `creator_position` gives the
// position of the node whose id is the body id, or none.
void restore_outcome_bodies(LiveBodies& live, const FeatureNode& node, const FeatureOutcome& outcome,
                            std::size_t position, std::optional<std::size_t> creator_position);

// One pass over the whole history on the calling thread; `start` is when the caller's pass
// began. The report's sheet-metal warnings, equation errors and sketch problems stay empty.
RebuildReport rebuild_sequential(Document& document, GeometryKernel& kernel, const FeatureBuilder& builder,
                                 RebuildState& state, std::chrono::steady_clock::time_point start);

// The end of either pass, once `state.bodies` holds the pass's live bodies: their shapes, the
// cosmetic thread rings, the pass's time and the "rebuild complete" event.
void finish_rebuild_pass(const Document& document, const FeatureBuilder& builder, RebuildState& state,
                         RebuildReport& report, std::chrono::steady_clock::time_point start);

// Milliseconds since `start` as a float; a clock that went backwards gives 0.
double elapsed_ms(std::chrono::steady_clock::time_point start);

}  // namespace cad
