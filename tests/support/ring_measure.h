#pragma once
// The measurement of a ring drawn in an RGBA screenshot around an expected circle, for the tests
// that check how circular edges are drawn: how far the stroke strays from the expected radius,
// how much of the ring it covers, how even its darkness is. Plain functions; any thread.

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace cad::test {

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

}  // namespace cad::test
