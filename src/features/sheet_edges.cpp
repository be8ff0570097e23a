/*
 * Turns references to straight model edges into the geometry a flange is built on: the end points,
 * and a frame of three perpendicular unit directions along the edge, normal to the sheet and
 * across its thickness. References pass first through match_geometry_ref, which resolves and
 * validates them; flange_edge_frame then takes the sheet normal from the largest planar face
 * beside the edge and the thickness side from the other faces there. Separate helpers tell whether
 * an earlier feature already uses an edge and find the sheet face nearest the bottom of a
 * thickness range. Nothing is kept between calls.
 */
#include "features/sheet_edges.h"

#include <cmath>
#include <type_traits>
#include <utility>
#include <variant>

#include "features/eval_utils.h"
#include "geometry/reference_resolve.h"
#include "sketch/sort_orders.h"

namespace cad {

namespace {

using sketch::total_order_less;

// Needed beside the length tests because an infinite component would pass a "greater than zero"
// check and turn into NaN when the vector is scaled to unit length.
bool finite3(const Vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

std::unexpected<CadError> refuse(const FeatureNode& node, const char* message) { return fail(node, message); }

}  // namespace

// Rodrigues' rotation formula, with the angle in radians and right-handed about k. The axis must
// have unit length, or the result is scaled as well as turned. For v = (1,0,0), k = (0,0,1) and a
// quarter turn, c is 0 and s is 1, leaving cross(k, v) = (0,1,0).
Vec3 rotate_about_axis(const Vec3& v, const Vec3& k, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return v * c + cross(k, v) * s + k * (dot(k, v) * (1.0 - c));
}

std::expected<FlangeEdge, CadError> match_geometry_ref(const FeatureNode& node, const TopologyDescription& topology,
                                                       const GeometryRef& edge, bool use_hint_segment) {
    if (edge.kind != TopoKind::Edge) return refuse(node, "flange edge reference must be an edge");
    const auto index = resolve_element_ref(edge, topology);
    if (!index) return refuse(node, "flange edge reference no longer matches the model");
    if (*index >= topology.edges.size()) return refuse(node, "flange resolved edge index is out of range");
    const EdgeInfo& info = topology.edges[*index];
    if (info.curve != CurveKind::Line || info.circle) return refuse(node, "flange requires a linear edge");
    // Both vertex indices are checked before either is read.
    if (info.vertices.size() != 2 || info.vertices[0] >= topology.vertices.size() ||
        info.vertices[1] >= topology.vertices.size())
        return refuse(node, "edge flange linear edge has no two endpoint vertices");
    Vec3 p0 = topology.vertices[info.vertices[0]];
    Vec3 p1 = topology.vertices[info.vertices[1]];
    // The hint's point and measure narrow the edge to one part of it. A refusal from that step is
    // passed on as it comes, without this function's own wording.
    if (use_hint_segment) {
        auto part = flange_edge_segment(p0, p1, edge.hint.point, edge.hint.measure);
        if (!part) return std::unexpected(std::move(part.error()));
        std::tie(p0, p1) = *part;
    }
    const double length = norm(p1 - p0);
    // Tested after the narrowing, so it covers a part as well as a whole edge. flange_edge_frame
    // divides by this length and relies on the refusal here. The finite test is needed because NaN
    // would not satisfy the "<=" comparison.
    if (!std::isfinite(length) || length <= 1e-7) return refuse(node, "flange requires a non-degenerate linear edge");
    // The index still names the whole edge, even when start and end bound just a part of it.
    return FlangeEdge{.start = p0, .edge_index = *index, .end = p1};
}

std::expected<FlangeEdgeFrame, CadError> flange_edge_frame(const FeatureNode& node, const TopologyDescription& topology,
                                                           const GeometryRef& edge, bool use_hint_segment) {
    auto matched = match_geometry_ref(node, topology, edge, use_hint_segment);
    if (!matched) return std::unexpected(std::move(matched.error()));
    const double length = norm(matched->end - matched->start);
    const Vec3 d = (matched->end - matched->start) * (1.0 / length);
    const EdgeInfo& info = topology.edges[matched->edge_index];

    const auto sheet_face = largest_planar_face(topology, info);
    if (!sheet_face) return refuse(node, "flange requires an adjacent planar sheet face");
    const Vec3 n = normalized(topology.faces[*sheet_face].normal);
    // Takes out whatever part of the face normal runs along the edge, so that u is exactly
    // perpendicular to d. With n = (0.6,0,0.8) and d = (1,0,0), s is (0,0,0.8) and u becomes
    // (0,0,1). If nothing is left, there is no direction to normalise and the edge is refused.
    const Vec3 s = n - dot(n, d) * d;
    if (!(dot(s, s) > kSheetZeroSquared)) return refuse(node, "flange owning face normal is parallel to the edge");
    const Vec3 u = s * (1.0 / norm(s));

    auto side = thickness_side_direction(topology, info, u, d);
    if (!side)
        return refuse(node, side.error() == ThicknessSideProblem::NoFace
                                ? "flange requires a planar thickness-side face"
                                : "flange thickness-side direction is ambiguous");
    return FlangeEdgeFrame{.start = matched->start,
                           .direction = d,
                           .length = length,
                           .thickness_side = *side,
                           .sheet_normal = u,
                           .edge_index = matched->edge_index};
}

std::expected<std::vector<FlangeEdge>, CadError> collect_edge_matches(const FeatureNode& node,
                                                                      std::span<const GeometryRef> edges,
                                                                      const TopologyDescription& topology) {
    std::vector<FlangeEdge> out;
    out.reserve(edges.size());
    for (const GeometryRef& edge : edges) {
        // Hint narrowing is switched on for each edge here. The output keeps the input's order and
        // its duplicates, so entry i belongs to edges[i]; the first failure discards the list.
        auto matched = match_geometry_ref(node, topology, edge, true);
        if (!matched) return std::unexpected(std::move(matched.error()));
        out.push_back(*matched);
    }
    return out;
}

std::vector<FlangeEdgeFrame> shift_edge_starts(std::span<const FlangeEdgeFrame> frames, double e) {
    std::vector<FlangeEdgeFrame> out(frames.begin(), frames.end());
    // A positive e moves the start away from the thickness side, a negative one towards it. With
    // the side at (0,1,0) and e = 2, a start at the origin moves to (0,-2,0). Directions and
    // length are unchanged, and so are the caller's frames.
    for (FlangeEdgeFrame& f : out) f.start = f.start - e * f.thickness_side;
    return out;
}

std::optional<std::uint32_t> largest_planar_face(const TopologyDescription& topology, const EdgeInfo& edge) {
    std::optional<std::uint32_t> best;
    for (std::uint32_t f : edge.faces) {
        if (f >= topology.faces.size()) continue;
        const FaceInfo& face = topology.faces[f];
        if (face.surface != SurfaceKind::Plane || !(dot(face.normal, face.normal) > kSheetZeroSquared)) continue;
        // Equal areas replace the current best, so the later face in the edge's list wins a tie:
        // areas 50, 80, 80 choose the third. Changing this would flip the sheet normal's source on
        // edges between equal faces.
        if (!best || !total_order_less(face.area, topology.faces[*best].area)) best = f;
    }
    return best;
}

std::optional<Vec3> thickness_side_of_face(const TopologyDescription& topology, std::uint32_t face, const Vec3& u,
                                           const Vec3& d) {
    if (face >= topology.faces.size()) return std::nullopt;
    const FaceInfo& info = topology.faces[face];
    if (info.surface != SurfaceKind::Plane) return std::nullopt;
    const Vec3& m = info.normal;
    // What remains of the face normal after removing its parts along u and d, which must be
    // perpendicular unit vectors. For the sheet face that u came from nothing remains, so it drops
    // out at the length test and callers need not exclude it.
    const Vec3 r = m - dot(m, u) * u - dot(m, d) * d;
    const double r2 = dot(r, r);
    if (!finite3(r) || !(r2 > kSheetZeroSquared)) return std::nullopt;
    return r * (1.0 / std::sqrt(r2));
}

bool thickness_side_conflict(std::span<const std::uint32_t> faces, std::span<const FaceInfo> face_table, const Vec3& u,
                             const Vec3& d, const Vec3& q) {
    for (std::uint32_t f : faces) {
        if (f >= face_table.size()) continue;
        const FaceInfo& info = face_table[f];
        if (info.surface != SurfaceKind::Plane) continue;
        const Vec3& m = info.normal;
        const Vec3 r = m - dot(m, u) * u - dot(m, d) * d;
        const double r2 = dot(r, r);
        if (!finite3(r) || !(r2 > kSheetZeroSquared)) continue;
        // q must have unit length for this to be a cosine. The limit allows about 0.08 degrees
        // between two sides; opposite sides give -1 and conflict. Curved faces and faces without a
        // usable side were skipped above and have no say.
        if (dot(r * (1.0 / std::sqrt(r2)), q) < 0.999999) return true;
    }
    return false;
}

std::expected<Vec3, ThicknessSideProblem> thickness_side_direction(const TopologyDescription& topology,
                                                                   const EdgeInfo& edge, const Vec3& u, const Vec3& d) {
    for (std::size_t i = 0; i < edge.faces.size(); ++i) {
        const auto t = thickness_side_of_face(topology, edge.faces[i], u, d);
        if (!t) continue;
        // Comparing with the later faces is enough, because each earlier one gave no direction. An
        // edge with no faces, or none that gives a side, ends in NoFace.
        const std::span<const std::uint32_t> rest = std::span(edge.faces).subspan(i + 1);
        if (thickness_side_conflict(rest, topology.faces, u, d, *t))
            return std::unexpected(ThicknessSideProblem::Ambiguous);
        return *t;
    }
    return std::unexpected(ThicknessSideProblem::NoFace);
}

bool edge_has_flange(const Document& document, const FeatureNode& node, const TopologyDescription& topology,
                     std::uint32_t edge) {
    // The search stops short of the node itself, so its own reference does not count as a clash. A
    // node not yet in the document is checked against the whole history.
    std::size_t end = document.features.size();
    for (std::size_t i = 0; i < document.features.size(); ++i) {
        if (document.features[i].id == node.id) {
            end = i;
            break;
        }
    }
    // Older references are resolved on the topology passed in, not on the one they were made on;
    // one that no longer resolves counts as no match. The comparison is by whole edge, so two
    // features on different parts of one edge still clash.
    auto resolves_here = [&](const GeometryRef& ref) {
        const auto found = resolve_element_ref(ref, topology);
        return found && *found == edge;
    };
    for (std::size_t i = 0; i < end; ++i) {
        const FeatureNode& other = document.features[i];
        if (other.suppressed) continue;
        const bool taken = std::visit(
            [&]<class K>(const K& def) {
                if constexpr (std::is_same_v<K, EdgeFlange> || std::is_same_v<K, Hem> || std::is_same_v<K, Jog>)
                    return resolves_here(def.edge);
                else if constexpr (std::is_same_v<K, MiterFlange>) {
                    for (const GeometryRef& ref : def.edges)
                        if (resolves_here(ref)) return true;
                    return false;
                } else return false;
            },
            other.def);
        if (taken) return true;
    }
    return false;
}

std::optional<double> nearest_sheet_face_offset(std::span<const FaceInfo> faces, const Vec3& origin, const Vec3& n,
                                                double thickness) {
    std::optional<double> best;
    for (const FaceInfo& face : faces) {
        if (face.surface != SurfaceKind::Plane) continue;
        const Vec3& m = face.normal;
        const double len = std::sqrt(dot(m, m));
        const Vec3 unit_normal{m[0] / len, m[1] / len, m[2] / len};
        // A zero normal has length 0, and the division above makes its components NaN, which this
        // test discards.
        if (!finite3(unit_normal)) continue;
        if (!(dot(unit_normal, n) >= 0.9999999)) continue;
        const double h = dot(face.centroid - origin, n);
        // The offset along n, a unit vector, must lie within the sheet's thickness, with 1e-6 of
        // slack at both ends. With thickness 2, faces at -0.5, 0 and 2 leave 0 and 2, and the
        // smaller, 0, is returned. Faces pointing against n were dropped by the cosine test.
        if (!std::isfinite(h) || !(h >= -1e-6 && h <= thickness + 1e-6)) continue;
        if (!best || total_order_less(h, *best)) best = h;
    }
    return best;
}

}  // namespace cad
