/*
 * Builds a jog, two equal and opposite bends with an optional straight web between them, across a
 * flat sheet at one sketched line. The line gives a frame and two parallel cut planes; the sheet
 * before the first stays, the panel after the second is shifted, and the zone between is replaced
 * by new solids. The cut faces of both parts are measured before anything is built, since they
 * give the widths to fill and prove that the sheet is flat and of even thickness there. The split,
 * fuse, measuring and line-reading helpers keep no state. Kernel shapes are held by OwnedShape
 * until a fuse has consumed them.
 */
#include "features/sketched_jog_eval.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "cad_core/vec_checks.h"
#include "document/sheet_params.h"
#include "features/eval_utils.h"
#include "features/evaluator.h"
#include "features/extrude_eval.h"
#include "features/plane_eval.h"
#include "features/sheet_edges.h"
#include "features/sheet_metal_eval.h"
#include "sheet_metal/flange_value_checks.h"
#include "sheet_metal/hem_jog_rules.h"

namespace cad {

namespace {

std::unexpected<CadError> jog_fail(const FeatureNode& node, std::string_view text) {
    return std::unexpected(jog_feature_error(node, text));
}

// Shared by the early test on the body's extent and the later one on the cut faces, so both report
// the same need.
std::string no_panel_beyond(double needed) {
    return fmt::format("no panel is left beyond the jog: it needs {:.3f} mm past the line", needed);
}

constexpr std::string_view kNoFixedSheet = "the jog line must cross the sheet, with sheet left on the fixed side";

// The slab on one side of the plane: the square of half-size `half` extruded by `depth`.
std::expected<OwnedShape, CadError> intersect_with_slab(GeometryKernel& kernel, const FeatureNode& node,
                                                        ShapeHandle body, const Plane& plane, double half, double depth,
                                                        bool reverse) {
    auto tool = kernel.extrude(rectangle_profile(plane, -half, half, -half, half),
                               ExtrudeParams{.distance = depth, .reverse = reverse, .symmetric = false});
    if (!tool) return kernel_failure(node, std::move(tool.error()));
    const OwnedShape owned_tool(kernel, *tool);
    // The body is only an operand here and stays with the caller; the slab is released when this
    // function returns.
    auto piece = kernel.boolean_with_report(body, owned_tool.get(), BooleanOp::Intersect);
    if (!piece) return kernel_failure(node, std::move(piece.error()));
    return OwnedShape(kernel, piece->result);
}

}  // namespace

// Both halves are intersections with slabs made large enough for this body, one on each side of
// the plane. The caller receives two plain handles and must own or release both; the body itself
// is left as it was.
std::expected<SplitPieces, CadError> split_body_by_plane(GeometryKernel& kernel, const FeatureNode& node,
                                                         ShapeHandle body, const Plane& plane) {
    const Vec3 n = normalized(cross(plane.x_axis, plane.y_axis));
    auto topology = kernel.topology(body);
    if (!topology) return kernel_failure(node, std::move(topology.error()));
    double behind = 0;
    double ahead = 0;
    double half = 0;
    const auto reach = [&](const Vec3& q) {
        const Vec3 rel = q - plane.origin;
        const double s = dot(rel, n);
        // A NaN distance enters neither branch, so a bad point cannot spoil the reach collected so
        // far.
        if (s < 0) behind = std::max(behind, -s);
        else if (s >= 0) ahead = std::max(ahead, s);
        // This is the distance from the plane's origin within the plane. A square of that
        // half-size holds the whole circle: a point 30 and 40 mm off gives 50, which covers it in
        // any direction.
        half = std::max(half, norm(rel - n * s));
    };
    for (const Vec3& q : topology->vertices) reach(q);
    // A curved face bulges past the vertices that bound it (a hem's rounded bend, a disc with one
    // seam vertex): the corners of the body's box keep the slabs around all of it.
    if (const auto box = kernel.conservative_bounds(body)) {
        // The three bits of the counter choose minimum or maximum for x, y and z; corner 5, binary
        // 101, is maximum x, minimum y, maximum z.
        for (int corner = 0; corner < 8; ++corner)
            reach(Vec3{(corner & 1) ? box->max[0] : box->min[0], (corner & 2) ? box->max[1] : box->min[1],
                       (corner & 4) ? box->max[2] : box->min[2]});
    }
    // The margin keeps the outer faces of the slabs off the faces of the body. It also gives a
    // slab real depth when the whole body lies on one side of the plane and the other reach is 0.
    behind += 1;
    ahead += 1;
    half += 1;
    auto positive = intersect_with_slab(kernel, node, body, plane, half, ahead, false);
    if (!positive) return std::unexpected(std::move(positive.error()));
    auto negative = intersect_with_slab(kernel, node, body, plane, half, behind, true);
    if (!negative) return std::unexpected(std::move(negative.error()));
    // Ownership is given up only now that both pieces exist; had the second one failed, the first
    // would have been released by its owner.
    return SplitPieces{.positive = positive->take(), .negative = negative->take()};
}

// The inputs are consumed on success only. After a failure both still belong to the caller, so
// callers keep them in owners and call take() once the result has been checked.
std::expected<ShapeHandle, CadError> fuse_shapes(GeometryKernel& kernel, const FeatureNode& node, ShapeHandle first,
                                                 ShapeHandle second) {
    auto fused = kernel.boolean(first, second, BooleanOp::Union);
    if (!fused) return kernel_failure(node, std::move(fused.error()));
    kernel.release_shape(first);
    kernel.release_shape(second);
    return *fused;
}

// Returns the lowest and highest signed distance from the origin along the direction. Points at 0,
// 10 and 25 give {0, 25}, and {-25, 0} with the direction reversed. With no usable point the
// result is {+infinity, -infinity}, which callers recognise by a start that is not finite or by
// failing their range tests.
std::pair<double, double> extent_along(std::span<const Vec3> points, const Vec3& origin, const Vec3& direction) {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (const Vec3& p : points) {
        const double s = dot(p - origin, direction);
        if (std::isnan(s)) continue;
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    return {lo, hi};
}

// No line and more than one line give the same empty answer. Construction lines and entities of
// other kinds are passed over, so they may be present beside the one line.
std::optional<sketch::Line> single_sketch_line(const sketch::Sketch& sketch) {
    std::optional<sketch::Line> found;
    for (const auto& [id, entity] : sketch.entities) {
        const auto* line = std::get_if<sketch::Line>(&entity.geo);
        if (line == nullptr || entity.construction) continue;
        if (found) return std::nullopt;
        found = *line;
    }
    return found;
}

// Describes the fold as a bend record so that its allowance can be resolved before any solid
// exists. The angle is in radians, and the edge hint is the sketched line itself.
BendRecord sketched_fold_bend(const Document& document, const FeatureNode& node, const Vec3& start,
                              const Vec3& direction, double length, double angle, double radius) {
    std::optional<double> override_mm;
    // The first record of this feature decides: an override stored there is carried into the new
    // record, and if it has none, later records are not consulted.
    for (const BendRecord& record : document.bends)
        if (record.feature == node.id) {
            override_mm = record.allowance_override_mm;
            break;
        }
    return BendRecord{
        .feature = node.id,
        .edge_ref =
            GeometryRef{
                .owning_feature = node.id,
                .kind = TopoKind::Edge,
                .hint = TopoHint{.point = start, .direction = direction, .measure = length, .index_at_creation = 0}},
        .angle = angle,
        .radius = radius,
        .k_factor = document.sheet_params ? document.sheet_params->k_factor : 0.0,
        .allowance_override_mm = override_mm};
}

// Finds the faces that a cut left on a piece and measures each along the line and across the
// sheet, both from the same origin. A separate span per face keeps gaps open: a 100 mm panel cut
// through the middle of a 20 mm hole gives 0 to 40 and 60 to 100.
std::expected<std::vector<FlatSpan>, CadError> cut_face_spans(GeometryKernel& kernel, const FeatureNode& node,
                                                              ShapeHandle piece, const Vec3& plane_point,
                                                              const Vec3& origin, const Vec3& line_direction,
                                                              const Vec3& offset_normal) {
    auto topology = kernel.topology(piece);
    if (!topology) return kernel_failure(node, std::move(topology.error()));
    const Vec3 n = normalized(cross(line_direction, offset_normal));
    std::vector<FlatSpan> spans;
    std::vector<Vec3> points;
    for (const FaceInfo& face : topology->faces) {
        if (face.surface != SurfaceKind::Plane) continue;
        if (!std::ranges::all_of(face.normal, [](double c) { return std::isfinite(c); })) continue;
        const Vec3 u = normalized(face.normal);
        // The absolute value accepts normals of either sign, because the cut face of the fixed
        // part and that of the moving part look in opposite directions.
        if (std::abs(dot(u, n)) < 0.9999999) continue;
        // Being parallel is not enough, as other end faces of the part may be too; the centroid
        // must lie on the cut plane. The negated form also drops a NaN centroid.
        if (!(std::abs(dot(face.centroid - plane_point, n)) <= 1e-6)) continue;
        points.clear();
        for (std::uint32_t e : face.edges) {
            if (e >= topology->edges.size()) continue;
            for (std::uint32_t v : topology->edges[e].vertices)
                if (v < topology->vertices.size()) points.push_back(topology->vertices[v]);
        }
        const auto [start, end] = extent_along(points, origin, line_direction);
        // Drops faces without usable vertices, for which the start is infinite, and faces with no
        // width along the line.
        if (!std::isfinite(start) || !(end > start)) continue;
        const auto [cross_start, cross_end] = extent_along(points, origin, offset_normal);
        spans.push_back(FlatSpan{.start = start, .end = end, .cross_start = cross_start, .cross_end = cross_end});
    }
    // A fixed order lets the caller compare the spans of the two cuts index by index.
    sort_flat_spans(spans);
    return spans;
}

// Builds the solids of the jog zone for one stretch of the line, from w_min to w_max. They are
// collected in a local list and handed over together at the end, so a failure part way adds
// nothing to the caller's list.
std::expected<void, CadError> jog_zone_pieces(GeometryKernel& kernel, const FeatureNode& node, const JogFrame& frame,
                                              double w_min, double w_max, std::vector<OwnedShape>& pieces) {
    const double R = frame.radius;
    const double T = frame.thickness;
    const Vec3& D = frame.direction;
    std::vector<OwnedShape> made;
    auto keep = [&](KernelResult<ShapeHandle> shape) -> std::expected<void, CadError> {
        if (!shape) return kernel_failure(node, std::move(shape.error()));
        made.emplace_back(kernel, *shape);
        return {};
    };
    // The plane's y axis runs from the bend axis down to the sheet, so the band from R to R + T is
    // the sheet's cross-section at the first cut.
    const Plane first{.origin = frame.first_axis, .x_axis = D, .y_axis = -frame.offset_normal};
    if (auto ok =
            keep(kernel.revolve(rectangle_profile(first, w_min, w_max, R, R + T), frame.first_axis, D, frame.phi));
        !ok)
        return ok;
    // A web this short means the two bends meet directly, and no solid is made for it.
    if (frame.web > 1e-7) {
        const Plane web{.origin = frame.first_axis, .x_axis = D, .y_axis = frame.r1};
        // The web must grow along r2, but the extrusion follows the plane's normal D × r1, which
        // may be the opposite direction.
        const bool reverse = dot(cross(D, frame.r1), frame.r2) < 0;
        if (auto ok =
                keep(kernel.extrude(rectangle_profile(web, w_min, w_max, R, R + T),
                                    ExtrudeParams{.distance = frame.web, .reverse = reverse, .symmetric = false}));
            !ok)
            return ok;
    }
    // Seen from the second axis the sheet lies towards -r1, and the turn is the reverse of the
    // first, so the panel comes out parallel to the fixed sheet again.
    const Plane second{.origin = frame.second_axis, .x_axis = D, .y_axis = -frame.r1};
    if (auto ok =
            keep(kernel.revolve(rectangle_profile(second, w_min, w_max, R, R + T), frame.second_axis, D, -frame.phi));
        !ok)
        return ok;
    for (OwnedShape& shape : made) pieces.push_back(std::move(shape));
    return {};
}

std::expected<ShapeHandle, CadError> sketched_jog_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                          const SketchedJog& def) {
    GeometryKernel& kernel = context.kernel;
    const Document& document = context.document;
    auto sheet = require_sheet_params(document, node);
    if (!sheet) return std::unexpected(std::move(sheet.error()));
    const auto [R, T] = *sheet;
    auto body = require_existing_body(context.target_body, node);
    if (!body) return std::unexpected(std::move(body.error()));
    auto frame = sketch_frame(context, def.sketch);
    if (!frame) return std::unexpected(std::move(frame.error()));

    const auto line = single_sketch_line(*frame->sketch);
    if (!line) return jog_fail(node, "the sketch must hold exactly one line");
    const Vec2 p1 = line->start;
    const Vec2 p2 = line->end;
    const double L = norm(p2 - p1);
    const bool finite = std::isfinite(p1[0]) && std::isfinite(p1[1]) && std::isfinite(p2[0]) && std::isfinite(p2[1]);
    if (!finite || !(L > 1e-7)) return jog_fail(node, "the jog line is degenerate");

    const Vec3 O = frame->plane.origin;
    const Vec3 X = frame->plane.x_axis;
    const Vec3 Y = frame->plane.y_axis;
    const Vec2 d = (p2 - p1) * (1.0 / L);
    const Vec3 D = normalized(X * d[0] + Y * d[1]);
    // s2 points from the line towards the panel that moves. With the right side fixed, a line
    // along +y has d = (0, 1) and s2 = (-1, 0), its left.
    const Vec2 s2 = def.fixed_side == JogFixedSide::Right ? Vec2{-d[1], d[0]} : Vec2{d[1], -d[0]};
    const Vec3 S = normalized(X * s2[0] + Y * s2[1]);
    const Vec3 N = normalized(cross(X, Y));
    const Vec3 Np = def.reverse_direction ? -N : N;
    const Vec3 P1 = O + X * p1[0] + Y * p1[1];

    // One allowance is enough because both bends share the same radius and angle.
    auto BA =
        resolve_bend_allowance(document, T, sketched_fold_bend(document, node, P1, D, L, def.angle_deg * kDegToRad, R));
    if (!BA) return jog_fail(node, BA.error().to_string());
    auto jog = check_jog(jog_params(def), R, T, *BA);
    if (!jog) return jog_fail(node, jog.error());
    const double theta = jog->angle;
    const double v = jog->position_offset;
    const double web = jog->riser;
    const double f = jog->outside_offset;
    const double w0 = jog->projected_run;
    const double span = jog->span;

    // The flat sheet between v and v + span is used up by the jog; B0 and B1 mark its two ends,
    // and the cut planes through them are parallel.
    const Vec3 B0 = P1 + S * v;
    const Vec3 B1 = P1 + S * (v + span);
    const Plane cut0{.origin = B0, .x_axis = D, .y_axis = Np};
    const Plane cut1{.origin = B1, .x_axis = D, .y_axis = Np};

    auto topology = kernel.topology(*body);
    if (!topology) return kernel_failure(node, std::move(topology.error()));
    // A cheap test on the vertices before the costly cuts. With v = 0 and a span of 12, a body
    // reaching only 11 mm past the line is refused. A body without vertices fails the first
    // comparison, since its low end is infinite.
    const auto [lo, hi] = extent_along(topology->vertices, P1, S);
    if (lo >= v - 1e-7) return jog_fail(node, kNoFixedSheet);
    if (hi <= v + span + 1e-7) return jog_fail(node, no_panel_beyond(v + span));

    // The plane's positive side lies towards +S exactly when (D × N')·S is positive.
    const bool positive_is_moving_side = dot(cross(D, Np), S) > 0;
    // Each cut is made on the whole body and one half of each is kept, so the zone between the
    // planes ends up in neither part.
    auto first_split = split_body_by_plane(kernel, node, *body, cut0);
    if (!first_split) return std::unexpected(std::move(first_split.error()));
    OwnedShape fixed(kernel, positive_is_moving_side ? first_split->negative : first_split->positive);
    kernel.release_shape(positive_is_moving_side ? first_split->positive : first_split->negative);
    auto second_split = split_body_by_plane(kernel, node, *body, cut1);
    if (!second_split) return std::unexpected(std::move(second_split.error()));
    OwnedShape moving(kernel, positive_is_moving_side ? second_split->positive : second_split->negative);
    kernel.release_shape(positive_is_moving_side ? second_split->negative : second_split->positive);

    auto fixed_spans = cut_face_spans(kernel, node, fixed.get(), B0, P1, D, Np);
    if (!fixed_spans) return std::unexpected(std::move(fixed_spans.error()));
    auto moving_spans = cut_face_spans(kernel, node, moving.get(), B1, P1, D, Np);
    if (!moving_spans) return std::unexpected(std::move(moving_spans.error()));
    // The extent test above looks at the entire body, so it can pass where the sheet itself does
    // not cross the cut plane, for instance because a distant wall reaches further. An empty list
    // catches that.
    if (fixed_spans->empty()) return jog_fail(node, kNoFixedSheet);
    if (moving_spans->empty()) return jog_fail(node, no_panel_beyond(v + span));
    // The lower side of the first span is the reference height. Each span on both cuts must start
    // there and be T thick, because a single pair of bend axes serves them all.
    const double t0 = fixed_spans->front().cross_start;
    for (const auto* spans : {&*fixed_spans, &*moving_spans})
        for (const FlatSpan& cut : *spans)
            if (std::abs(cut.cross_start - t0) > 1e-6 || std::abs((cut.cross_end - cut.cross_start) - T) > 1e-6)
                return jog_fail(node, fmt::format("the jog line must cross a flat stretch of sheet: where it crosses, "
                                                  "the part is {:.3f} mm thick, not the {:.3f} mm sheet",
                                                  cut.cross_end - cut.cross_start, T));
    // The new solids have the same width from one cut to the other, so the spans must match in
    // number and in both ends. The count is compared first, which keeps the index below within
    // both lists.
    bool same_width = fixed_spans->size() == moving_spans->size();
    for (std::size_t i = 0; same_width && i < fixed_spans->size(); ++i)
        same_width = std::abs((*fixed_spans)[i].start - (*moving_spans)[i].start) <= 1e-6 &&
                     std::abs((*fixed_spans)[i].end - (*moving_spans)[i].end) <= 1e-6;
    if (!same_width)
        return jog_fail(node,
                        "the panel must keep its width across the jog zone; move the jog line to a straight "
                        "stretch");

    JogFrame zone;
    zone.direction = D;
    zone.offset_normal = Np;
    zone.radius = R;
    zone.thickness = T;
    zone.web = web;
    // t0 + T is the height of the face on the Np side, and the axis stands one inside radius above
    // it.
    zone.first_axis = B0 + Np * (t0 + T + R);
    // The sign makes the first bend turn towards Np: with D = +x, S = +y and Np = +z it is +theta.
    zone.phi = dot(Np, cross(D, S)) > 0 ? theta : -theta;
    // r1 and r2 are the directions across and along the web after the first bend. In the same
    // example at 90 degrees, -z turns into r1 = +y and +y into r2 = +z.
    zone.r1 = rotate_about_axis(-Np, D, zone.phi);
    zone.r2 = rotate_about_axis(S, D, zone.phi);
    // The second axis lies on the other side of the web: R to its near face, T through it and R
    // beyond. For R = 2 and T = 1 that is 5 mm along r1, after the web's length along r2.
    zone.second_axis = zone.first_axis + zone.r2 * web + zone.r1 * (2 * R + T);

    std::vector<OwnedShape> pieces;
    for (const FlatSpan& cut : *fixed_spans)
        if (auto ok = jog_zone_pieces(kernel, node, zone, cut.start, cut.end, pieces); !ok)
            return std::unexpected(std::move(ok.error()));

    // The panel rises by f and moves along S from the end of the flat zone to the end of the
    // formed one. With a span of 12 and a run w0 of 10 it comes 2 mm closer to the fixed sheet.
    auto moved = kernel.transform_shape(moving.get(), translation_matrix(Np * f + S * (w0 - span)));
    if (!moved) return kernel_failure(node, std::move(moved.error()));
    moving.reset();
    pieces.emplace_back(kernel, *moved);

    // Fusing begins with the fixed sheet and follows the order of the pieces, bend, web, bend,
    // with the moved panel last, so the body grows outwards from the sheet.
    OwnedShape result = std::move(fixed);
    for (OwnedShape& piece : pieces) {
        auto fused = fuse_shapes(kernel, node, result.get(), piece.get());
        if (!fused) return std::unexpected(std::move(fused.error()));
        (void)result.take();
        (void)piece.take();
        result = OwnedShape(kernel, *fused);
    }
    // A fuse can succeed even though its parts do not touch, so the solids are counted. Two or
    // more are refused; a count that itself fails does not stop the feature.
    if (auto count = kernel.solid_count(result.get()); count && *count >= 2)
        return jog_fail(node,
                        "the jogged panel does not join the fixed sheet; check the jog line crosses one flat "
                        "panel");
    return result.take();
}

FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const SketchedJog& def) {
    auto made = sketched_jog_feature(context, node, def);
    if (!made) return std::unexpected(std::move(made.error()));
    return body_answer(*made);
}

// The offset is tested first, so a jog with both values wrong reports the offset. An angle of
// exactly 90 degrees passes, while zero and values that are not finite do not.
CheckMessage kind_value_rules(const SketchedJog& jog) {
    if (auto m = check_positive("Jog offset", jog.offset_mm)) return m;
    if (!(std::isfinite(jog.angle_deg) && jog.angle_deg > 0 && jog.angle_deg <= 90)) {
        return fmt::format("Jog angle must be greater than zero and at most {} degrees", num(90));
    }
    return std::nullopt;
}

}  // namespace cad
