#pragma once
// Names of picked faces, edges and vertices ("Face 3 of Extrude1") and the geometry commands
// take from a pick: the plane of a planar face, the axis of a straight edge, of a circular edge
// or of a cylindrical face. Everything reads the tab's rebuilt feature results (per feature its
// topology, body and topology history) and never touches a kernel. Pure functions, UI thread
// or any other.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/rebuild_outcome.h"
#include "geometry/kernel_values.h"
#include "geometry/reference.h"

namespace cad {

// "{word} {index + 1} of {feature}" naming the entity after the feature that made it: a face
// picked on the final body is traced back through the earlier results of the same body (by the
// recorded topology history, else by geometry) as far as it goes. "(deleted feature)" stands
// for a feature the document no longer has. A page names the same picks every frame, so each
// walk is kept (per thread) and used again while the results it read are the same ones (the
// next rebuild replaces them) and the features still stand where they stood.
std::string topology_item_label(const Document& document, const FeatureOutcomes& results, std::string_view word,
                                TopoKind kind, const FeatureId& feature, std::uint32_t index);
std::string edge_item_label(const Document& document, const FeatureOutcomes& results, const FeatureId& feature,
                            std::uint32_t index);

// The sketch's name, or "(deleted sketch)".
std::string tree_row_label(const Document& document, const SketchId& sketch);

// The index in `target` of the entity that agrees in geometry with `source`'s entity `index`
// (relative tolerance 1e-6). A planar face with no exact match also matches the nearest larger
// coplanar face of the same orientation, the face a later feature merged it into.
std::optional<std::uint32_t> match_topology_item(TopoKind kind, const TopologyDescription& source, std::uint32_t index,
                                                 const TopologyDescription& target);

struct FacePlane {
    GeometryRef face;      // the picked face with its hints
    std::string label;     // "Face {} of {}"
    Vec3 normal{0, 0, 1};  // unit
};

struct PickAxis {
    Vec3 point{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit
};

// A reference to a planar face of the feature's latest topology, with the face's sample point,
// normal and area as hints; none when the feature has no topology, the index is out of range or
// the face is not planar.
std::optional<GeometryRef> planar_face_ref(const FeatureOutcomes& results, const FeatureId& feature,
                                           std::uint32_t face);
// None when the feature has no topology, the index is out of range, the face is not planar or
// its normal is not usable.
std::optional<FacePlane> planar_face_plane(const Document& document, const FeatureOutcomes& results,
                                           const FeatureId& feature, std::uint32_t face);
// Through the edge's midpoint along its two first vertices, turned so the largest component is
// positive; none for a curved edge or one shorter than 1e-7.
std::optional<PickAxis> straight_edge_axis(const FeatureOutcomes& results, const FeatureId& feature,
                                           std::uint32_t edge);
// The circle's centre and normal.
std::optional<PickAxis> circular_edge_axis(const FeatureOutcomes& results, const FeatureId& feature,
                                           std::uint32_t edge);
// Through the midpoint of the centres of the face's first two distinct circular edges.
std::optional<PickAxis> cylindrical_face_axis(const FeatureOutcomes& results, const FeatureId& feature,
                                              std::uint32_t face);

// Where a reference is now: a face's centroid and area, an edge's midpoint and length, a
// vertex's position and 0. None when it does not resolve against its feature's topology.
struct ResolvedItem {
    Vec3 point{0, 0, 0};
    double measure = 0;
};
std::optional<ResolvedItem> resolve_selection_item(const FeatureOutcomes& results, const GeometryRef& ref);

}  // namespace cad
