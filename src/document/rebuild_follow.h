#pragma once
// The references of a part's features and sketches, walked by type, and the origin each keeps.
// A face, edge or vertex reference names its element by a hint of the element as it was when
// picked, and by where the element came from: the feature that made it and its index there
// (geometry/reference.h). No rebuild rewrites a hint: a hint rewritten to where the element went
// would make the part depend on the path of edits that led to it. A rebuild only gives a
// reference that has none its origin, found on the results of the build in which its hint is
// still the element as its owner holds it (the one after the pick, or after a file written
// before references kept origins was opened); from then on the rebuild follows the element from
// there (document/suppressed_references.h).

#include <functional>
#include <span>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/rebuild_records.h"

namespace cad {

// Calls `visit` for every face, edge and vertex reference that the features' definitions (their
// plane trees, line and point references and end conditions included) and the sketches' planes
// hold.
void for_each_geometry_ref(Document& document, const std::function<void(const ReferenceHolder&, GeometryRef&)>& visit);

// Gives every reference without an origin the origin element_origin finds on the outcomes,
// appends each to `followed` (the reference before and after) and updates the copies bend
// records keep of their feature's edge reference.
void keep_reference_origins(Document& document, const FeatureOutcomes& outcomes,
                            std::vector<FollowedReference>& followed);

// Puts the origins a rebuild gave into a document that still holds the references as they were
// (the program's part, when the rebuild ran on a copy of it).
void apply_followed_references(Document& document, std::span<const FollowedReference> followed);

}  // namespace cad
