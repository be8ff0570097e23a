// Constrained motions of a dragged component; see component_drag_geometry.h.
#include "assembly/component_drag_geometry.h"

#include <cmath>

#include "assembly/placement.h"

namespace cad {

namespace {

// An absolute bound, so what it means depends on the use. For unit vectors, nearest_on_line
// compares it with the squared sine of the angle between line and ray (about 3e-5 rad), while
// plane_meet compares it with the sine of the angle between ray and plane (1e-9 rad).
constexpr double kParallel = 1e-9;

// The parameter v of the point p + v·a nearest to the ray, none when the two run parallel.
std::optional<double> nearest_on_line(const Vec3& p, const Vec3& a, const PointerRay& ray) {
    const Vec3& d = ray.direction;
    const Vec3 w0 = p - ray.origin;
    const double aa = dot(a, a), ad = dot(a, d), dd = dot(d, d);
    const double det = aa * dd - ad * ad;
    if (std::abs(det) < kParallel) return std::nullopt;
    // Solves for the shortest link between the two lines, with the ray taken as endless both ways.
    // With p at the origin, a = (1, 0, 0) and a ray from (3, 0, 5) along (0, 0, -1), det is 1,
    // dot(a, w0) is -3 and v comes out as 3.
    return (ad * dot(d, w0) - dd * dot(a, w0)) / det;
}

// The ray's meeting point with the plane (p, n); none when parallel.
std::optional<Vec3> plane_meet(const PointerRay& ray, const Vec3& p, const Vec3& n) {
    const double h = dot(n, ray.direction);
    if (std::abs(h) < kParallel) return std::nullopt;
    // t may be negative, so a meeting point behind the ray's origin counts here; drag_plane_hit
    // refuses one.
    const double t = dot(n, p - ray.origin) / h;
    return ray.origin + ray.direction * t;
}

// `a` must have unit length, otherwise part of `v` along it is left over.
Vec3 without_component(const Vec3& v, const Vec3& a) { return v - a * dot(v, a); }

}  // namespace

// The index wraps, so callers can pass axis + 1 or axis + 2 directly: 4 gives the y axis.
Vec3 world_axis(std::uint8_t axis) {
    switch (axis % 3) {
        case 0: return {1, 0, 0};
        case 1: return {0, 1, 0};
        default: return {0, 0, 1};
    }
}

// What `value` holds depends on the mode: an offset from start_point for AlongAxis, a point for
// InPlane, and an arm from start_point for Rotate. move_handle_drag_start relies on this when it
// adds the translation in two cases but not in the third.
DragTarget component_drag_target(ComponentDragMode mode, std::uint8_t axis, const PointerRay& ray,
                                 const Vec3& start_point, const Transform& start_placement) {
    DragTarget target;
    target.mode = mode;
    target.axis = axis;
    target.start_point = start_point;
    target.start_placement = start_placement;
    const Vec3 a = world_axis(axis);
    switch (mode) {
        case ComponentDragMode::AlongAxis: {
            target.kind = DragTargetKind::AlongAxis;
            target.constraint = a;
            target.value = a * nearest_on_line(start_point, a, ray).value_or(0.0);
            break;
        }
        case ComponentDragMode::InPlane: {
            target.kind = DragTargetKind::InPlane;
            // `axis` names the first of the two axes that span the plane, and the cross product
            // gives the third as its normal: axis 0 gives x × y = z.
            target.constraint = cross(a, world_axis(static_cast<std::uint8_t>(axis + 1)));
            target.value = plane_meet(ray, start_point, target.constraint).value_or(start_point);
            break;
        }
        case ComponentDragMode::Rotate: {
            target.kind = DragTargetKind::PerpendicularToAxis;
            const Vec3 n = normalized(a);
            target.constraint = n;
            if (const auto hit = plane_meet(ray, start_point, n)) {
                target.value = *hit - start_point;
            } else {
                // With the ray parallel to the ring's plane, any unit arm square to the axis will
                // do. The helper must not be nearly parallel to n, or the cross product would
                // vanish: n along x takes y and gives z.
                const Vec3 aux = std::abs(n[0]) > 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
                target.value = normalized(cross(n, aux));
            }
            break;
        }
    }
    return target;
}

// Each frame is worked out from the placement at the start of the drag, not from the last frame,
// so rounding does not build up.
Transform component_drag_transform(const DragState& state, const PointerRay& ray) {
    Transform result = state.start;
    const Vec3& a = state.axis;
    switch (state.mode) {
        case ComponentDragMode::AlongAxis: {
            const double v = nearest_on_line(state.pivot, a, ray).value_or(0.0);
            const Vec3 point = state.pivot + a * v;
            // Measured from the point that was grabbed, so the component does not jump to the
            // pointer: grabbed at 10 along the axis and now at 25, it moves by 15.
            result.translation = state.start.translation + a * dot(point - state.start_point, a);
            break;
        }
        case ComponentDragMode::InPlane: {
            if (const auto hit = plane_meet(ray, state.pivot, a))
                result.translation = state.start.translation + (*hit - state.start_point);
            break;
        }
        case ComponentDragMode::Rotate: {
            // Without a meeting point the grabbed point stands in, which makes both arms equal and
            // the angle 0.
            const Vec3 hit = plane_meet(ray, state.pivot, a).value_or(state.start_point);
            Vec3 u = without_component(state.start_point - state.pivot, a);
            Vec3 w = without_component(hit - state.pivot, a);
            double angle = 0;
            // An arm shorter than 1e-6 has no usable direction and normalizing it could divide by
            // zero, so the angle stays 0.
            if (dot(u, u) >= 1e-12 && dot(w, w) >= 1e-12) {
                u = normalized(u);
                w = normalized(w);
                // The sign follows the right-hand rule about `a`: with a along z, u along x and w
                // along y, the result is +90 degrees.
                angle = std::atan2(dot(a, cross(u, w)), dot(u, w));
            }
            const Transform turn{quaternion_about_axis(a, angle), {}};
            result.rotation =
                normalized_quaternion(compose_transforms(turn, Transform{state.start.rotation, {}}).rotation);
            break;
        }
    }
    return result;
}

std::optional<Vec3> drag_plane_hit(const PointerRay& ray, const Vec3& plane_point, const Vec3& plane_normal) {
    const double h = dot(plane_normal, ray.direction);
    // The finite test comes first because a NaN would slip past the comparison with 1e-12.
    if (!std::isfinite(h) || std::abs(h) <= 1e-12) return std::nullopt;
    const double t = dot(plane_normal, plane_point - ray.origin) / h;
    if (!std::isfinite(t) || t < 0) return std::nullopt;
    const Vec3 hit = ray.origin + ray.direction * t;
    // A finite t can still overflow once multiplied by the direction, so the point is checked as
    // well.
    if (!std::isfinite(hit[0]) || !std::isfinite(hit[1]) || !std::isfinite(hit[2])) return std::nullopt;
    return hit;
}

MoveHandleState move_handle_drag_start(MoveHandleKind kind, std::uint8_t axis, const Vec3& start_translation,
                                       const Transform& start, const PointerRay& ray) {
    MoveHandleState state;
    state.kind = kind;
    state.axis = axis % 3;
    state.start_ray = ray;
    DragState& drag = state.drag;
    drag.pivot = start_translation;
    drag.start = start;
    switch (kind) {
        case MoveHandleKind::Arrow:
            drag.mode = ComponentDragMode::AlongAxis;
            drag.axis = world_axis(axis);
            drag.start_point =
                start_translation + component_drag_target(drag.mode, axis, ray, start_translation, start).value;
            break;
        case MoveHandleKind::Square:
            // Square c spans axis c and the next; its plane's normal is the remaining axis.
            drag.mode = ComponentDragMode::InPlane;
            // DragState keeps the plane's normal here, while component_drag_target below takes the
            // square's first axis and derives the same normal. For axis 1 the index 3 wraps to x,
            // and y × z is x too.
            drag.axis = world_axis(static_cast<std::uint8_t>(axis + 2));
            // This value is already a point in the plane, so the translation is not added as it is
            // for the arrow and the ring.
            drag.start_point = component_drag_target(drag.mode, axis, ray, start_translation, start).value;
            break;
        case MoveHandleKind::Ring:
            drag.mode = ComponentDragMode::Rotate;
            drag.axis = world_axis(axis);
            drag.start_point =
                start_translation + component_drag_target(drag.mode, axis, ray, start_translation, start).value;
            break;
    }
    return state;
}

Transform move_handle_drag_transform(const MoveHandleState& state, const PointerRay& ray) {
    return component_drag_transform(state.drag, ray);
}

}  // namespace cad
