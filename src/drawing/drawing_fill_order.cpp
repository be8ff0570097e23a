// The projection of face candidates into a view, their tones, and the painter's order of the
// fills: faces that overlap on screen are compared by their depths at a point inside both, and a
// topological sort places the farthest first.

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <numbers>

#include "drawing/drawing_fill.h"
#include "drawing/drawing_layout_steps.h"
#include "drawing/view_vectors.h"
#include "geometry/view_frame.h"

namespace cad {

namespace {

using Box2 = FaceIndex::Box;

double frame_depth(const ShadingBasis& b, const Vec3& p) { return dot(p - b.origin, b.direction); }

// Finds how far along the view direction the line through frame point `at` meets the face's plane.
// x is that point at depth 0, and n·(x + t·d) = n·plane_point is solved for t. With origin (0, 0,
// 10), direction (0, 0, -1), normal (0, 0, 1) and a plane point at z = 4, t = (4 - 10) / -1 = 6.
std::optional<double> plane_depth(const ProjectedFace& face, const Vec3& plane_point, const Vec2& at) {
    const double nd = dot(face.normal, face.basis.direction);
    // A plane seen edge-on has no single depth at a point, and the division below would blow up.
    if (std::abs(nd) < 1e-12) return std::nullopt;
    const Vec3 x = face.basis.origin + face.basis.x_axis * at[0] + face.basis.y_axis * at[1];
    return dot(face.normal, plane_point - x) / nd;
}

// Interpolates depth by barycentric weights in the first triangle that contains the point, so list
// order decides where projected triangles overlap. For points (0,0), (1,0), (0,1) with depths 2,
// 4, 6 and `at` = (0.25, 0.5), the weights are 0.25, 0.25, 0.5 and the depth is 4.5. Nothing when
// no triangle contains the point.
std::optional<double> triangle_depth(std::span<const DepthTriangle> triangles, const Vec2& at) {
    for (const DepthTriangle& t : triangles) {
        const Vec2 e1 = t.points[1] - t.points[0];
        const Vec2 e2 = t.points[2] - t.points[0];
        const double d = cross(e1, e2);
        // A triangle that projects to a line has no usable weights.
        if (std::abs(d) < 1e-12) continue;
        const Vec2 q = at - t.points[0];
        const double l1 = cross(q, e2) / d;
        const double l2 = cross(e1, q) / d;
        const double l0 = 1 - l1 - l2;
        // The small negative slack keeps a point on an edge shared by two triangles from falling
        // between them through rounding.
        if (l0 >= -1e-9 && l1 >= -1e-9 && l2 >= -1e-9) return l0 * t.depths[0] + l1 * t.depths[1] + l2 * t.depths[2];
    }
    return std::nullopt;
}

std::optional<double> depth_at(const ProjectedFace& face, const Vec2& at) {
    if (const auto* triangles = std::get_if<std::vector<DepthTriangle>>(&face.depth_source))
        return triangle_depth(*triangles, at);
    return plane_depth(face, std::get<Vec3>(face.depth_source), at);
}

// Needs a positive band_height and at least one band, which index_face provides. With the box
// starting at 0, band height 2.5 and 4 bands, y = 6 gives band 2, and the top y = 10 gives 4,
// clamped to 3. Heights below the box and NaN go to band 0; the 1e18 cap keeps the cast to an
// integer defined.
std::size_t band_of(const FaceIndex& index, double y) {
    const double k = std::floor((y - index.box.min[1]) / index.band_height);
    if (!(k > 0)) return 0;
    return std::min(static_cast<std::size_t>(std::min(k, 1e18)), index.bands.size() - 1);
}

// The strict comparison at both ends makes a vertex at q's height count for one of the two edges
// of an outline passing through it: with q = (0, 2), edge (5,0)-(5,2) does not cross but
// (5,2)-(5,4) does. A level edge fails the first test, so the division by its zero height is never
// reached.
bool crosses(const Segment2d& s, const Vec2& q) {
    const Vec2& a = s[0];
    const Vec2& b = s[1];
    return (a[1] > q[1]) != (b[1] > q[1]) && a[0] + (b[0] - a[0]) * (q[1] - a[1]) / (b[1] - a[1]) > q[0];
}

// Even-odd over all loops of the face: the parity of the edges a ray from q towards +x crosses.
// An edge crossed by it spans q's height, so it is in q's band.
bool inside(const FaceIndex& index, const Vec2& q) {
    // The top is excluded because no edge has an end above it, matching the strict test in
    // crosses. Written as a negation so that a NaN height is rejected too; the inverted box of a
    // face without points rejects every height.
    if (!(q[1] >= index.box.min[1] && q[1] < index.box.max[1])) return false;
    bool in = false;
    for (const std::uint32_t k : index.bands[band_of(index, q[1])])
        if (crosses(index.segments[k], q)) in = !in;
    return in;
}

// The 16 probe directions, angles (k + 0.5)·2π/16.
const std::array<Vec2, 16>& probe_directions() {
    // Built once, on first use. The half step puts the first probe at 11.25 degrees and keeps all
    // of them off the axes, so probes around a corner of an axis-aligned rectangle do not land on
    // its edges.
    static const std::array<Vec2, 16> directions = [] {
        std::array<Vec2, 16> d;
        for (int k = 0; k < 16; ++k) {
            const double theta = (k + 0.5) * 2 * std::numbers::pi / 16;
            d[static_cast<std::size_t>(k)] = {std::cos(theta), std::sin(theta)};
        }
        return d;
    }();
    return directions;
}

// Pairs of faces whose edge counts multiply to this or more are not searched for crossings: 500 by
// 500 edges is still searched, 501 by 500 is not. Such a pair gets no sample from that search and
// is then left to the depth keys.
constexpr std::size_t kEdgePairLimit = 250001;

// A point inside both faces: near a vertex of either that lies in the overlap box, else near a
// crossing of their edges.
std::optional<Vec2> pair_sample(const FaceIndex& fi, const FaceIndex& fj, const Box2& overlap, double tol) {
    // Vertices come first because they settle most simple overlaps without comparing edges, such
    // as a corner of one face lying within the other. Two bars crossing like a plus sign have no
    // vertex in the overlap, and need the edge search below.
    for (const FaceIndex* f : {&fi, &fj})
        for (std::size_t l = 0; l < f->face->loops.size(); ++l) {
            if (!f->loop_boxes[l].meets(overlap)) continue;
            for (const Vec2& v : f->face->loops[l])
                if (overlap.contains(v))
                    if (auto q = find_common_point(v, tol, fi, fj)) return q;
        }

    const std::size_t ni = fi.segments.size();
    const std::size_t nj = fj.segments.size();
    // Checked by division so that the product below cannot wrap round and slip under the limit.
    if (ni != 0 && nj > std::numeric_limits<std::size_t>::max() / ni) return std::nullopt;
    if (ni * nj >= kEdgePairLimit) return std::nullopt;
    // An edge whose box misses the other face's box meets none of that face's edge boxes.
    std::vector<std::size_t> near_j;
    for (std::size_t k = 0; k < nj; ++k)
        if (fj.segment_boxes[k].meets(fi.box)) near_j.push_back(k);
    for (std::size_t a = 0; a < ni; ++a) {
        if (!fi.segment_boxes[a].meets(fj.box)) continue;
        const Vec2& p1 = fi.segments[a][0];
        const Vec2 da = fi.segments[a][1] - p1;
        for (const std::size_t b : near_j) {
            if (!fi.segment_boxes[a].meets(fj.segment_boxes[b])) continue;
            const Vec2& q1 = fj.segments[b][0];
            const Vec2 db = fj.segments[b][1] - q1;
            const double d = cross(da, db);
            // Parallel edges have no single crossing point.
            if (std::abs(d) < 1e-12) continue;
            // Solves p1 + da·t = q1 + db·s; both parameters must lie in [0, 1] for the edges
            // themselves to meet. For p1 = (0,0), da = (4,0), q1 = (1,-1), db = (0,2): d = 8, t =
            // 0.25, s = 0.5, and the crossing is (1, 0).
            const double t = cross(q1 - p1, db) / d;
            const double s = cross(q1 - p1, da) / d;
            if (!(t >= 0 && t <= 1 && s >= 0 && s <= 1)) continue;
            // The crossing lies on both outlines, where the inside test hangs on rounding, so
            // points at distance tol around it are tried instead.
            if (auto q = find_common_point(p1 + da * t, tol, fi, fj)) return q;
        }
    }
    return std::nullopt;
}

// Which of two faces is painted first: -1 face i, +1 face j, 0 no constraint.
int pair_order(const FaceIndex& fi, const FaceIndex& fj) {
    const ProjectedFace& i = *fi.face;
    const ProjectedFace& j = *fj.face;
    const double wi = i.max[0] - i.min[0], hi = i.max[1] - i.min[1];
    const double wj = j.max[0] - j.min[0], hj = j.max[1] - j.min[1];
    const double size = std::fmax(std::fmax(std::fmax(wi, wj), std::fmax(hi, hj)), 1e-9);
    // Tolerances follow the larger face: one 200 mm wide gives 0.02 mm here and 0.00002 mm for the
    // depth comparison below. The 1e-9 floor on size keeps both above zero.
    const double tol = size * 1e-4;
    // The boxes must overlap by more than tol in both directions, so neighbours that merely share
    // an edge set no constraint: for x ranges 0 to 10 and 10 to 20 with tol 0.001, 9.999 > 10
    // fails.
    if (!(j.max[0] - tol > i.min[0] && i.max[0] - tol > j.min[0] && j.max[1] - tol > i.min[1] &&
          i.max[1] - tol > j.min[1]))
        return 0;
    // Grown by tol so that vertices on the border of the overlap are not lost to rounding.
    const Box2 overlap{{std::max(i.min[0], j.min[0]) - tol, std::max(i.min[1], j.min[1]) - tol},
                       {std::min(i.max[0], j.max[0]) + tol, std::min(i.max[1], j.max[1]) + tol}};
    const auto sample = pair_sample(fi, fj, overlap, tol);
    if (!sample) return 0;
    const auto di = depth_at(i, *sample);
    const auto dj = depth_at(j, *sample);
    if (!di || !dj) return 0;
    // Depths closer than this count as equal, so faces in one plane do not constrain each other
    // because of rounding noise.
    const double dt = size * 1e-7;
    if (*di > *dj + dt) return -1;
    if (*dj > *di + dt) return 1;
    return 0;
}

// A total order even for NaN and signed zeros, so the pick in order_face_fills does not depend on
// how a NaN key happens to compare.
bool deeper(double a, double b) { return std::strong_order(a, b) > 0; }

}  // namespace

// The frame's normal serves as the view direction, pointing away from the viewer; the facing test
// and every depth comparison rely on that sign.
std::optional<ShadingBasis> view_basis(const HlrView& frame) {
    const auto axes = orthonormal_view_frame(frame);
    if (!axes) return std::nullopt;
    return ShadingBasis{frame.origin, axes->x_axis, axes->y_axis, axes->normal};
}

std::pair<FaceTone, double> face_tone_for_normal(const ShadingBasis& basis, const Vec3& normal) {
    const Vec3 n = unit_or_zero(normal);
    const double a = dot(n, basis.x_axis);
    const double b = dot(n, basis.y_axis);
    // 0.25 is the sine of about 14.5 degrees from the line of sight. A zero normal also ends here
    // and reads Top.
    if (std::sqrt(a * a + b * b) < 0.25) return {FaceTone::Top, b};
    // Up wins ties with sideways: in-plane parts (-0.5, 0.5) give Top, (-0.6, 0.5) gives Side. A
    // normal pointing down is judged by its sideways part alone, so (0, -0.9) gives End.
    if (b > 0 && b >= std::abs(a)) return {FaceTone::Top, b};
    if (a < 0) return {FaceTone::Side, b};
    return {FaceTone::End, b};
}

// The area is signed, positive for a counter-clockwise ring, while the centroid does not depend on
// the winding since both sums change sign together. The square (0,0), (2,0), (2,2), (0,2) gives
// twice = 8, area 4, weighted (24, 24) and centroid (1, 1).
RingAreaCentroid ring_area_centroid(std::span<const Vec2> points) {
    if (points.empty()) return {0, {0, 0}};
    double twice = 0;
    Vec2 weighted{0, 0};
    Vec2 sum{0, 0};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2& p = points[i];
        const Vec2& q = points[(i + 1) % points.size()];
        const double c = p[0] * q[1] - q[0] * p[1];
        twice += c;
        weighted = weighted + (p + q) * c;
        sum = sum + p;
    }
    const double area = twice / 2;
    if (std::abs(area) >= 1e-12) return {area, weighted * (1.0 / (6 * area))};
    return {0, sum * (1.0 / static_cast<double>(points.size()))};
}

std::vector<RingAreaCentroid> loop_centroids(std::span<const std::vector<Vec2>> loops) {
    std::vector<RingAreaCentroid> out;
    out.reserve(loops.size());
    for (const auto& loop : loops) out.push_back(ring_area_centroid(loop));
    return out;
}

std::vector<Segment2d> closed_loop_segments(std::span<const std::vector<Vec2>> loops) {
    std::vector<Segment2d> out;
    for (const auto& loop : loops)
        for (std::size_t k = 0; k < loop.size(); ++k) out.push_back({loop[k], loop[(k + 1) % loop.size()]});
    return out;
}

std::optional<ProjectedFace> project_face_candidate(const ShadingBasis& basis, std::uint64_t ordinal,
                                                    const FaceCandidate& candidate) {
    const Vec3 n = unit_or_zero(candidate.normal);
    const double nd = dot(n, basis.direction);
    const bool planar = candidate.hint == FaceHint::Planar;
    // n·d is -1 for a plane facing the viewer squarely and 0 for one seen edge-on. Curved faces
    // skip this test because one normal cannot speak for all their triangles.
    if (planar && nd >= -1e-6) return std::nullopt;

    ProjectedFace face;
    face.loops = project_loops_to_plane(candidate.loops, basis.origin, basis.x_axis, basis.y_axis);
    if (face.loops.empty()) return std::nullopt;
    Box2 box;
    for (const auto& loop : face.loops)
        for (const Vec2& p : loop) box.add(p);
    // The box starts at infinities and ignores NaN, so this drops a face with an infinite
    // coordinate or with no number at all along one axis.
    if (!std::isfinite(box.min[0]) || !std::isfinite(box.min[1]) || !std::isfinite(box.max[0]) ||
        !std::isfinite(box.max[1]))
        return std::nullopt;
    face.min = box.min;
    face.max = box.max;
    face.normal = n;
    face.face = ordinal;
    face.basis = basis;
    face.tone = candidate.hint == FaceHint::Hole ? FaceTone::Hole : face_tone_for_normal(basis, n).first;

    // The mean depth of the outline points is the fallback key; it stands when the area-based keys
    // below have no area to weigh by.
    double depth_sum = 0;
    std::size_t depth_count = 0;
    for (const auto& loop : candidate.loops)
        for (const Vec3& p : loop) {
            depth_sum += frame_depth(basis, p);
            ++depth_count;
        }
    face.depth = depth_count == 0 ? -0.0 : depth_sum / static_cast<double>(depth_count);

    if (!planar) {
        std::vector<DepthTriangle> triangles;
        triangles.reserve(candidate.triangles.size());
        double area_sum = 0;
        double weighted = 0;
        for (const Triangle3& t : candidate.triangles) {
            DepthTriangle& d = triangles.emplace_back();
            for (std::size_t k = 0; k < 3; ++k) {
                d.points[k] = {dot(t[k] - basis.origin, basis.x_axis), dot(t[k] - basis.origin, basis.y_axis)};
                d.depths[k] = frame_depth(basis, t[k]);
            }
            // The projected area is the weight, so triangles seen at a slant count for little.
            // Areas 1 and 3 at mean depths 10 and 20 give the key 17.5.
            const double area = std::abs(cross(d.points[1] - d.points[0], d.points[2] - d.points[0])) / 2;
            area_sum += area;
            weighted += area * (d.depths[0] + d.depths[1] + d.depths[2]) / 3;
        }
        if (area_sum > 1e-12) face.depth = weighted / area_sum;
        face.depth_source = std::move(triangles);
        return face;
    }

    // The search cannot fail: face.loops is not empty, so at least one candidate loop has more
    // than 2 points.
    const auto first = std::ranges::find_if(candidate.loops, [](const auto& loop) { return loop.size() > 2; });
    const Vec3 plane_point = first->front();
    face.depth_source = plane_point;
    const auto centroids = loop_centroids(face.loops);
    // The loop with the largest area is taken as the outline and the others as holes, whatever
    // their winding; a tie goes to the later loop.
    std::size_t outer = 0;
    for (std::size_t k = 0; k < centroids.size(); ++k)
        if (std::abs(centroids[k].area) >= std::abs(centroids[outer].area)) outer = k;
    double weight_sum = 0;
    Vec2 centre{0, 0};
    for (std::size_t k = 0; k < centroids.size(); ++k) {
        // Holes are subtracted. A 10 by 10 square centred at (5, 5) with a 2 by 2 hole centred at
        // (8, 5) has weights 100 and -4, so the centre's x is (500 - 32) / 96 = 4.875.
        const double w = k == outer ? std::abs(centroids[k].area) : -std::abs(centroids[k].area);
        weight_sum += w;
        centre = centre + centroids[k].centroid * w;
    }
    // Depth varies linearly over a plane, so its value at the net centroid is the mean depth of
    // the area left after the holes.
    if (std::abs(weight_sum) > 1e-12 && std::abs(nd) >= 1e-12)
        if (auto d = plane_depth(face, plane_point, centre * (1.0 / weight_sum))) face.depth = *d;
    return face;
}

std::vector<ProjectedFace> shading_fill_results(std::span<const FaceCandidate> candidates, const ShadingBasis& basis) {
    std::vector<ProjectedFace> out;
    for (std::size_t k = 0; k < candidates.size(); ++k)
        if (auto face = project_face_candidate(basis, k, candidates[k])) out.push_back(std::move(*face));
    return out;
}

FaceIndex index_face(const ProjectedFace& face) {
    // The box of the loops themselves (the face's stored box, where the projection made it).
    FaceIndex index{&face, Box2{}, {}, closed_loop_segments(face.loops), {}, 0, {}};
    for (const auto& loop : face.loops) {
        Box2& b = index.loop_boxes.emplace_back();
        for (const Vec2& p : loop) b.add(p);
        // A loop without usable points keeps its inverted infinite box; adding that would stretch
        // the face's box to infinity.
        if (b.min[0] <= b.max[0]) {
            index.box.add(b.min);
            index.box.add(b.max);
        }
    }
    index.segment_boxes.reserve(index.segments.size());
    for (const Segment2d& s : index.segments) {
        Box2& b = index.segment_boxes.emplace_back();
        b.add(s[0]);
        b.add(s[1]);
    }
    const double height = index.box.max[1] - index.box.min[1];
    // About one band for every four edges: 40 edges give 10 bands, 3 edges give one.
    const std::size_t count = std::clamp<std::size_t>(index.segments.size() / 4, 1, 4096);
    // A flat or empty face gets a single band of height 1, so that band_of never divides by zero.
    index.band_height = height > 0 ? height / static_cast<double>(count) : 1;
    index.bands.resize(height > 0 ? count : 1);
    for (std::uint32_t k = 0; k < index.segments.size(); ++k) {
        const Segment2d& s = index.segments[k];
        // An edge with a coordinate that is not a number never counts as crossed.
        if (std::isnan(s[0][1]) || std::isnan(s[1][1]) || s[0][1] == s[1][1]) continue;
        const std::size_t lo = band_of(index, std::min(s[0][1], s[1][1]));
        const std::size_t hi = band_of(index, std::max(s[0][1], s[1][1]));
        // An edge goes into every band it passes through, because a band lacking it would give the
        // wrong parity: with bands 2.5 high from 0, an edge from y = 1 to y = 6 is listed in bands
        // 0, 1 and 2.
        for (std::size_t b = lo; b <= hi; ++b) index.bands[b].push_back(k);
    }
    return index;
}

std::optional<Vec2> find_common_point(Vec2 centre, double radius, const FaceIndex& face_a, const FaceIndex& face_b) {
    // Both tests must pass, so the face with fewer edges is asked first.
    const bool a_first = face_a.segments.size() <= face_b.segments.size();
    const FaceIndex& first = a_first ? face_a : face_b;
    const FaceIndex& second = a_first ? face_b : face_a;
    for (const Vec2& d : probe_directions()) {
        const Vec2 q{centre[0] + radius * d[0], centre[1] + radius * d[1]};
        if (inside(first, q) && inside(second, q)) return q;
    }
    return std::nullopt;
}

std::vector<FaceFill> order_face_fills(std::span<const FaceCandidate> candidates, const HlrView& frame) {
    const auto basis = view_basis(frame);
    if (!basis) return {};
    const std::vector<ProjectedFace> faces = shading_fill_results(candidates, *basis);
    const std::size_t n = faces.size();
    std::vector<FaceIndex> index;
    index.reserve(n);
    // Each index keeps a pointer into `faces`, which must therefore not be resized or moved from
    // here on.
    for (const ProjectedFace& f : faces) index.push_back(index_face(f));

    // successors[i] lists the faces to be painted after i; in_degree counts the faces that must
    // still come before one.
    std::vector<std::vector<std::size_t>> successors(n);
    std::vector<std::size_t> in_degree(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const int order = pair_order(index[i], index[j]);
            if (order < 0) {
                successors[i].push_back(j);
                ++in_degree[j];
            } else if (order > 0) {
                successors[j].push_back(i);
                ++in_degree[i];
            }
        }

    std::vector<bool> placed(n, false);
    std::vector<std::size_t> order;
    order.reserve(n);
    while (order.size() < n) {
        std::optional<std::size_t> pick;
        // The second pass runs only when every unplaced face is waiting for another. If A must
        // precede B, B precede C and C precede A, with keys 5, 7 and 6, B is placed first, then C,
        // then A, and only the rule that A precedes B is given up. Some face is always unplaced
        // here, so pick is set after the passes.
        for (const bool free_only : {true, false}) {
            for (std::size_t k = 0; k < n; ++k) {
                if (placed[k] || (free_only && in_degree[k] != 0)) continue;
                // Strictly deeper, so equal keys keep the earlier face and the result is
                // repeatable.
                if (!pick || deeper(faces[k].depth, faces[*pick].depth)) pick = k;
            }
            if (pick) break;  // with none free the faces form a cycle: break it at the deepest
        }
        placed[*pick] = true;
        order.push_back(*pick);
        // A face placed early to break a cycle may still be listed here; lowering its count has no
        // effect, as placed faces are not picked again.
        for (const std::size_t s : successors[*pick])
            if (in_degree[s] > 0) --in_degree[s];
    }

    std::vector<FaceFill> fills;
    fills.reserve(n);
    // `order` holds positions in `faces`, not candidate ordinals, so the fills are built in that
    // same sequence; the ordinal travels along in f.face.
    for (const ProjectedFace& f : faces) fills.push_back(FaceFill{f.loops, f.tone, f.depth, f.face});
    return face_fills_in_order(order, fills);
}

std::array<float, 3> face_tone_rgb(FaceTone tone) {
    auto rgb = [](int r, int g, int b) {
        return std::array<float, 3>{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                                    static_cast<float>(b) / 255.0f};
    };
    switch (tone) {
        case FaceTone::Top: return rgb(255, 255, 255);
        case FaceTone::Side: return rgb(226, 231, 236);
        case FaceTone::End: return rgb(207, 214, 222);
        case FaceTone::Hole: return rgb(255, 255, 255);
    }
    // Reached only by a value outside the enumerators.
    return rgb(255, 255, 255);
}

}  // namespace cad
