#include "geometry/measure.h"

#include <algorithm>
#include <cmath>

namespace cad {

std::array<double, 3> symmetric3x3_eigenvalues(const MassProperties& mp) {
    const double a = mp.inertia_at(0, 0);
    const double b = mp.inertia_at(0, 1);
    const double c = mp.inertia_at(0, 2);
    const double d = mp.inertia_at(1, 1);
    const double e = mp.inertia_at(1, 2);
    const double f = mp.inertia_at(2, 2);
    std::array<double, 3> values{a, d, f};
    const double p1 = b * b + c * c + e * e;
    if (!(p1 <= 1e-30)) {
        const double q = (a + d + f) / 3.0;
        const double p = std::sqrt(((a - q) * (a - q) + (d - q) * (d - q) + (f - q) * (f - q) + 2.0 * p1) / 6.0);
        // det(m - qI) of the symmetric matrix [[a-q, b, c], [b, d-q, e], [c, e, f-q]].
        const double aq = a - q, dq = d - q, fq = f - q;
        const double det = aq * (dq * fq - e * e) - b * (b * fq - e * c) + c * (b * e - dq * c);
        double r = det / (2.0 * p * p * p);
        r = std::clamp(r, -1.0, 1.0);
        const double phi = std::acos(r) / 3.0;
        values = {q + 2.0 * p * std::cos(phi), q + 2.0 * p * std::cos(phi + 2.0943951023931953),
                  q + 2.0 * p * std::cos(phi + 4.1887902047863905)};
    }
    std::sort(values.begin(), values.end(), [](double x, double y) {
        // Total order for the values that occur: NaN after every number.
        if (std::isnan(x)) return false;
        if (std::isnan(y)) return true;
        return x < y;
    });
    return values;
}

}  // namespace cad
