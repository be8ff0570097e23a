#include "cad_core/rotation.h"

namespace cad {

Quat quaternion_from_rotation_columns(const Vec3& c0, const Vec3& c1, const Vec3& c2) {
    const double m00 = c0[0], m10 = c0[1], m20 = c0[2];
    const double m01 = c1[0], m11 = c1[1], m21 = c1[2];
    const double m02 = c2[0], m12 = c2[1], m22 = c2[2];
    // Each branch builds 4·c·(x, y, z, w) for its largest component c, so one normalisation
    // finishes it.
    Quat q{};
    if (m22 < 0) {
        if (m00 > m11) {
            q = {1 + m00 - m11 - m22, m01 + m10, m20 + m02, m21 - m12};
        } else {
            q = {m01 + m10, 1 - m00 + m11 - m22, m12 + m21, m02 - m20};
        }
    } else {
        if (m00 < -m11) {
            q = {m20 + m02, m12 + m21, 1 - m00 - m11 + m22, m10 - m01};
        } else {
            q = {m21 - m12, m02 - m20, m10 - m01, 1 + m00 + m11 + m22};
        }
    }
    return normalized_quaternion(q);
}

}  // namespace cad
