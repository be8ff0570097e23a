// Placement of a stored shape under a similarity matrix: signed uniform scale about the origin,
// then rotation about an axis through the origin, then translation. Library transforms are exact
// only for similarities, so every other matrix is refused.

#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/occt/build_steps.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"

namespace cad {

namespace {

struct Quaternion {
    double x, y, z, w;
};

// Rotation matrix (columns c0, c1, c2) to a unit quaternion, taking the square root of the
// largest of 4x², 4y², 4z², 4w².
Quaternion rotation_quaternion(const Vec3& c0, const Vec3& c1, const Vec3& c2) {
    const double m00 = c0[0], m10 = c0[1], m20 = c0[2];
    const double m01 = c1[0], m11 = c1[1], m21 = c1[2];
    const double m02 = c2[0], m12 = c2[1], m22 = c2[2];
    Quaternion q{};
    double t;
    if (m22 < 0) {
        if (m00 > m11) {
            t = 1 + m00 - m11 - m22;
            q = {t, m01 + m10, m20 + m02, m21 - m12};
        } else {
            t = 1 - m00 + m11 - m22;
            q = {m01 + m10, t, m12 + m21, m02 - m20};
        }
    } else {
        if (m00 < -m11) {
            t = 1 - m00 - m11 + m22;
            q = {m20 + m02, m12 + m21, t, m10 - m01};
        } else {
            t = 1 + m00 + m11 + m22;
            q = {m21 - m12, m02 - m20, m10 - m01, t};
        }
    }
    const double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

std::unexpected<KernelError> refuse(const char* label) { return std::unexpected(KernelError::unsupported(label)); }

}  // namespace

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
    double smax = std::numeric_limits<double>::quiet_NaN();
    for (double l : {l0, l1, l2}) {
        if (std::isnan(l)) continue;
        if (std::isnan(smax) || l > smax) smax = l;
    }
    const double tol = 1e-6 * smax;
    const bool uniform = std::abs(l0 - l1) <= tol && std::abs(l1 - l2) <= tol;
    const bool all_finite = std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); });
    if (!all_finite || !(smax > 1e-12) || !uniform) return refuse("occt backend: non-uniform scale in transform");
    if (m[3] != 0.0 || m[7] != 0.0 || m[11] != 0.0 || m[15] != 1.0) {
        return refuse("occt backend: non-uniform scale in transform");
    }
    if (!std::isfinite(smax)) return refuse("occt backend: singular or unbounded transform");
    const double det = dot(c2, cross(c0, c1));
    if (!std::isfinite(det) || det == 0.0) return refuse("occt backend: singular or unbounded transform");
    const double s = det < 0 ? -smax : smax;
    const Vec3 r0 = c0 * (1.0 / s), r1 = c1 * (1.0 / s), r2 = c2 * (1.0 / s);
    if (std::abs(dot(r0, r1)) > 1e-6 || std::abs(dot(r1, r2)) > 1e-6 || std::abs(dot(r2, r0)) > 1e-6) {
        return refuse("occt backend: shear in transform");
    }

    const Quaternion q = rotation_quaternion(r0, r1, r2);
    const double v = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    double angle = 0.0;
    Vec3 axis{1, 0, 0};
    if (v >= 1e-8) {
        angle = 2.0 * std::atan2(v, q.w);
        axis = Vec3{q.x / v, q.y / v, q.z / v};
    }
    auto copy = occt_guarded("transform", [&]() -> KernelResult<TopoDS_Shape> {
        gp_Trsf rigid;
        if (std::abs(angle) > 1e-12 && norm(axis) > 1e-9) rigid.SetRotation(make_axis({0, 0, 0}, axis), angle);
        rigid.SetTranslationPart(gp_Vec(m[12], m[13], m[14]));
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
