#pragma once
// What deleting features, sketches and 3D sketches of a part takes with it, worked out without
// changing anything: the features and sketches that go, the absorbed sketches that stay as plain
// sketches, and the features that stay but lose an input. The "Confirm Delete" window computes
// the plan to show each consequence, the delete routing to apply it as one undo step. The targets
// themselves: document/delete_target.h.
//
// Pure functions over the part document, on any thread.

#include <cstdint>
#include <span>
#include <vector>

#include "cad_core/ids.h"
#include "document/delete_target.h"
#include "document/document.h"
#include "document/rebuild_outcome.h"
#include "document/reference_takeover.h"

namespace cad {

// What a confirmed deletion of part items does; every list is free of repeats.
struct DeletePlan {
    std::vector<FeatureId> features{};          // history order
    std::vector<SketchId> sketches{};           // feature-tree order
    std::vector<SketchId> sketches_3d{};        // identifier order
    std::vector<SketchId> released_sketches{};  // absorbed sketches kept as plain sketches, tree order
    std::vector<FeatureId> failing_features{};  // stay and fail at the next rebuild, history order
    // References of what stays handed from a deleted feature to an earlier one that holds the
    // same element; applied with the deletion.
    std::vector<ReferenceTakeover> takeovers{};
    friend bool operator==(const DeletePlan&, const DeletePlan&) = default;
};

// The part's 2D sketches as the feature tree lists them: those consumed by features first, in
// history order, then the free ones in identifier order.
std::vector<SketchId> feature_tree_sketch_order(const Document& document);

// The plan for the part targets among `targets` (others are ignored, as are targets that no
// longer exist). `delete_absorbed` deletes the sketches only the deleted features used instead of
// releasing them; `delete_children` deletes the dependants instead of leaving them failing.
// `outcomes` are the last rebuild's: a reference of a feature that stays is handed to an earlier
// feature holding the same element (reference_takeover.h), and a feature whose references all
// find a holder that way neither fails nor counts as a child. Nor does a feature fail that reads
// of a failing one only elements it passed on: the rebuild reads those before it. Without outcomes
// nothing is handed over.
DeletePlan apply_confirmed_delete(const Document& document, const FeatureOutcomes& outcomes,
                                  std::span<const DeleteTarget> targets, bool delete_absorbed, bool delete_children);

}  // namespace cad
