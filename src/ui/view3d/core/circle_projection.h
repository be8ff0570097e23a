#pragma once
// A measuring tool of the test mode for how the viewport draws circular model edges: the
// projection of a model circle through the viewport camera (where its centre lands, how large
// and how round its rim is on screen, whether it fits the viewport).
//
// Plain functions over the values they are given; any thread. Failures are texts the test mode
// hands its driver unchanged; nothing here draws, logs or changes state.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>

#include "cad_core/vec.h"
#include "viewport/camera.h"

namespace cad::ui {

// A rectangle of the window in points, by its edges.
struct ScreenEdges {
    double left = 0, top = 0, right = 0, bottom = 0;
    [[nodiscard]] bool contains(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    friend bool operator==(const ScreenEdges&, const ScreenEdges&) = default;
};

// Where a model point lands in a view drawn into `view` (window points); none for a point behind
// the eye and for a view without area. The viewport panel draws through the same mapping.
std::optional<std::array<double, 2>> viewport_world_to_screen(const Camera& camera, const ScreenEdges& view,
                                                              const Vec3& point);

// A model circle on screen, in points.
struct CircleProjection {
    double centre_x = 0, centre_y = 0;
    double mean_radius = 0, min_radius = 0, max_radius = 0;  // rim distances from the projected centre
    double roundness = 0;                                    // min_radius / max_radius
    bool inside = false;  // the centre and every rim sample lie in the viewport, edges included
};

// Samples the rim at `samples` points (at least 8). Fails with "project_circle: radius {} mm is
// not usable", "project_circle: normal {} has no direction to build a circle on", "project_circle:
// the circle's centre does not project into the viewport", "project_circle: the circle's rim does
// not project into the viewport" or "project_circle: the circle projects to a point".
std::expected<CircleProjection, std::string> project_circle(const Camera& camera, const ScreenEdges& viewport,
                                                            const Vec3& centre, const Vec3& normal, double radius,
                                                            unsigned samples);

}  // namespace cad::ui
