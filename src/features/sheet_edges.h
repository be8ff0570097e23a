#pragma once
// The straight sheet edge a flange, hem or jog starts from: the edge a reference picks, the
// frame of the sheet there (edge direction, broad-face normal, thickness side), the faces that
// decide that frame, and whether an earlier feature already folds the edge. Also the small list
// operations of the sheet handlers: collecting many edge references at once and finding the
// sheet face a sketched bend line lies on. All are pure functions of their arguments.
//
// Rectangles in a plane (the bend, wall and strip profiles) are rectangle_profile of
// features/eval_utils.h.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "geometry/kernel_values.h"
#include "geometry/reference.h"

namespace cad {

// Squared lengths at or below this are zero: (1e-7)² as double arithmetic gives it.
inline constexpr double kSheetZeroSquared = 9.999999999999998e-15;

// A straight edge picked for a flange: its end points (or the hinted part of it) and its index.
struct FlangeEdge {
    Vec3 start{};
    std::uint32_t edge_index = 0;
    Vec3 end{};
    friend bool operator==(const FlangeEdge&, const FlangeEdge&) = default;
};

// The sheet at a flange edge.
struct FlangeEdgeFrame {
    Vec3 start{};
    Vec3 direction{};  // unit, from start to end
    double length = 0;
    Vec3 thickness_side{};  // unit, along the sheet, away from the material, across the edge
    Vec3 sheet_normal{};    // unit normal of the broad face, perpendicular to the edge
    std::uint32_t edge_index = 0;
    friend bool operator==(const FlangeEdgeFrame&, const FlangeEdgeFrame&) = default;
};

// The vector turned about the unit axis by the angle (radians), right-handed.
Vec3 rotate_about_axis(const Vec3& vector, const Vec3& axis, double angle);

// The edge a flange reference designates, as the node's feature error when it cannot serve:
// "flange edge reference must be an edge", "flange edge reference no longer matches the
// model", "flange resolved edge index is out of range", "flange requires a linear edge", "edge
// flange linear edge has no two endpoint vertices", "flange requires a non-degenerate linear
// edge". With use_hint_segment the part of the edge of the hint's length centred on the hint
// point is taken (flange_edge_segment; its refusal is passed on).
std::expected<FlangeEdge, CadError> match_geometry_ref(const FeatureNode& node, const TopologyDescription& topology,
                                                       const GeometryRef& edge, bool use_hint_segment);

// The edge with its sheet frame; besides match_geometry_ref's refusals: "flange requires an
// adjacent planar sheet face", "flange owning face normal is parallel to the edge", "flange
// requires a planar thickness-side face", "flange thickness-side direction is ambiguous".
std::expected<FlangeEdgeFrame, CadError> flange_edge_frame(const FeatureNode& node, const TopologyDescription& topology,
                                                           const GeometryRef& edge, bool use_hint_segment);

// Every reference matched (with the hint segment), in input order; the first refusal ends it.
std::expected<std::vector<FlangeEdge>, CadError> collect_edge_matches(const FeatureNode& node,
                                                                      std::span<const GeometryRef> edges,
                                                                      const TopologyDescription& topology);

// Every frame with its start moved back by e against its thickness side.
std::vector<FlangeEdgeFrame> shift_edge_starts(std::span<const FlangeEdgeFrame> frames, double e);

// ---- the faces at an edge ------------------------------------------------------------------

// The broad face of the edge: among its adjacent planar faces with a usable normal the largest
// (areas in IEEE total order), the later one on equal areas. None when it has no such face.
std::optional<std::uint32_t> largest_planar_face(const TopologyDescription& topology, const EdgeInfo& edge);

// The part of the face's normal across both the unit sheet normal u and the unit edge
// direction d, normalised; none for a non-planar face, an index past the face table, or a
// residual that is zero or not finite (faces parallel to the sheet).
std::optional<Vec3> thickness_side_of_face(const TopologyDescription& topology, std::uint32_t face, const Vec3& u,
                                           const Vec3& d);

// True when one of the listed faces gives a thickness side that disagrees with q (unit dot
// below 0.999999).
bool thickness_side_conflict(std::span<const std::uint32_t> faces, std::span<const FaceInfo> face_table, const Vec3& u,
                             const Vec3& d, const Vec3& q);

enum class ThicknessSideProblem : std::uint8_t { NoFace, Ambiguous };

// The thickness side of the edge: given by the first adjacent face that has one; Ambiguous
// when a later face disagrees with it.
std::expected<Vec3, ThicknessSideProblem> thickness_side_direction(const TopologyDescription& topology,
                                                                   const EdgeInfo& edge, const Vec3& u, const Vec3& d);

// True when an unsuppressed Edge Flange, Miter Flange, Hem or Jog before the node in the
// history (all of them when the node is not in it) has an edge reference that resolves to
// `edge` in this topology.
bool edge_has_flange(const Document& document, const FeatureNode& node, const TopologyDescription& topology,
                     std::uint32_t edge);

// ---- the sheet face under a sketched line --------------------------------------------------

// The smallest offset h = (point − origin)·n, in IEEE total order, over the planar faces whose
// unit normal agrees with the unit n (dot ≥ 0.9999999) and whose h is within [−1e-6, T + 1e-6];
// the earlier face on equal offsets. None when no face qualifies.
std::optional<double> nearest_sheet_face_offset(std::span<const FaceInfo> faces, const Vec3& origin, const Vec3& n,
                                                double thickness);

}  // namespace cad
