#pragma once
// References that follow their elements through a rebuild. A face, edge or vertex reference
// names its element by a hint of the element as it was when picked; an upstream edit that moves
// the element further than the gap to a neighbour (a plate made five times as thick: its top
// face 40 mm from the hint, the bottom face nearer once its normal is weighed) would make the
// hint name the neighbour. So the rebuild keeps the owner's description from before it rebuilt
// the owner and finds the element there. When the owner came out with the same faces, edges and
// vertices joined the same way, the element is the one at the same index. Otherwise it is the one
// the owner's history makes of the same element of its input, where the input kept its structure
// (a plate made thinner than a pocket is deep: the pocket, now through, still passes the plate's
// top edges on); else the one still on the element's line, circle, plane or cylinder (a revolve
// turned 270° instead of a full turn leaves each circle as an arc of itself). The hint is
// rewritten to that element as it is now, and every feature that read the reference on another
// element builds again.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/rebuild_records.h"

namespace cad {

// Calls `visit` for every face, edge and vertex reference that the features' definitions (their
// plane trees, line and point references and end conditions included) and the sketches' planes
// hold.
void for_each_geometry_ref(Document& document, const std::function<void(const ReferenceHolder&, GeometryRef&)>& visit);

// Whether two descriptions have the same elements joined the same way, index for index: the
// same counts, face and curve kinds, face boundaries, edge ends and neighbours, and planar faces
// facing the same side.
bool same_structure(const TopologyDescription& a, const TopologyDescription& b);

class ReferenceFollower {
public:
    // Keeps the descriptions of the owners of references that the rebuild is about to build again.
    ReferenceFollower(Document& document, const RebuildState& state);

    // After a pass: rewrites the hints of references whose owner was rebuilt and whose element
    // is found again there, appends each rewrite to `followed` and marks the holders that now
    // name another element than they were built with. True when it marked any.
    bool follow(Document& document, const FeatureOutcomes& outcomes, std::vector<FollowedReference>& followed);

private:
    // An owner as the last rebuild left it: its description, its history, and the feature whose
    // result it received with that result's description.
    struct Before {
        std::shared_ptr<const TopologyDescription> topology;
        std::optional<BooleanHistory> history;
        std::optional<FeatureId> input;
        std::shared_ptr<const TopologyDescription> input_topology;
    };
    std::unordered_map<FeatureId, Before> before_;
};

// Puts rewritten hints into a document that still holds the references as they were (the
// program's part, when the rebuild ran on a copy of it).
void apply_followed_references(Document& document, std::span<const FollowedReference> followed);

}  // namespace cad
