/*
 * Measures how a model circle appears on screen by projecting its centre and a ring of rim points
 * through the camera and gathering the screen distances between them. Each point goes through
 * viewport_world_to_screen, so the centre, the rim and the viewport's edges share window
 * coordinates. The inputs are checked first, then the centre, then the rim; the first failure ends
 * the call with its text and no partial result.
 */
#include "ui/view3d/core/circle_projection.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "cad_core/format.h"
#include "json/text.h"

namespace cad::ui {

std::optional<std::array<double, 2>> viewport_world_to_screen(const Camera& camera, const ScreenEdges& view,
                                                              const Vec3& point) {
    const auto s = camera_world_to_screen(camera, point, view.right - view.left, view.bottom - view.top);
    if (!s) return std::nullopt;
    return std::array<double, 2>{view.left + (*s)[0], view.top + (*s)[1]};
}

namespace {

std::string vector_text(const Vec3& v) {
    std::string out = "[";
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0) out += ", ";
        json::append_debug_f64(out, v[i]);
    }
    return out + "]";
}

}  // namespace

std::expected<CircleProjection, std::string> project_circle(const Camera& camera, const ScreenEdges& viewport,
                                                            const Vec3& centre, const Vec3& normal, double radius,
                                                            unsigned samples) {
    if (!(std::isfinite(radius) && radius > 0)) {
        return std::unexpected(fmt::format("project_circle: radius {} mm is not usable", format_number(radius)));
    }
    // One test on the inverse covers three bad lengths: zero gives infinity, an infinite length
    // gives 0, and NaN stays NaN.
    const double inverse_length = 1.0 / norm(normal);
    if (!(std::isfinite(inverse_length) && inverse_length > 0)) {
        return std::unexpected(
            fmt::format("project_circle: normal {} has no direction to build a circle on", vector_text(normal)));
    }
    const Vec3 n = normal * inverse_length;
    const auto c = viewport_world_to_screen(camera, viewport, centre);
    if (!c)
        return std::unexpected(std::string("project_circle: the circle's centre does not project into the viewport"));

    // The helper must not be nearly parallel to n, or the cross product would shrink towards zero
    // and u would lose its direction. For n = (0, 0, 1) the x axis serves, giving u = (0, 1, 0)
    // and v = (-1, 0, 0).
    const Vec3 helper = std::abs(n[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    const Vec3 u = normalized(cross(n, helper));
    const Vec3 v = cross(n, u);
    const unsigned m = std::max(samples, 8u);

    CircleProjection out{.centre_x = (*c)[0], .centre_y = (*c)[1]};
    out.inside = viewport.contains(out.centre_x, out.centre_y);
    double sum = 0;
    double least = INFINITY;
    double most = 0;
    for (unsigned i = 0; i < m; ++i) {
        const double theta = static_cast<double>(i) * 2 * std::numbers::pi / m;
        const Vec3 rim = centre + radius * (std::cos(theta) * u + std::sin(theta) * v);
        const auto p = viewport_world_to_screen(camera, viewport, rim);
        if (!p)
            return std::unexpected(std::string("project_circle: the circle's rim does not project into the viewport"));
        const double d = std::hypot((*p)[0] - out.centre_x, (*p)[1] - out.centre_y);
        sum += d;
        least = std::min(least, d);
        most = std::max(most, d);
        out.inside = out.inside && viewport.contains((*p)[0], (*p)[1]);
    }
    // Without a rim distance above 0 the roundness would divide by zero. Distances running from 40
    // to 50 points give roundness 0.8.
    if (!(most > 0)) return std::unexpected(std::string("project_circle: the circle projects to a point"));
    out.mean_radius = sum / m;
    out.min_radius = least;
    out.max_radius = most;
    out.roundness = least / most;
    return out;
}

}  // namespace cad::ui
