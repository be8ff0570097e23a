#pragma once
// Standard holes offered by the hole wizard: tapped holes for ISO metric coarse and fine, unified
// inch (UNC, UNF) and NPT pipe threads, and clearance, counterbore and countersink holes for
// metric and inch screws. Each call answers one row of constant data. Inch values are held in
// millimetres (the inch value times 25.4).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "document/feature_hole.h"

namespace cad {

struct ThreadRow {
    std::string designation;
    double major_diameter = 0;  // mm
    double pitch = 0;           // mm
    ThreadForm form = ThreadForm::Straight;
    HoleStandard standard = HoleStandard::IsoMetric;
    std::string_view tap_drill_label;    // "metric", a letter, a number or a fraction
    double tap_drill = 0;                // mm
    double hand_tight_engagement = 0;    // pipe threads: L1, mm
    double effective_thread_length = 0;  // pipe threads: L2, mm
    double taper = 0;                    // pipe threads: 1 in 16 on the diameter
    friend bool operator==(const ThreadRow&, const ThreadRow&) = default;
};

// Metric sizes by index: M1.6, M2, M2.5, M3, M4, M5, M6, M8, M10, M12, M14, M16, M20.
inline constexpr std::size_t kMetricSizeCount = 13;
inline constexpr std::size_t kInchSizeCount = 15;
inline constexpr std::size_t kNptSizeCount = 6;

// Series 0 is coarse, anything else fine. None for an index past M20.
std::optional<ThreadRow> metric_thread_rows(std::size_t size, int series);
// Series 0 is UNC, anything else UNF; an index past the table gives the #0 row.
ThreadRow inch_thread_rows(std::size_t size, int series);
// None for an index past the 1-inch row.
std::optional<ThreadRow> npt_thread_rows(std::size_t size);

// The plain holes of one screw size, in millimetres: its clearance by fit, its counterbore and
// its countersink.
struct ScrewHoleRow {
    double close = 0;
    double normal = 0;
    double loose = 0;
    double cbore_diameter = 0;
    double cbore_depth = 0;
    double csink_diameter = 0;
    double csink_angle = 0;  // included, radians: 90 degrees for metric screws, 82 for inch screws
    friend bool operator==(const ScrewHoleRow&, const ScrewHoleRow&) = default;
};

// ISO metric sizes by the metric index, ANSI inch sizes by the inch index (#0 .. 1); an index past
// the table gives its last row (M20, 1). None for the pipe threads, which have no screw holes.
std::optional<ScrewHoleRow> screw_hole_row(HoleStandard standard, std::size_t size);
// The row's clearance for the fit.
double clearance_diameter(const ScrewHoleRow& row, ClearanceFit fit);

// The metric rows a value at a time.
// Fit 0 Close, 1 Normal, anything else Loose; indices past M16 give the M20 values.
double clearance_hole_diameter(std::size_t size, int fit);
// (diameter, depth) in mm.
std::pair<double, double> counterbore_dimensions(std::size_t size);

}  // namespace cad
