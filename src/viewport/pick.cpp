/*
 * Finds what lies under a cursor position by casting one ray through the scene. Each pickable
 * instance is tested by triangles, edge polylines or points, as the filter asks, and the nearest
 * hit of each kind is kept separately. Faces need an exact intersection, while edges and vertices
 * accept a miss smaller than a world-space tolerance, which pick_scene sets up before the loop.
 * All hits measure t along the same ray, so distances compare across instances and kinds. With the
 * All filter the final choice prefers a vertex, then an edge, then a face, with a depth check
 * between edge and face.
 */
#include "viewport/pick.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "viewport/pick_index.h"

namespace cad {

namespace {

Vec3 widen(const Vec3f& p) { return {p[0], p[1], p[2]}; }

// Mesh points in world space. Part bodies sit at the identity, where the transform would return
// every coordinate unchanged, so it is skipped for them.
struct Placed {
    // A reference, so the placement must outlive this object; here it lives in the instance under
    // test.
    const Matrix4& m;
    bool identity;
    explicit Placed(const Matrix4& placement) : m(placement), identity(placement == Matrix4::identity()) {}
    Vec3 operator()(const Vec3f& p) const { return identity ? widen(p) : transform_point(m, widen(p)); }
};

struct Best {
    std::optional<PickHit> hit;
    void offer(const PickHit& h) {
        // Strictly nearer wins, so on equal t the hit offered first stays, which makes ties follow
        // the order of the instances.
        if (!hit || h.t < hit->t) hit = h;
    }
};

// Tolerance in world units at the depth of a point: constant in orthographic views, growing with
// depth in perspective so that it covers the same number of pixels everywhere.
struct ToleranceScale {
    double tolerance = 0;
    bool scaling = false;
    double target_depth = 1;
    Matrix4 view{};

    double at(const Vec3& p) const {
        if (!scaling) return tolerance;
        double z = view.at(2, 0) * p[0] + view.at(2, 1) * p[1] + view.at(2, 2) * p[2] + view.at(2, 3);
        double depth = -z;
        if (!std::isfinite(depth)) return tolerance;
        // With tolerance 0.5 and target depth 10, a point at depth 20 gets 1.0 and one at depth 5
        // gets 0.25. The floor keeps the tolerance positive for points level with or behind the
        // camera.
        return tolerance * std::max(depth, 1e-6) / target_depth;
    }
};

// Whether a ray may meet a (padded) box: false only when it certainly misses.
bool ray_may_meet(const TriangleIndex::Node& n, const Vec3& o, const Vec3& d) {
    // Narrows the stretch of the ray that lies between each pair of box planes. For a box with x 2
    // to 4 and y 1 to 3, a ray from the origin along (1, 1, 0) has 2 to 4 and then 1 to 3, leaving
    // 2 to 3, so these axes allow a hit. Starting tmin at 0 rejects boxes behind the origin.
    double tmin = 0, tmax = std::numeric_limits<double>::infinity();
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to these planes never crosses them, so it only has to start between them;
        // dividing could give 0/0.
        if (d[a] == 0) {
            if (o[a] < n.lo[a] || o[a] > n.hi[a]) return false;
            continue;
        }
        double t1 = (n.lo[a] - o[a]) / d[a], t2 = (n.hi[a] - o[a]) / d[a];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) tmin = t1;
        if (t2 < tmax) tmax = t2;
        if (tmax < tmin) return false;
    }
    return true;
}

void test_faces(const SceneInstance& inst, const Ray& ray, Best& best) {
    const BodyMesh& mesh = *inst.mesh;
    const std::size_t count = mesh.positions.size();
    const std::size_t triangles = mesh.indices.size() / 3;
    const Vec3& o = ray.origin;
    const Vec3& d = ray.direction;
    const Placed place(inst.placement);

    // The nearest hit of this body; on equal distance the first triangle in mesh order.
    double best_t = std::numeric_limits<double>::infinity();
    // One past the last triangle stands for no hit; the check after the search relies on it.
    std::size_t best_tri = triangles;
    Vec3 best_e1{}, best_e2{};
    auto consider = [&](std::size_t t) {
        std::uint32_t i0 = mesh.indices[3 * t], i1 = mesh.indices[3 * t + 1], i2 = mesh.indices[3 * t + 2];
        // Triangles that refer to points outside the mesh are passed over instead of read.
        if (i0 >= count || i1 >= count || i2 >= count) return;
        Vec3 t0 = place(mesh.positions[i0]);
        Vec3 t1 = place(mesh.positions[i1]);
        Vec3 t2 = place(mesh.positions[i2]);
        Vec3 e1 = t1 - t0, e2 = t2 - t0;
        Vec3 p = cross(d, e2);
        double det = dot(e1, p);
        // Rejects rays parallel to the triangle and triangles without area. The absolute value
        // lets both sides be hit, and the negated form here and below also rejects NaN, for which
        // every such comparison is false.
        if (!(std::abs(det) >= 1e-12)) return;
        double inv = 1.0 / det;
        Vec3 s = o - t0;
        // u and v are the weights of corners t1 and t2 at the crossing point. It lies inside the
        // triangle when neither is negative and their sum is at most 1.
        double u = dot(s, p) * inv;
        if (!(u >= 0 && u <= 1)) return;
        Vec3 q = cross(s, e1);
        double v = dot(d, q) * inv;
        if (!(v >= 0 && u + v <= 1)) return;
        double dist = dot(e2, q) * inv;
        if (!(dist > 1e-9)) return;
        // The index visits triangles in its own order, so the tie on equal distance is settled by
        // triangle number. The result is then the same with and without the index.
        if (dist < best_t || (dist == best_t && t < best_tri)) {
            best_t = dist;
            best_tri = t;
            best_e1 = e1;
            best_e2 = e2;
        }
    };

    std::shared_ptr<const TriangleIndex> index = triangle_index_for(inst.mesh);
    if (index && !index->nodes.empty()) {
        // The index lives in mesh space: take the ray there to choose the boxes; the exact test
        // above still runs on the placed corners, as without the index.
        Vec3 mo = o, md = d;
        if (!place.identity) {
            Matrix4 inv = matrix_inverse(inst.placement).value_or(Matrix4::identity());
            mo = transform_point(inv, o);
            md = transform_vector(inv, d);
        }
        std::uint32_t stack[128];
        std::size_t top = 0;
        stack[top++] = 0;
        while (top > 0) {
            // A node with a count is a leaf, and first is its start in the order list. Otherwise
            // first is the number of one child, and the other child follows directly after it.
            const TriangleIndex::Node& n = index->nodes[stack[--top]];
            if (!ray_may_meet(n, mo, md)) continue;
            if (n.count > 0) {
                for (std::uint32_t k = 0; k < n.count; ++k) consider(index->order[n.first + k]);
            } else if (top + 2 <= std::size(stack)) {
                stack[top++] = n.first;
                stack[top++] = n.first + 1;
            } else {
                // Deeper than any balanced tree of a mesh gets; fall back to every triangle.
                for (std::size_t t = 0; t < triangles; ++t) consider(t);
                top = 0;
            }
        }
    } else {
        for (std::size_t t = 0; t < triangles; ++t) consider(t);
    }
    if (best_tri == triangles) return;

    PickHit hit;
    Vec3 n = cross(best_e1, best_e2);
    double rl = 1.0 / norm(n);
    // A zero-length normal makes rl infinite and becomes the zero vector, so hit.normal stays
    // unset below. The direction follows the winding of the corners and is not turned towards the
    // viewer.
    n = std::isfinite(rl) && rl > 0 ? n * rl : Vec3{0, 0, 0};
    if (dot(n, n) > 1e-12) hit.normal = n;
    hit.key = inst.key;
    hit.t = best_t;
    hit.point = o + best_t * d;
    // The index is the id of the face the triangle belongs to, not the triangle's own number;
    // triangles beyond the end of face_ids report 0.
    hit.index = best_tri < mesh.face_ids.size() ? mesh.face_ids[best_tri] : 0;
    hit.element = PickElement::Face;
    // A face without a name is still returned and only marked as such, whereas test_edges skips
    // unnamed edges altogether.
    hit.named = names_element(inst, hit.index);
    best.offer(hit);
}

void test_edges(const SceneInstance& inst, const Ray& ray, const ToleranceScale& tol, bool sharp_only, Best& best) {
    const Vec3& o = ray.origin;
    const Vec3& d = ray.direction;
    const Placed place(inst.placement);
    for (const EdgePolyline& line : inst.mesh->edges) {
        if (line.points.size() < 2) continue;
        if (sharp_only && line.edge_class != EdgeClass::Sharp) continue;
        if (!names_element(inst, line.edge_id)) continue;
        Vec3 a_pt = place(line.points[0]);
        for (std::size_t k = 1; k < line.points.size(); ++k) {
            Vec3 b_pt = place(line.points[k]);
            Vec3 u = b_pt - a_pt, w = o - a_pt;
            double a = dot(d, d), b = dot(d, u), c = dot(u, u), dd = dot(d, w), e = dot(u, w);
            double den = a * c - b * b;
            double sr, ss;
            // Near-parallel lines make den too small to divide by. A segment of zero length also
            // lands here and yields 0/0; the NaN then fails the distance comparison, so the
            // segment is passed over.
            if (std::abs(den) < 1e-12) {
                sr = 0;
                ss = b > c ? dd / b : e / c;
            } else {
                // Closest approach of two lines, sr along the ray and ss along the segment. For a
                // ray from the origin along (0, 0, 1) and a segment from (1, -1, 5) to (1, 1, 5),
                // den is 4, sr is 20 / 4 = 5 and ss is 2 / 4 = 0.5. The closest points are (0, 0,
                // 5) and (1, 0, 5), a distance of 1, so the tolerance there must exceed 1.
                sr = std::max((b * e - c * dd) / den, 0.0);
                ss = (a * e - b * dd) / den;
            }
            Vec3 p = o + sr * d;
            Vec3 closest = a_pt + std::clamp(ss, 0.0, 1.0) * u;
            if (tol.at(p) > norm(p - closest)) {
                PickHit hit;
                hit.key = inst.key;
                hit.t = sr;
                // The point on the ray, which may be off the edge by up to the tolerance; a vertex
                // hit reports the vertex itself.
                hit.point = p;
                hit.index = line.edge_id;
                hit.element = PickElement::Edge;
                best.offer(hit);
            }
            a_pt = b_pt;
        }
    }
}

void test_vertices(const SceneInstance& inst, const Ray& ray, const ToleranceScale& tol, Best& best) {
    // Without a list of vertex points the mesh positions are tested instead, and hit.index then
    // counts mesh positions.
    const std::vector<Vec3f>& points =
        inst.vertex_points && !inst.vertex_points->empty() ? *inst.vertex_points : inst.mesh->positions;
    const Vec3& o = ray.origin;
    const Vec3& d = ray.direction;
    double dd = std::max(dot(d, d), 1e-18);
    const Placed place(inst.placement);
    for (std::size_t i = 0; i < points.size(); ++i) {
        Vec3 v = place(points[i]);
        // Parameter of the ray point nearest to the vertex. Clamping at 0 measures vertices behind
        // the origin from the origin itself.
        double s = std::max(dot(v - o, d) / dd, 0.0);
        Vec3 r = o + s * d;
        if (tol.at(v) > norm(r - v)) {
            PickHit hit;
            hit.key = inst.key;
            hit.t = s;
            hit.point = v;
            hit.index = static_cast<std::uint32_t>(i);
            hit.element = PickElement::Vertex;
            best.offer(hit);
        }
    }
}

}  // namespace

std::optional<PickHit> pick_scene(std::span<const SceneInstance> instances, const Camera& camera, double x, double y,
                                  double width, double height, double tolerance, PickFilter mode,
                                  bool sharp_edges_only) {
    Ray ray = screen_ray(camera, x, y, width, height);
    ToleranceScale tol;
    tol.tolerance = tolerance;
    tol.view = camera_view_matrix(camera);
    if (camera.projection == Projection::Perspective) {
        double z = transform_point(tol.view, camera.target)[2];
        double depth = -z;
        // A target level with or behind the camera gives no usable reference depth, so the
        // tolerance then stays constant, as in orthographic views.
        if (std::isfinite(depth) && depth > 1e-9) {
            tol.scaling = true;
            tol.target_depth = depth;
        }
    }
    Best faces, edges, vertices;
    for (const SceneInstance& inst : instances) {
        // The test functions dereference the mesh unchecked and depend on this test for null.
        if (inst.pickable != 1 || !inst.mesh) continue;
        switch (mode) {
            case PickFilter::All:
                test_faces(inst, ray, faces);
                test_vertices(inst, ray, tol, vertices);
                test_edges(inst, ray, tol, sharp_edges_only, edges);
                break;
            case PickFilter::Faces: test_faces(inst, ray, faces); break;
            case PickFilter::Edges: test_edges(inst, ray, tol, sharp_edges_only, edges); break;
            case PickFilter::Vertices: test_vertices(inst, ray, tol, vertices); break;
        }
    }
    switch (mode) {
        case PickFilter::All:
            if (vertices.hit) return vertices.hit;
            if (edges.hit) {
                // A face hides an edge only when it is nearer by more than the tolerance, so that
                // an edge bordering the face can still be picked. With tolerance 0.5 and an edge
                // at t = 10, a face at 9.8 leaves the edge chosen, while one at 9 wins because 9.5
                // < 10.
                if (faces.hit && faces.hit->t + tolerance < edges.hit->t) return faces.hit;
                return edges.hit;
            }
            return faces.hit;
        case PickFilter::Faces: return faces.hit;
        case PickFilter::Edges: return edges.hit;
        case PickFilter::Vertices: return vertices.hit;
    }
    return std::nullopt;
}

std::optional<PickHit> pick_filtered(std::span<const SceneInstance> instances, const Camera& camera, double x, double y,
                                     double width, double height, double tolerance, PickFilter mode) {
    return pick_scene(instances, camera, x, y, width, height, tolerance, mode, false);
}

// The sharp restriction reaches only the edge tests; faces and vertices are picked as in
// pick_filtered.
std::optional<PickHit> pick_filtered_sharp(std::span<const SceneInstance> instances, const Camera& camera, double x,
                                           double y, double width, double height, double tolerance, PickFilter mode) {
    return pick_scene(instances, camera, x, y, width, height, tolerance, mode, true);
}

}  // namespace cad
