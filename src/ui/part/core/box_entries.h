#pragma once
// The entries of a feature page's selection boxes as the model reads them: what a box accepts and
// the prompt that names it, a pick checked against that and made a reference with its hints, two
// references naming one element, an entry that no longer names current geometry, the edges tangent
// propagation adds, and the implied neutral plane of a draft. Read off a rebuild's outcomes; runs
// on the thread that owns the document.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/feature_def.h"
#include "document/model_pick.h"
#include "document/rebuild_outcome.h"

namespace cad {

struct BodyMesh;
struct Document;

// What a box accepts, which also decides its prompt and its refusals.
enum class BoxClass : std::uint8_t {
    EdgesOrFaces = 0,
    Faces = 1,
    Plane = 2,
    PlanarFace = 3,
    Vertex = 4,
    StraightEdges = 5
};

// The prompt of a box class, shown in the empty box and used in refusals.
std::string_view box_class_prompt(BoxClass cls);

// A reference that names nothing (cleared end references and fixed faces).
bool geometry_ref_is_set(const GeometryRef& ref);

// The last rebuild's outcome of a feature and the body it recorded for the result (its topology
// is feature_topology, document/sketch_projection.h).
const FeatureOutcome* feature_outcome(const FeatureOutcomes& outcomes, const FeatureId& feature);
std::optional<BodyId> feature_body(const FeatureOutcomes& outcomes, const FeatureId& feature);

// A pick of a class's kind made an entry: a standard plane, or the element of the picked
// feature's result with its place, direction and measure, the element's index at creation and,
// in a Plane box, as a face plane. The refusal (without the box's title) when the pick is of
// another kind, its element is not rebuilt, a face is not planar where a plane is wanted or an
// edge not straight where straight edges are; `listed`, the entries the box already holds, keep
// its picks on their body.
std::expected<std::variant<GeometryRef, PlaneRef>, std::string> box_pick_entry(const FeatureOutcomes& outcomes,
                                                                               BoxClass cls, const ModelPick& pick,
                                                                               std::span<const GeometryRef> listed);

// Two entries name the same element: same kind and feature with hints within 1e-9; of two
// features of one body, the same element of the body the page's feature receives (`edited`,
// or the model as it stands), as the rebuild follows each; or both resolving to places within
// 1e-6 and measures within 1e-6.
bool same_box_entry(const Document& part, const FeatureOutcomes& outcomes, const GeometryRef& a, const GeometryRef& b,
                    const std::optional<FeatureId>& edited = std::nullopt);
// The entry no longer names current geometry (or, while `edited` is edited, a feature between
// its own and the edited one removed it, as the rebuild's trace of the reference finds it).
bool box_entry_is_stale(const Document& part, const FeatureOutcomes& outcomes, const std::optional<FeatureId>& edited,
                        const GeometryRef& ref);

// The edges tangent propagation adds to `seeds` (edge indices of `owner`'s result, whose topology
// and mesh these are): every edge of their chains but the seeds themselves, ascending, as
// references with their hints.
std::vector<GeometryRef> tangent_chain_refs(const TopologyDescription& topology, const BodyMesh& mesh,
                                            const FeatureId& owner, std::span<const std::uint32_t> seeds);

// The edges picked on feature results, grouped by the feature in the order first picked, an edge
// picked twice once; and one group made references for a fillet or a chamfer from the feature's
// topology, edges beyond it left out.
struct PickedEdgeGroup {
    FeatureId owner;
    std::vector<std::uint32_t> edges;
};
std::vector<PickedEdgeGroup> picked_edge_groups(std::span<const ModelPick> picks);
std::vector<GeometryRef> picked_edge_refs(const TopologyDescription& topology, const PickedEdgeGroup& group);

// The implied neutral plane of a Draft that never had one set: the standard plane (or its offset)
// with that normal through `origin`; Front for any other normal.
PlaneRef plane_ref_from_direction(const Vec3& normal, const Vec3& origin);

// The status text is a prompt: it starts with "Select " or contains ": select ".
bool is_selection_prompt(std::string_view text);

}  // namespace cad
