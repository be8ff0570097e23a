#pragma once
// Selections and mappings over the feature lists, bend records, contours and face graphs of a
// flat-pattern development or the unfold of a converted sheet. Each returns a new list in a fixed
// order. Pure functions on the caller's thread; nothing is kept between calls.
//
// The tests' reference forms of these rules: the developments make the same selections inside
// their own passes, so these stay with the tests that state them.
//
// Coordinates are millimetres: 2D points in the plane of the panel or face being developed, and
// 3D points and normals for rip gaps.

#include <array>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "document/document.h"

namespace cad {

class PanelFaceCache;

// A point of a cut contour with the region of the development it lies in.
struct TaggedPoint {
    double x = 0.0;
    double y = 0.0;
    std::uint8_t region = 0;
    friend bool operator==(const TaggedPoint&, const TaggedPoint&) = default;
};

// A vertex of a face loop, with the index of the loop it belongs to.
struct LoopVertex {
    std::size_t loop = 0;
    Vec2 vertex{0, 0};
    friend bool operator==(const LoopVertex&, const LoopVertex&) = default;
};

// A point to insert into an edge at parameter t along it.
struct EdgeSplit {
    double t = 0.0;
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const EdgeSplit&, const EdgeSplit&) = default;
};

// The gap of a rip between two faces: a point on its middle plane, that plane's normal (as seen
// from the first face) and the gap's width.
struct RipGap {
    std::uint32_t first_face = 0;
    std::uint32_t second_face = 0;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 1};
    double width = 0.0;
    friend bool operator==(const RipGap&, const RipGap&) = default;
};

// A rip gap as seen from one of its faces.
struct OrientedRipGap {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 1};
    double width = 0.0;
    friend bool operator==(const OrientedRipGap&, const OrientedRipGap&) = default;
};

// The features that take part in the flat pattern: not suppressed, not rolled back, each a copy
// with the active configuration's parameter overrides applied.
std::vector<FeatureNode> effective_flat_features(const Document& document);

// The bend records made by `feature`, in bend-list order.
std::vector<std::reference_wrapper<const BendRecord>> bends_of_feature(const std::vector<BendRecord>& bends,
                                                                       const FeatureNode& feature);

// The allowance of each bend in order, or the error of the first that cannot be resolved.
std::expected<std::vector<double>, CadError> bend_allowances(
    const Document& document, double thickness_mm, const std::vector<std::reference_wrapper<const BendRecord>>& bends);

// Where the segment with projections a -> b enters or leaves the zone [c, c + w], as fractions of
// the segment, for c then c + w; ends of the segment are not crossings.
std::vector<double> zone_crossings(double zone_start, double zone_width, double a, double b);

// The quarter points 0, L/4, ..., L of a bend region farther than `tolerance` from both y0 and y1.
std::vector<double> bend_quarter_positions(double region_length, double y0, double y1, double tolerance);

// The positions i of a closed contour whose region differs from that of point (i + 1) mod n.
std::vector<std::size_t> region_changes(const std::vector<TaggedPoint>& contour);

// The vertices of other loops lying strictly inside the edge s -> s + d within the squared
// tolerance, in pair order, skipping any vertex the current loop has itself.
std::vector<EdgeSplit> edge_split_points(const std::vector<LoopVertex>& pairs, std::size_t current_loop,
                                         const std::vector<Vec2>& loop, const Vec2& start, const Vec2& direction,
                                         double squared_tolerance);

// Every vertex of every loop, in order, with its loop index.
std::vector<LoopVertex> loop_vertex_pairs(const std::vector<std::vector<Vec2>>& loops);

// The gaps at `face`, in list order, with the normal negated where `face` is the second face.
std::vector<OrientedRipGap> face_rip_gaps(const std::vector<RipGap>& gaps, std::uint32_t face);

// The wall thickness of each face at a rip edge, or nothing when either cannot be found. The
// first form asks the wall search of a panel cache; the second any analysis that gives a face's
// thickness.
std::optional<std::array<double, 2>> rip_wall_thicknesses(PanelFaceCache& panels, std::uint32_t first_face,
                                                          std::uint32_t second_face);
std::optional<std::array<double, 2>> rip_wall_thicknesses(
    const std::function<std::optional<double>(std::uint32_t)>& wall_thickness, std::uint32_t first_face,
    std::uint32_t second_face);

}  // namespace cad
