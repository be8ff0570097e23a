/*
 * Builds contours, profiles and extrude parameters from plain numbers, and unwraps kernel results
 * so that tests can use the value directly.
 */
#pragma once
// Small profiles and shapes shared by the geometry tests.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/kernel.h"
#include "geometry/profile.h"

namespace cad::test {

// Runs counter-clockwise when x0 < x1 and y0 < y1; each segment starts where the last ended, which
// closes the loop.
inline Contour rect_contour(double x0, double y0, double x1, double y1) {
    return Contour{{CurveSeg::Line{{x0, y0}, {x1, y0}}, CurveSeg::Line{{x1, y0}, {x1, y1}},
                    CurveSeg::Line{{x1, y1}, {x0, y1}}, CurveSeg::Line{{x0, y1}, {x0, y0}}}};
}

inline Contour circle_contour(double cx, double cy, double r) { return Contour{{CurveSeg::Circle{{cx, cy}, r}}}; }

inline Profile profile_of(std::vector<Contour> contours, Plane plane = Plane::xy()) {
    return Profile{std::move(contours), plane};
}

inline ExtrudeParams distance(double d, bool reverse = false, bool symmetric = false) {
    return ExtrudeParams{d, reverse, symmetric};
}

// Unwraps a kernel result, failing the test with the error's text.
template <class T>
T ok(KernelResult<T> result) {
    if (!result) {
        // ADD_FAILURE works in a function that returns a value, unlike the ASSERT macros; the
        // throw then stops the test before the missing value is read.
        ADD_FAILURE() << "kernel error: " << result.error().to_string();
        throw std::runtime_error(result.error().to_string());
    }
    return std::move(*result);
}

inline std::string error_text(const KernelError& e) { return e.to_string(); }

}  // namespace cad::test
