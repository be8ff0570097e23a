#pragma once
// Two measuring tools of the test mode for how the viewport draws circular model edges: the
// projection of a model circle through the viewport camera (where its centre lands, how large
// and how round its rim is on screen, whether it fits the viewport), and the measurement of a
// ring drawn in an RGBA screenshot around an expected circle (how far the stroke strays from
// the expected radius, how much of the ring it covers, how even its darkness is).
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

// Where to look for a drawn ring, in pixels of the image; the contrasts are the least darkening
// (luminance 0 to 255) below each background that counts as stroke.
struct RingProbe {
    double centre_x = 0, centre_y = 0, radius = 0, band = 0;
    unsigned bins = 0;  // angular sectors
    double contrast_vs_lighter = 0, contrast_vs_darker = 0;
};

struct RingMetrics {
    double max_radial_deviation_px = 0;
    double max_centerline_deviation_px = 0;
    double ring_coverage = 0;  // sectors with stroke / sectors on the image
    double darkest_excess = 0;
    double stroke_lum = 0;   // median of the sectors' darkest stroke luminance
    double darkest_lum = 0;  // least of them
    unsigned bins_on_image = 0;
    unsigned bins_with_stroke = 0;
    unsigned stroke_px = 0;
    double mean_r = 0;  // mean distance of the stroke pixels from the probe's centre
};

// `rgba` holds the image row by row, four bytes a pixel. Fails with "measure_ring: the image is
// empty", "measure_ring: {} bytes is short of {}x{} RGBA", "measure_ring: bins must be non-zero",
// "measure_ring: radius {} px is too small for a {} px band" or, when fewer than half the sectors
// lie on the image, "measure_ring: only {} of {} bins are on the image; ...". A centre or band
// that is not finite leaves no pixel to examine rather than an index out of range.
std::expected<RingMetrics, std::string> measure_ring(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                                     std::uint32_t height, const RingProbe& probe);

// "max_radial_deviation_px=0.50 max_centerline_deviation_px=0.12 ring_coverage=1.0000 ...".
std::string ring_metrics_text(const RingMetrics& metrics);

}  // namespace cad::ui
