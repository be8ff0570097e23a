/*
 * Measures a drawn ring by sorting the pixels near an expected circle into angular sectors and
 * judging each sector against its own background. measure_ring rejects unusable input, fills a
 * band list around the radius and background lists on both sides of it, and derives a luminance
 * threshold for each sector from the background medians. Band pixels at or below the threshold
 * count as stroke and feed the deviation, coverage and darkness figures, which ring_metrics_text
 * prints.
 */
#include "support/ring_measure.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "cad_core/format.h"

namespace cad::test {

namespace {

// The weights add up to 1, so the result stays within 0 to 255; the alpha byte is not read.
double luminance(const std::uint8_t* px) { return 0.2126 * px[0] + 0.7152 * px[1] + 0.0722 * px[2]; }

// One end of the pixel window, decided in doubles: a centre or band that is not finite (or lies
// far outside the image) must not reach an integer conversion, where it would be undefined.
std::uint32_t window_index(double v, std::uint32_t limit) {
    if (!(v > 0)) return 0;  // NaN included
    if (v >= static_cast<double>(limit)) return limit;
    // Here v lies between 0 and the limit, so the cast only drops the fraction: 12.7 gives 12.
    return static_cast<std::uint32_t>(v);
}

// The offset is signed: negative inside the expected radius, positive outside.
struct BandPixel {
    double lum = 0;
    double offset = 0;
};

// The background is kept apart by side because the two sides of an edge may differ in brightness.
struct Sector {
    std::vector<BandPixel> band;
    std::vector<double> inner;
    std::vector<double> outer;
};

// Needs at least one value and leaves the vector sorted, which measure_ring relies on later. An
// even count takes the upper middle: 10, 20, 30, 40 gives 30.
double median(std::vector<double>& values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

std::expected<RingMetrics, std::string> measure_ring(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                                     std::uint32_t height, const RingProbe& probe) {
    if (width == 0 || height == 0) return std::unexpected(std::string("measure_ring: the image is empty"));
    // Widened before multiplying: 65536x65536 pixels would wrap to 0 in 32 bits and let a short
    // buffer through.
    const std::uint64_t needed = std::uint64_t{width} * std::uint64_t{height} * 4;
    if (rgba.size() < needed) {
        return std::unexpected(
            fmt::format("measure_ring: {} bytes is short of {}x{} RGBA", rgba.size(), width, height));
    }
    if (probe.bins == 0) return std::unexpected(std::string("measure_ring: bins must be non-zero"));
    // A radius above twice the band keeps the inner limit below positive. A NaN band passes this
    // comparison, but window_index then turns both window ends into 0 and the bin check after the
    // loops fails.
    if (!std::isfinite(probe.radius) || 2 * probe.band >= probe.radius) {
        return std::unexpected(fmt::format("measure_ring: radius {} px is too small for a {} px band",
                                           format_number(probe.radius), format_number(probe.band)));
    }

    const double outer = probe.radius + 2 * probe.band;
    const double inner = probe.radius - 2 * probe.band;
    // The window is half open and clipped to the image. Centre 50, radius 20 and band 2 give an
    // outer limit of 24, so x runs from 26 up to but not including 75.
    const std::uint32_t x0 = window_index(std::floor(probe.centre_x - outer), width);
    const std::uint32_t x1 = window_index(std::ceil(probe.centre_x + outer) + 1, width);
    const std::uint32_t y0 = window_index(std::floor(probe.centre_y - outer), height);
    const std::uint32_t y1 = window_index(std::ceil(probe.centre_y + outer) + 1, height);

    std::vector<Sector> sectors(probe.bins);
    for (std::uint32_t y = y0; y < y1; ++y) {
        for (std::uint32_t x = x0; x < x1; ++x) {
            // Distances are taken from the pixel's centre, half a pixel in from its corner.
            const double dx = x + 0.5 - probe.centre_x;
            const double dy = y + 0.5 - probe.centre_y;
            const double r = std::hypot(dx, dy);
            if (r < inner || r > outer) continue;
            // Maps the angle from -pi..pi to 0..1, so with 36 bins angle 0 falls in sector 18. An
            // angle of exactly pi gives 1 and would index one past the end without the min.
            const double turn = (std::atan2(dy, dx) + std::numbers::pi) / (2 * std::numbers::pi);
            const auto index = std::min(static_cast<unsigned>(std::floor(turn * probe.bins)), probe.bins - 1);
            const double lum = luminance(&rgba[(std::uint64_t{y} * width + x) * 4]);
            const double offset = r - probe.radius;
            Sector& s = sectors[index];
            if (std::abs(offset) <= probe.band) {
                s.band.push_back({lum, offset});
            } else if (offset < 0) {
                s.inner.push_back(lum);
            } else {
                s.outer.push_back(lum);
            }
        }
    }

    RingMetrics m;
    std::vector<double> darkest_values;
    double radius_sum = 0;
    for (Sector& s : sectors) {
        // A sector needs band pixels and background on at least one side; a ring cut by the image
        // edge may have only one, and light and dark are then equal.
        if (s.band.empty() || (s.inner.empty() && s.outer.empty())) continue;
        ++m.bins_on_image;
        std::vector<double> medians;
        if (!s.inner.empty()) medians.push_back(median(s.inner));
        if (!s.outer.empty()) medians.push_back(median(s.outer));
        const double light = *std::max_element(medians.begin(), medians.end());
        const double dark = *std::min_element(medians.begin(), medians.end());
        double darkest = s.band.front().lum;
        for (const BandPixel& p : s.band) darkest = std::min(darkest, p.lum);
        // The strictest of three limits wins. With light 200, dark 180, contrasts 40 and 30 and
        // darkest 60 they are 160, 150 and 130, so 130 holds and the faint fringe of a dark stroke
        // is left out. With darkest 170 they are 160, 150 and 185, and no pixel counts as stroke.
        const double threshold =
            std::min({light - probe.contrast_vs_lighter, dark - probe.contrast_vs_darker, (darkest + light) / 2});

        bool stroke = false;
        double least_stroke = INFINITY;
        double weight_sum = 0;
        double weighted_offset = 0;
        for (const BandPixel& p : s.band) {
            if (p.lum > threshold) continue;
            stroke = true;
            ++m.stroke_px;
            radius_sum += probe.radius + p.offset;
            // Darker pixels pull the centreline harder: weight 100 at offset -0.5 and weight 50 at
            // 0.5 average to about -0.17.
            const double weight = std::max(light - p.lum, 0.0);
            weight_sum += weight;
            weighted_offset += weight * p.offset;
            m.max_radial_deviation_px = std::max(m.max_radial_deviation_px, std::abs(p.offset));
            least_stroke = std::min(least_stroke, p.lum);
        }
        if (!stroke) continue;
        ++m.bins_with_stroke;
        darkest_values.push_back(least_stroke);
        // Stroke pixels no darker than the lighter background weigh nothing, and their sum must
        // not become a divisor.
        if (weight_sum > 0) {
            m.max_centerline_deviation_px =
                std::max(m.max_centerline_deviation_px, std::abs(weighted_offset / weight_sum));
        }
    }

    // Doubled in 64 bits so that a large count cannot wrap. Of 36 bins, 17 fail and 18 pass.
    if (2 * std::uint64_t{m.bins_on_image} < probe.bins) {
        return std::unexpected(fmt::format(
            "measure_ring: only {} of {} bins are on the image; the ring at ({},{}) r={} does not fit in {}x{}",
            m.bins_on_image, probe.bins, format_fixed(probe.centre_x, 1), format_fixed(probe.centre_y, 1),
            format_fixed(probe.radius, 1), width, height));
    }
    if (!darkest_values.empty()) {
        m.stroke_lum = median(darkest_values);
        m.darkest_lum = darkest_values.front();  // sorted by median
        // A fraction of the full luminance range: a median of 60 and a least value of 34.5 give
        // 0.1.
        m.darkest_excess = std::max((m.stroke_lum - m.darkest_lum) / 255, 0.0);
    }
    m.ring_coverage = m.bins_on_image == 0 ? 0.0 : static_cast<double>(m.bins_with_stroke) / m.bins_on_image;
    m.mean_r = m.stroke_px == 0 ? 0.0 : radius_sum / m.stroke_px;
    return m;
}

std::string ring_metrics_text(const RingMetrics& m) {
    return fmt::format(
        "max_radial_deviation_px={} max_centerline_deviation_px={} ring_coverage={} darkest_excess={} "
        "(stroke_lum={} darkest_lum={}, {}/{} bins, {} px, mean_r={})",
        format_fixed(m.max_radial_deviation_px, 2), format_fixed(m.max_centerline_deviation_px, 2),
        format_fixed(m.ring_coverage, 4), format_fixed(m.darkest_excess, 4), format_fixed(m.stroke_lum, 1),
        format_fixed(m.darkest_lum, 1), m.bins_with_stroke, m.bins_on_image, m.stroke_px, format_fixed(m.mean_r, 2));
}

}  // namespace cad::test
