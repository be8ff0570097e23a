#pragma once
// The Sketched Jog: the sheet is cut across at a sketched line, the panel beyond is lifted by the
// jog offset along the sheet normal, and the gap is bridged by two opposite bends joined by a
// straight web. Also the pieces the Sketched Bend reuses: cutting a body in two at a plane,
// fusing two solids and the extent of points along a direction.
//
// Called from the evaluator on the rebuild's worker threads; nothing here keeps state. Every
// shape these functions make belongs to the caller on success and is released on failure; the
// body handed in is never released or changed.

#include <expected>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/feature_sheet_metal.h"
#include "document/rebuild_records.h"
#include "features/list_orders.h"
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"
#include "geometry/profile.h"
#include "sketch/sketch.h"

namespace cad {

// The two halves of a body cut at a plane: `positive` on the side its normal x × y points to.
struct SplitPieces {
    ShapeHandle positive;
    ShapeHandle negative;
};

// Each half is the body intersected with a square slab on its side of the plane, sized from the
// body's vertices so that it covers the body whole. Kernel failures (topology included) are the
// node's feature error with the kernel's text; what was made so far is released.
std::expected<SplitPieces, CadError> split_body_by_plane(GeometryKernel& kernel, const FeatureNode& node,
                                                         ShapeHandle body, const Plane& plane);

// The union of two solids. On success both inputs are released; on failure they stay alive for
// the caller and the kernel's error becomes the node's feature error.
std::expected<ShapeHandle, CadError> fuse_shapes(GeometryKernel& kernel, const FeatureNode& node, ShapeHandle first,
                                                 ShapeHandle second);

// (min, max) of (p − origin)·direction over the points, NaN values skipped; (+inf, −inf) when
// nothing is left.
std::pair<double, double> extent_along(std::span<const Vec3> points, const Vec3& origin, const Vec3& direction);

// The only non-construction line of the sketch, or none when it holds no such line or more than
// one. Points, arcs, circles and construction geometry are ignored.
std::optional<sketch::Line> single_sketch_line(const sketch::Sketch& sketch);

// The record a sketched fold's allowance is resolved from: an edge along the line (start point,
// unit direction, length), the angle (radians) and radius, the part's K-factor, and the override
// of the first of the part's records made by this feature.
BendRecord sketched_fold_bend(const Document& document, const FeatureNode& node, const Vec3& start,
                              const Vec3& direction, double length, double angle, double radius);

// The planar faces of the piece lying in the plane {B, D, offset_normal} (within 1e-6, normal
// within 1e-7 of the plane's), each a span measured by its vertices from `origin`: along D
// (start, end) and along the offset normal (cross_start, cross_end). Faces without width are left
// out; the spans come sorted by start.
std::expected<std::vector<FlatSpan>, CadError> cut_face_spans(GeometryKernel& kernel, const FeatureNode& node,
                                                              ShapeHandle piece, const Vec3& plane_point,
                                                              const Vec3& origin, const Vec3& line_direction,
                                                              const Vec3& offset_normal);

// Where the jog zone is built: the two bend axes (both along D) and the turned directions.
struct JogFrame {
    Vec3 first_axis{};     // A1
    Vec3 second_axis{};    // A2
    Vec3 direction{};      // D
    Vec3 offset_normal{};  // N'
    Vec3 r1{};             // −N' turned by phi about D
    Vec3 r2{};             // S turned by phi about D: the web's direction
    double phi = 0;        // signed bend angle, turning S towards N'
    double radius = 0;     // R
    double thickness = 0;  // T
    double web = 0;        // t, the straight length between the bends
};

// The jog zone over one span of the cut: the first bend, the web (when it has length) and the
// second bend, appended to `pieces` in that order. On a kernel failure the pieces of this call
// are released and the kernel's error is the node's feature error.
std::expected<void, CadError> jog_zone_pieces(GeometryKernel& kernel, const FeatureNode& node, const JogFrame& frame,
                                              double w_min, double w_max, std::vector<OwnedShape>& pieces);

// The jogged body, or the node's feature error; errors after the sheet checks read "jog: {}".
std::expected<ShapeHandle, CadError> sketched_jog_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                          const SketchedJog& def);

}  // namespace cad
