#pragma once
// Where the element of a face, edge or vertex reference came from, and where it is now. A
// reference's origin names the feature whose build made the element and its index there
// (geometry/reference.h); this finds the origin on the results of a rebuild, walking from the
// owner's result back through each earlier state of the same body by that feature's history,
// and follows an origin forward again through every later feature up to a point of the history:
// through each feature's own history where the kernel reported one, else by the element's own
// geometry (the same element where it was, or the one piece still on its line, circle or plane),
// and unchanged through a feature that is suppressed, rolled back or failed, which passes its
// input on.
//
// Pure functions over the document and the outcomes of one rebuild, on the rebuild's thread or
// any other.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_set>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/rebuild_outcome.h"
#include "geometry/reference.h"

namespace cad {

// One state of a body holding the element: the feature whose result it is, that result's
// description (borrowed from the outcomes) and the element's index there.
struct ElementState {
    FeatureId feature;
    const TopologyDescription* topology = nullptr;
    std::uint32_t index = 0;
};

// The origin of the element `ref` names on the results at hand: none unless its owner is active
// and built and the reference's hint is the element as its owner's result holds it now (a
// reference just picked, or read from a file the same history wrote).
std::optional<TopoOrigin> element_origin(const Document& document, const FeatureOutcomes& outcomes,
                                         const GeometryRef& ref);

// The element of `ref`'s origin in the state of its body that the feature at position `end`
// receives: the result of the last active, built feature before `end` on that body, features in
// `skipped` passed over as suppressed ones are. None when the reference has no origin, its maker
// is not active and built before `end`, its result no longer has the structure the origin was
// taken on and holds the element neither on its carrier nor in its place among as many like ones,
// a feature on the way has not been built yet, or the element is removed, split or not found
// again on the way: the hint decides then.
std::optional<ElementState> follow_origin(const Document& document, const FeatureOutcomes& outcomes,
                                          const GeometryRef& ref, std::size_t end,
                                          const std::unordered_set<FeatureId>& skipped = {});

// The element of state `state` as a reference of the feature that made the state, keeping the
// sense of a recorded line direction, whether a face's normal is recorded, and the origin.
std::optional<GeometryRef> reference_at(const GeometryRef& ref, const ElementState& state);

}  // namespace cad
