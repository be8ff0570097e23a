/*
 * Projects a cube's eight corners with the camera's rotation alone, then answers from those points
 * what the pointer is over, how faces are ordered and lit, and where a click turns the camera. The
 * projection is parallel whatever the camera uses, so every face appears as a parallelogram, which
 * the inside and area tests rely on. A hit test builds a fresh projection and returns a hover;
 * highlighting and the click then read only that hover. Corner numbers carry their signs in bits,
 * and the face and edge tables use the same numbering.
 */
#include "viewport/view_cube.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "cad_core/fatal.h"

namespace cad {

namespace {

// A squared distance: a corner or edge is hit up to and including 8 points away, without taking a
// root.
constexpr double kHitRadiusSq = 64.0;
// Squared distances that differ by less than this count as equal, and depth then decides.
constexpr double kTie = 1e-9;

// Corner 5 is binary 101, so its signs on X, Y and Z are +1, -1, +1.
int corner_sign(int corner, int axis) { return (corner >> axis) & 1 ? 1 : -1; }

struct Box {
    double min_x, min_y, max_x, max_y;
};

Box corner_box(const ViewCubeProjection& p, double grow) {
    // Starts inside out, so the first corner replaces all four limits.
    Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const CubePoint& c : p.corners) {
        b.min_x = std::min(b.min_x, c[0]);
        b.min_y = std::min(b.min_y, c[1]);
        b.max_x = std::max(b.max_x, c[0]);
        b.max_y = std::max(b.max_y, c[1]);
    }
    return {b.min_x - grow, b.min_y - grow, b.max_x + grow, b.max_y + grow};
}

double dist_sq(const CubePoint& a, const CubePoint& b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1];
    return dx * dx + dy * dy;
}

double segment_dist_sq(const CubePoint& p, const CubePoint& a, const CubePoint& b) {
    const double ex = b[0] - a[0], ey = b[1] - a[1];
    const double len_sq = ex * ex + ey * ey;
    // An edge seen end on shrinks to a point; dividing by its length would give no usable
    // parameter.
    if (len_sq < 1e-12) return dist_sq(p, a);
    // Clamping keeps the nearest point on the segment. For a = (0, 0), b = (10, 0) and p = (13,
    // 4), t is 1.3 before and 1 after, and the squared distance is 9 + 16 = 25.
    const double t = std::clamp(((p[0] - a[0]) * ex + (p[1] - a[1]) * ey) / len_sq, 0.0, 1.0);
    return dist_sq(p, {a[0] + t * ex, a[1] + t * ey});
}

// Inside or on the border: the cross products never take both signs.
bool inside_quad(const std::array<CubePoint, 4>& quad, const CubePoint& p) {
    bool positive = false, negative = false;
    for (std::size_t i = 0; i < 4; ++i) {
        const CubePoint& a = quad[i];
        const CubePoint& b = quad[(i + 1) % 4];
        // Tells which side of the directed side a-b the point is on. Either winding is accepted,
        // since only a mix of signs rejects.
        const double c = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
        if (c > 1e-9) positive = true;
        if (c < -1e-9) negative = true;
    }
    return !(positive && negative);
}

// The shoelace sum; the absolute value makes the winding irrelevant.
double quad_area(const std::array<CubePoint, 4>& q) {
    double s = 0;
    for (std::size_t i = 0; i < 4; ++i) s += q[i][0] * q[(i + 1) % 4][1] - q[(i + 1) % 4][0] * q[i][1];
    return std::abs(s) / 2;
}

// Keeps corners hidden behind the cube from being hit through it: one qualifies as soon as any of
// its faces is visible.
bool corner_on_visible_face(const ViewCubeProjection& p, int corner) {
    for (std::size_t f = 0; f < kViewCubeFaces.size(); ++f) {
        if (!p.face_visible[f]) continue;
        for (std::uint8_t c : kViewCubeFaces[f].corners) {
            if (c == corner) return true;
        }
    }
    return false;
}

}  // namespace

CubePoint view_cube_centre(double min_x, double min_y, double max_x) {
    // The width is compared in single precision, as the interface's rectangles hold it.
    const double x = static_cast<float>(max_x - min_x) >= 120.0f ? max_x - 60.0 : (min_x + max_x) / 2.0;
    return {x, min_y + 58.0};
}

CubePoint view_cube_home_centre(const CubePoint& centre) { return {centre[0] - 64, centre[1]}; }

CubePoint view_cube_quad_centre(const std::array<CubePoint, 4>& q) {
    return {(q[0][0] + q[1][0] + q[2][0] + q[3][0]) / 4, (q[0][1] + q[1][1] + q[2][1] + q[3][1]) / 4};
}

std::array<double, 4> view_cube_bounds(const ViewCubeProjection& projection, double grow) {
    const Box b = corner_box(projection, grow);
    return {b.min_x, b.min_y, b.max_x, b.max_y};
}

ViewCubeFaceOrder view_cube_paint_order(const ViewCubeProjection& proj) {
    // An insertion sort keeps equal depths in face order.
    ViewCubeFaceOrder out;
    // Runs parallel to `out.faces`: both are shifted together, so entry i is the mean depth of the
    // face at position i.
    std::array<double, 6> mean{};
    for (std::size_t f = 0; f < kViewCubeFaces.size(); ++f) {
        if (!proj.face_visible[f]) continue;
        double m = 0;
        for (std::uint8_t c : kViewCubeFaces[f].corners) m += proj.depths[c];
        m /= 4;
        std::size_t i = out.count++;
        // Larger depths are nearer and move back. Means arriving as 0.5 and then 0.2 end as 0.2,
        // 0.5, the farther face first.
        while (i > 0 && mean[i - 1] > m) {
            out.faces[i] = out.faces[i - 1];
            mean[i] = mean[i - 1];
            --i;
        }
        out.faces[i] = f;
        mean[i] = m;
    }
    return out;
}

bool view_cube_face_highlighted(std::size_t face, const ViewCubeHover& hover) {
    switch (hover.kind) {
        case ViewCubeHoverKind::None: return false;
        case ViewCubeHoverKind::Face: return hover.face == face;
        case ViewCubeHoverKind::Edge: return hover.edge_faces[0] == face || hover.edge_faces[1] == face;
        case ViewCubeHoverKind::Corner:
            for (std::size_t axis = 0; axis < 3; ++axis) {
                // Corner signs (+1, -1, +1) light Right, Front and Top. The zero test skips the
                // axes a face does not point along, which would otherwise match an unset sign of
                // 0.
                if (kViewCubeFaces[face].normal[axis] != 0 &&
                    kViewCubeFaces[face].normal[axis] == hover.corner_signs[axis])
                    return true;
            }
            return false;
    }
    return false;
}

bool view_cube_label_fits(const std::array<CubePoint, 4>& quad, double w, double h) {
    const CubePoint c = view_cube_quad_centre(quad);
    // The quad is convex, so a box whose four corners are inside lies inside entirely. The area
    // test comes first and also turns away any real label on a face collapsed to nothing, where
    // the side tests alone could pass.
    return w * h <= quad_area(quad) && inside_quad(quad, {c[0] - w / 2, c[1] - h / 2}) &&
           inside_quad(quad, {c[0] + w / 2, c[1] - h / 2}) && inside_quad(quad, {c[0] + w / 2, c[1] + h / 2}) &&
           inside_quad(quad, {c[0] - w / 2, c[1] + h / 2});
}

// The inverse of corner_sign: signs (+1, -1, +1) give 1 + 4 = 5. A sign of 0 counts as negative.
std::size_t view_cube_corner_index(const ViewCubeHover& hover) {
    std::size_t k = 0;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (hover.corner_signs[axis] > 0) k |= std::size_t{1} << axis;
    }
    return k;
}

ViewCubeProjection project_view_cube(const Camera& camera, double centre_x, double centre_y) {
    const std::array<double, 16> view = camera_view_matrix(camera).m;
    // Each triple is one world axis in view space: right, up and towards the eye. The matrix's
    // translation is left out, so panning does not move the cube.
    const Vec3 axes[3] = {{view[0], view[1], view[2]}, {view[4], view[5], view[6]}, {view[8], view[9], view[10]}};
    ViewCubeProjection p;
    for (int k = 0; k < 8; ++k) {
        double sx = 0, sy = 0, depth = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const double s = corner_sign(k, axis);
            sx += s * axes[axis][0];
            sy += s * axes[axis][1];
            depth += s * axes[axis][2];
        }
        // View y points up and screen y down, hence the minus.
        p.corners[static_cast<std::size_t>(k)] = {centre_x + kViewCubeHalfSize * sx, centre_y - kViewCubeHalfSize * sy};
        p.depths[static_cast<std::size_t>(k)] = depth;
    }
    const double cp = std::cos(camera.pitch);
    // The direction from the model to the eye. Yaw and pitch of 0 give (1, 0, 0), which shows only
    // Right.
    const Vec3 eye = normalized(Vec3{cp * std::cos(camera.yaw), cp * std::sin(camera.yaw), std::sin(camera.pitch)});
    for (std::size_t f = 0; f < kViewCubeFaces.size(); ++f) {
        const auto& n = kViewCubeFaces[f].normal;
        // The margin drops faces seen edge on, whose product may be a tiny positive number from
        // rounding. Opposite faces cannot both pass, so at most three are visible.
        p.face_visible[f] = n[0] * eye[0] + n[1] * eye[1] + n[2] * eye[2] > 1e-9;
    }
    return p;
}

std::array<CubePoint, 4> view_cube_face_points(const std::array<std::uint8_t, 4>& corners,
                                               const std::array<CubePoint, 8>& projected) {
    std::array<CubePoint, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) {
        if (corners[i] > 7) fatal("view cube corner index out of range");
        out[i] = projected[corners[i]];
    }
    return out;
}

std::array<CubePoint, 2> view_cube_edge_points(const std::array<std::uint8_t, 2>& corners,
                                               const std::array<CubePoint, 8>& projected) {
    if (corners[0] > 7 || corners[1] > 7) fatal("view cube corner index out of range");
    return {projected[corners[0]], projected[corners[1]]};
}

ViewCubeHover view_cube_hit_test(const CubePoint& centre, const Camera& camera, std::optional<CubePoint> pointer) {
    ViewCubeHover hover;
    if (!pointer) return hover;
    const ViewCubeProjection proj = project_view_cube(camera, centre[0], centre[1]);
    const CubePoint p = *pointer;

    const CubePoint home = view_cube_home_centre(centre);
    // Set before the cube is tested and kept through every return below, so a hover can name the
    // home button and a part of the cube at once.
    hover.home_hovered = std::abs(p[0] - home[0]) <= 14 && std::abs(p[1] - home[1]) <= 14;

    // Grown by the hit radius, so the early return cannot lose a corner or edge within reach.
    const Box box = corner_box(proj, 8);
    if (p[0] < box.min_x || p[0] > box.max_x || p[1] < box.min_y || p[1] > box.max_y) return hover;

    std::optional<int> best_corner;
    double best = INFINITY;
    for (int k = 0; k < 8; ++k) {
        if (!corner_on_visible_face(proj, k)) continue;
        const double d = dist_sq(p, proj.corners[static_cast<std::size_t>(k)]);
        if (d > kHitRadiusSq) continue;
        // Without a previous best there is no tie, and the plain comparison against infinity
        // accepts the first candidate.
        const bool tie = best_corner && std::abs(d - best) < kTie;
        if (tie ? proj.depths[static_cast<std::size_t>(k)] > proj.depths[static_cast<std::size_t>(*best_corner)]
                : d < best) {
            best = d;
            best_corner = k;
        }
    }
    // Corners go before edges because a point within reach of a corner is also within reach of the
    // edges meeting there; tested later, corners could never win.
    if (best_corner) {
        hover.kind = ViewCubeHoverKind::Corner;
        for (int axis = 0; axis < 3; ++axis) {
            hover.corner_signs[static_cast<std::size_t>(axis)] =
                static_cast<std::int8_t>(corner_sign(*best_corner, axis));
        }
        return hover;
    }

    std::optional<std::size_t> best_edge;
    double best_depth = -INFINITY;
    best = INFINITY;
    for (std::size_t e = 0; e < kViewCubeEdges.size(); ++e) {
        const ViewCubeEdge& edge = kViewCubeEdges[e];
        // One visible face is enough, so the outline edges of the cube can be hit too.
        if (!proj.face_visible[edge.faces[0]] && !proj.face_visible[edge.faces[1]]) continue;
        const auto [a, b] = view_cube_edge_points(edge.corners, proj.corners);
        const double d = segment_dist_sq(p, a, b);
        if (d > kHitRadiusSq) continue;
        const double depth = (proj.depths[edge.corners[0]] + proj.depths[edge.corners[1]]) / 2;
        const bool tie = best_edge && std::abs(d - best) < kTie;
        if (tie ? depth > best_depth : d < best) {
            best = d;
            best_depth = depth;
            best_edge = e;
        }
    }
    if (best_edge) {
        hover.kind = ViewCubeHoverKind::Edge;
        hover.edge = static_cast<std::uint8_t>(*best_edge);
        hover.edge_faces = kViewCubeEdges[*best_edge].faces;
        return hover;
    }

    // Reached only farther than 8 points from every edge of a visible face, so a face seen
    // narrower than 16 points yields just its edges and corners.
    std::optional<std::size_t> best_face;
    best = INFINITY;
    for (std::size_t f = 0; f < kViewCubeFaces.size(); ++f) {
        if (!proj.face_visible[f]) continue;
        const auto quad = view_cube_face_points(kViewCubeFaces[f].corners, proj.corners);
        if (!inside_quad(quad, p)) continue;
        const double d = dist_sq(p, view_cube_quad_centre(quad));
        if (d < best) {
            best = d;
            best_face = f;
        }
    }
    if (best_face) {
        hover.kind = ViewCubeHoverKind::Face;
        hover.face = static_cast<std::uint8_t>(*best_face);
    }
    return hover;
}

bool apply_view_cube_click(Camera& camera, const ViewCubeHover& hover) {
    // Tested first, so the home button wins where it overlaps the cube.
    if (hover.home_hovered) {
        camera.projection = Projection::Orthographic;
        camera_animate_to_standard_view(camera, StandardView::Isometric);
        return true;
    }
    Vec3 d{0, 0, 0};
    switch (hover.kind) {
        case ViewCubeHoverKind::None: return false;
        case ViewCubeHoverKind::Face:
            camera.projection = Projection::Orthographic;
            // The cast holds only while kViewCubeFaces stays in StandardView order.
            camera_animate_to_standard_view(camera, static_cast<StandardView>(hover.face));
            return true;
        case ViewCubeHoverKind::Edge:
            for (std::uint8_t f : hover.edge_faces) {
                // The sum of the two normals points out through the edge: Front and Bottom give
                // (0, -1, -1), a yaw of -90 and a pitch of -45 degrees.
                for (std::size_t axis = 0; axis < 3; ++axis) d[axis] += kViewCubeFaces[f].normal[axis];
            }
            break;
        case ViewCubeHoverKind::Corner:
            for (std::size_t axis = 0; axis < 3; ++axis) d[axis] = hover.corner_signs[axis];
            break;
    }
    // A corner hover with unset signs leaves a zero vector, which has no direction to normalise.
    if (dot(d, d) < 1e-12) return false;
    d = normalized(d);
    // Undoes the eye formula in project_view_cube, so the camera ends on the clicked side. Signs
    // (1, -1, 1) give a yaw of -45 and a pitch of about 35.3 degrees.
    camera_animate_to_angles(camera, std::atan2(d[1], d[0]), std::atan2(d[2], std::hypot(d[0], d[1])));
    return true;
}

}  // namespace cad
