// Placement of a stored shape under a similarity matrix: signed uniform scale about the origin,
// then rotation about an axis through the origin, then translation. Library transforms are exact
// only for similarities, so every other matrix is refused.

#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

#include "cad_core/rotation.h"
#include "geometry/occt/build_steps.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"

namespace cad {

namespace {

std::unexpected<KernelError> refuse(const char* label) { return std::unexpected(KernelError::unsupported(label)); }

}  // namespace

// Splits the column-major matrix into a signed scale s, a rotation and a translation, refuses what
// does not split that way, and stores the result as a new shape.
KernelResult<ShapeHandle> OcctKernel::transform_shape(ShapeHandle shape, const Matrix4& placement) {
    PoisonGuard occt(impl_->occt_lock);
    StoreView store(*impl_);
    auto stored = store.get(shape);
    if (!stored) return std::unexpected(stored.error());

    const auto& m = placement.m;
    const Vec3 c0{m[0], m[1], m[2]};
    const Vec3 c1{m[4], m[5], m[6]};
    const Vec3 c2{m[8], m[9], m[10]};
    const double l0 = norm(c0), l1 = norm(c1), l2 = norm(c2);
    // NaN lengths are skipped; if all three are NaN, smax stays NaN and the negated test !(smax >
    // 1e-12) still refuses.
    double smax = std::numeric_limits<double>::quiet_NaN();
    for (double l : {l0, l1, l2}) {
        if (std::isnan(l)) continue;
        if (std::isnan(smax) || l > smax) smax = l;
    }
    // Relative to the scale: lengths 2, 2 and 2.000001 differ by 1e-6, inside a tolerance of about
    // 2e-6.
    const double tol = 1e-6 * smax;
    const bool uniform = std::abs(l0 - l1) <= tol && std::abs(l1 - l2) <= tol;
    const bool all_finite = std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); });
    if (!all_finite || !(smax > 1e-12) || !uniform) return refuse("non-uniform scale in transform");
    if (m[3] != 0.0 || m[7] != 0.0 || m[11] != 0.0 || m[15] != 1.0) {
        return refuse("non-uniform scale in transform");
    }
    if (!std::isfinite(smax)) return refuse("singular or unbounded transform");
    const double det = dot(c2, cross(c0, c1));
    if (!std::isfinite(det) || det == 0.0) return refuse("singular or unbounded transform");
    // A mirroring matrix has a negative determinant. Dividing all three columns by a negative s
    // flips them into a proper rotation: diag(-1, 1, 1) gives s = -1 and diag(1, -1, -1), a half
    // turn about x.
    const double s = det < 0 ? -smax : smax;
    const Vec3 r0 = c0 * (1.0 / s), r1 = c1 * (1.0 / s), r2 = c2 * (1.0 / s);
    // Equal column lengths do not rule out shear, so the unit columns must also be perpendicular.
    if (std::abs(dot(r0, r1)) > 1e-6 || std::abs(dot(r1, r2)) > 1e-6 || std::abs(dot(r2, r0)) > 1e-6) {
        return refuse("shear in transform");
    }

    const auto [qx, qy, qz, qw] = quaternion_from_rotation_columns(r0, r1, r2);
    const double v = std::sqrt(qx * qx + qy * qy + qz * qz);
    double angle = 0.0;
    Vec3 axis{1, 0, 0};
    // v is the sine of half the angle; near zero the axis cannot be divided out, and the angle
    // stays 0.
    if (v >= 1e-8) {
        angle = 2.0 * std::atan2(v, qw);
        axis = Vec3{qx / v, qy / v, qz / v};
    }
    auto copy = occt_guarded("transform", [&]() -> KernelResult<TopoDS_Shape> {
        gp_Trsf rigid;
        if (std::abs(angle) > 1e-12 && norm(axis) > 1e-9) rigid.SetRotation(make_axis({0, 0, 0}, axis), angle);
        // Must follow SetRotation, which overwrites the translation part.
        rigid.SetTranslationPart(gp_Vec(m[12], m[13], m[14]));
        // Scaling comes first so that the translation is not scaled: with s = 2, no rotation and
        // translation (10, 0, 0), point (1, 0, 0) lands at (12, 0, 0), not (22, 0, 0).
        if (std::abs(s - 1.0) > 1e-9) {
            gp_Trsf scale;
            scale.SetScale(gp_Pnt(0, 0, 0), s);
            auto scaled = apply_transform(**stored, scale);
            if (!scaled) return scaled;
            return apply_transform(*scaled, rigid);
        }
        return apply_transform(**stored, rigid);
    });
    if (!copy) return std::unexpected(copy.error());
    store.release();
    return OcctKernelAccess::insert_shape(*this, std::move(*copy));
}

}  // namespace cad
