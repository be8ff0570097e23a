#pragma once
// Fillets and chamfers: how a feature's stored face and edge selections become the sorted,
// duplicate-free index lists of the current body that the kernel's blends take, and the
// evaluations of Fillet, Face Fillet, Full Round Fillet and Chamfer built on them.
//
// Every evaluation leaves the store as it found it on failure, and on success with exactly the
// answer's body more; the target body and the shapes of earlier features are never released.

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "cad_core/error.h"
#include "document/check_message.h"
#include "document/document.h"
#include "document/feature_face.h"
#include "document/rebuild_records.h"
#include "features/extrude_eval.h"
#include "geometry/kernel_values.h"
#include "geometry/reference.h"

namespace cad {

// ---- topology selections -------------------------------------------------------------------

// One reference as an index of the current body's topology.
struct TopologyIndex {
    std::uint32_t index = 0;
    bool direct = false;  // true: taken from the reference's history; false: matched geometrically
    friend bool operator==(const TopologyIndex&, const TopologyIndex&) = default;
};

// Traces the reference through the history up to `node`; where the history cannot tell, matches
// its hint on `topology`. Errors (the node's Feature errors) are worded "a face ..." for a face
// reference and "an edge ..." otherwise. A traced index is taken as it is, even when `topology`
// has no such element.
std::expected<TopologyIndex, CadError> resolve_topology_ref(const Document& document, const FeatureOutcomes& outcomes,
                                                            const FeatureNode& node, const GeometryRef& ref,
                                                            const TopologyDescription& topology);

// Face references as face indices of the target body: "{label} requires an existing body"
// without one, then resolve_face_refs.
std::expected<ResolvedFaces, CadError> resolve_faces(const FeatureBuildContext& context, const FeatureNode& node,
                                                     std::span<const GeometryRef> refs);

struct ResolvedEdges {
    std::vector<std::uint32_t> edges;  // ascending, each once
    std::uint32_t direct = 0;
    std::uint32_t matched = 0;
    friend bool operator==(const ResolvedEdges&, const ResolvedEdges&) = default;
};

struct ResolvedFilletEdges {
    std::vector<std::uint32_t> edges;  // ascending, each once
    std::vector<double> radii;         // one per entry of `edges`
    std::uint32_t direct = 0;
    std::uint32_t matched = 0;
    friend bool operator==(const ResolvedFilletEdges&, const ResolvedFilletEdges&) = default;
};

// The edges a chamfer's selections name on the target body: an edge reference names its edge, a
// face reference every edge of that face (none when the index is past the face list), a vertex
// reference no edge. Stops at the first reference that fails; a failing topology query is the
// Kernel error.
std::expected<ResolvedEdges, CadError> chamfer_edges(const FeatureBuildContext& context, const FeatureNode& node,
                                                     std::span<const GeometryRef> refs);

// As chamfer_edges with each selection paired with the radius in the same place (the shorter
// list sets the number of pairs). An edge named by several selections keeps the radius of the
// first of them in selection order, however many pairs there are. References that name no edge
// at all fail with "fillet: the selected items have no edges to fillet".
std::expected<ResolvedFilletEdges, CadError> fillet_edges(const FeatureBuildContext& context, const FeatureNode& node,
                                                          std::span<const GeometryRef> refs,
                                                          std::span<const double> radii);

// The edges where a face of the first set meets a face of the second, ascending, each once;
// face indices past the face list contribute nothing.
std::vector<std::uint32_t> face_fillet_sets(const TopologyDescription& topology, std::span<const std::uint32_t> set1,
                                            std::span<const std::uint32_t> set2);

// ---- evaluations ---------------------------------------------------------------------------
// Fillet, Face Fillet and Chamfer record every edge they round or bevel in the second map of the
// answer's face_history (each with an empty list); all four report the reference counters.

FeatureBuildResult fillet_feature(const FeatureBuildContext& context, const FeatureNode& node, const Fillet& fillet);
FeatureBuildResult face_fillet_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                       const FaceFillet& fillet);
// Replaces the centre face of a rib between two parallel side faces by a half cylinder whose
// diameter is the rib's width: the top r = width / 2 is cut away and the half round added back.
FeatureBuildResult full_round_fillet_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                             const FullRoundFillet& fillet);
FeatureBuildResult chamfer_feature(const FeatureBuildContext& context, const FeatureNode& node, const Chamfer& chamfer);

// The evaluator's overload set: evaluate_kind for each kind this family builds.
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const Fillet& def) {
    return fillet_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const FaceFillet& def) {
    return face_fillet_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const FullRoundFillet& def) {
    return full_round_fillet_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const Chamfer& def) {
    return chamfer_feature(context, node, def);
}

// The value rules of each kind built here, which feature_value_refusal (evaluator.h) reaches:
// none when the values are fit to build, else the first failing rule's text; a kind whose values
// need no rule passes.
CheckMessage kind_value_rules(const Fillet& def);
CheckMessage kind_value_rules(const FaceFillet& def);
CheckMessage kind_value_rules(const FullRoundFillet& def);
CheckMessage kind_value_rules(const Chamfer& def);

}  // namespace cad
