/*
 * Looks up thread, clearance, counterbore and countersink values by size index in constant tables
 * and hands the lengths out in millimetres. A thread lookup picks the row and its coarse or fine
 * columns, converts inch values and builds the designation text on the spot; a screw-hole lookup
 * copies a row and adds its standard's countersink angle. Only the index links a thread table to
 * its screw-hole table, so a size must keep the same position in both. Indices past the end are
 * treated differently: metric and pipe threads give nothing, the other lookups fall back to a row.
 */
#include "features/hole_tables.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "cad_core/format.h"

namespace cad {

namespace {

constexpr double kInch = 25.4;

// Lengths are in millimetres. Each pitch is paired with its own tap drill, so the two must be
// chosen together from the same series.
struct MetricSize {
    std::string_view name;
    double major;
    double coarse_pitch, coarse_drill, fine_pitch, fine_drill;
};

// The row position is the metric size index. M1.6 repeats its single pitch in the fine columns, so
// either series gives 0.35 with a 1.25 drill.
constexpr std::array<MetricSize, kMetricSizeCount> kMetric{{
    {"M1.6", 1.6, 0.35, 1.25, 0.35, 1.25},
    {"M2", 2, 0.4, 1.6, 0.25, 1.75},
    {"M2.5", 2.5, 0.45, 2.05, 0.35, 2.15},
    {"M3", 3, 0.5, 2.5, 0.35, 2.65},
    {"M4", 4, 0.7, 3.3, 0.5, 3.5},
    {"M5", 5, 0.8, 4.2, 0.5, 4.5},
    {"M6", 6, 1, 5, 0.75, 5.25},
    {"M8", 8, 1.25, 6.8, 1, 7},
    {"M10", 10, 1.5, 8.5, 1.25, 8.8},
    {"M12", 12, 1.75, 10.2, 1.5, 10.5},
    {"M14", 14, 2, 12, 1.5, 12.5},
    {"M16", 16, 2, 14, 1.5, 14.5},
    {"M20", 20, 2.5, 17.5, 1.5, 18.5},
}};

// Values ending in _in are inches and are converted only when a row is answered. The label is the
// drill's name as text, while the diameter beside it is the number used, rounded in places: 17/32
// stands as 0.5312.
struct InchSize {
    std::string_view name;
    double major_in;
    int unc_tpi;
    std::string_view unc_label;
    double unc_drill_in;
    int unf_tpi;
    std::string_view unf_label;
    double unf_drill_in;
};

// The #0 row carries the same thread in both series, so its drill and pitch do not depend on the
// choice. It must stay first, because inch_thread_rows falls back to it.
constexpr std::array<InchSize, kInchSizeCount> kInchSizes{{
    {"#0", 0.06, 80, "3/64", 0.0469, 80, "3/64", 0.0469},
    {"#2", 0.086, 56, "#50", 0.07, 64, "#50", 0.07},
    {"#4", 0.112, 40, "#43", 0.089, 48, "#42", 0.0935},
    {"#6", 0.138, 32, "#36", 0.1065, 40, "#33", 0.113},
    {"#8", 0.164, 32, "#29", 0.136, 36, "#29", 0.136},
    {"#10", 0.19, 24, "#25", 0.1495, 32, "#21", 0.159},
    {"1/4", 0.25, 20, "#7", 0.201, 28, "#3", 0.213},
    {"5/16", 0.3125, 18, "F", 0.257, 24, "I", 0.272},
    {"3/8", 0.375, 16, "5/16", 0.3125, 24, "Q", 0.332},
    {"7/16", 0.4375, 14, "U", 0.368, 20, "25/64", 0.390625},
    {"1/2", 0.5, 13, "27/64", 0.421875, 20, "29/64", 0.453125},
    {"5/8", 0.625, 11, "17/32", 0.5312, 18, "37/64", 0.5781},
    {"3/4", 0.75, 10, "21/32", 0.6562, 16, "11/16", 0.6875},
    {"7/8", 0.875, 9, "49/64", 0.7656, 14, "13/16", 0.8125},
    {"1", 1.0, 8, "7/8", 0.875, 12, "59/64", 0.9219},
}};

// The threads per inch are a double here, unlike in InchSize, because the 1-inch pipe has 11.5.
struct NptSize {
    std::string_view name;
    double tpi;
    double major_in;
    std::string_view label;
    double drill_in, l1_in, l2_in;
};

constexpr std::array<NptSize, kNptSizeCount> kNpt{{
    {"1/8", 27, 0.405, "R", 0.339, 0.1615, 0.2639},
    {"1/4", 18, 0.54, "7/16", 0.4375, 0.2278, 0.4018},
    {"3/8", 18, 0.675, "37/64", 0.5781, 0.24, 0.4078},
    {"1/2", 14, 0.84, "23/32", 0.7188, 0.32, 0.5337},
    {"3/4", 14, 1.05, "59/64", 0.9219, 0.339, 0.5457},
    {"1", 11.5, 1.315, "1-5/32", 1.1563, 0.4, 0.6828},
}};

// One size's clearances by fit, counterbore and countersink, in millimetres.
struct ScrewHoles {
    double close, normal, loose, cbore_diameter, cbore_depth, csink_diameter;
};

// Being constexpr, this lets the table below keep its clearances as inch figures and still hold
// millimetres: in(0.257) is 6.5278. The counterbore and countersink columns are already metric and
// must not go through it.
constexpr double in(double inches) { return inches * kInch; }

// M1.6 .. M16, then the M20 row that every larger index answers: thirteen rows, one per size the
// hole pages offer, so a clearance table that stopped at M16 would hand M20 the M16 hole.
constexpr std::array<ScrewHoles, kMetricSizeCount> kMetricHoles{{
    {1.7, 1.8, 2.0, 3.5, 1.6, 3.5},
    {2.2, 2.4, 2.6, 4, 2, 4.4},
    {2.7, 2.9, 3.1, 5, 2.5, 5.5},
    {3.2, 3.4, 3.6, 6, 3, 6.5},
    {4.3, 4.5, 4.8, 8, 4, 8.6},
    {5.3, 5.5, 5.8, 10, 5, 10.8},
    {6.4, 6.6, 7.0, 11, 6, 13.0},
    {8.4, 9.0, 10.0, 15, 8, 17.5},
    {10.5, 11.0, 12.0, 18, 10, 21.5},
    {13.0, 13.5, 15.0, 22, 12, 26.0},
    {15.0, 15.5, 17.0, 24, 14, 30.5},
    {17.0, 17.5, 19.0, 26, 16, 34.0},
    {21, 22, 24, 33, 20, 43},
}};

// #0 .. 7/8, then the 1-inch row that every larger index answers. Clearances are given in inches.
constexpr std::array<ScrewHoles, kInchSizeCount> kInchHoles{{
    {in(0.0635), in(0.067), in(0.073), 3.9624, 2.032, 3.6322},
    {in(0.089), in(0.096), in(0.1065), 4.7752, 2.54, 4.5212},
    {in(0.116), in(0.12), in(0.128), 5.5372, 3.302, 5.715},
    {in(0.144), in(0.1495), in(0.161), 6.35, 3.81, 7.0866},
    {in(0.1695), in(0.177), in(0.189), 7.1374, 4.318, 8.4328},
    {in(0.196), in(0.201), in(0.213), 7.9248, 4.826, 9.779},
    {in(0.257), in(0.266), in(0.281), 9.525, 6.35, 12.1158},
    {in(0.323), in(0.332), in(0.348), 11.9126, 7.9248, 15.1638},
    {in(0.386), in(0.397), in(0.413), 14.2748, 9.525, 18.2118},
    {in(0.449), in(0.464), in(0.478), 16.6624, 11.1252, 21.2598},
    {in(0.515), in(0.531), in(0.547), 19.05, 12.7, 24.3078},
    {in(0.642), in(0.656), in(0.672), 23.8252, 15.875, 30.4038},
    {in(0.766), in(0.781), in(0.797), 28.575, 19.05, 36.4998},
    {in(0.891), in(0.906), in(0.922), 33.3248, 22.225, 42.5958},
    {in(1.016), in(1.031), in(1.047), 38.1, 25.4, 48.6918},
}};

// Both countersink angles are included angles in radians, not half angles.
constexpr double kMetricCountersinkAngle = std::numbers::pi / 2;
// 82 degrees.
constexpr double kInchCountersinkAngle = 1.4311699866353502;

template <std::size_t N>
ScrewHoleRow row_of(const std::array<ScrewHoles, N>& table, std::size_t size, double csink_angle) {
    // Clamps to the last row rather than refusing: with thirteen metric rows, index 20 reads row
    // 12, M20. N - 1 needs a table of at least one row.
    const ScrewHoles& h = table[std::min(size, N - 1)];
    return {h.close, h.normal, h.loose, h.cbore_diameter, h.cbore_depth, h.csink_diameter, csink_angle};
}

ScrewHoleRow metric_row(std::size_t size) { return row_of(kMetricHoles, size, kMetricCountersinkAngle); }

// A whole-number pitch keeps one decimal (M6x1.0); others print in their shortest form.
std::string metric_pitch_text(double pitch) {
    // The exact comparison is enough because the pitches are table constants: 1 gives "1.0", while
    // 1.25 goes on to format_number.
    if (pitch == std::floor(pitch)) return fmt::format("{:.1f}", pitch);
    return format_number(pitch);
}

}  // namespace

std::optional<ThreadRow> metric_thread_rows(std::size_t size, int series) {
    if (size >= kMetric.size()) return std::nullopt;
    // Size 6 is M6: series 0 gives "M6x1.0" with a 5 mm drill, series 1 takes pitch 0.75 with a
    // 5.25 mm drill.
    const MetricSize& m = kMetric[size];
    const bool coarse = series == 0;
    const double pitch = coarse ? m.coarse_pitch : m.fine_pitch;
    return ThreadRow{.designation = fmt::format("{}x{}", m.name, metric_pitch_text(pitch)),
                     .major_diameter = m.major,
                     .pitch = pitch,
                     .form = ThreadForm::Straight,
                     .standard = HoleStandard::IsoMetric,
                     .tap_drill_label = "metric",
                     .tap_drill = coarse ? m.coarse_drill : m.fine_drill,
                     .hand_tight_engagement = 0,
                     .effective_thread_length = 0,
                     .taper = 0};
}

ThreadRow inch_thread_rows(std::size_t size, int series) {
    // Falls back to the first row, whereas the screw-hole lookup for the same index clamps to the
    // last one, so an index past the end gives a #0 thread but 1-inch clearances.
    const InchSize& s = kInchSizes[size < kInchSizes.size() ? size : 0];
    const bool unc = series == 0;
    const int tpi = unc ? s.unc_tpi : s.unf_tpi;
    // Size 6 with series 0 gives "1/4-20 UNC", major diameter 6.35, pitch 25.4 / 20 = 1.27 and tap
    // drill 0.201 * 25.4 = 5.1054. The integer tpi divides a double, so the pitch keeps its
    // fraction.
    return ThreadRow{.designation = fmt::format("{}-{} {}", s.name, tpi, unc ? "UNC" : "UNF"),
                     .major_diameter = s.major_in * kInch,
                     .pitch = kInch / tpi,
                     .form = ThreadForm::Straight,
                     .standard = HoleStandard::AnsiInch,
                     .tap_drill_label = unc ? s.unc_label : s.unf_label,
                     .tap_drill = (unc ? s.unc_drill_in : s.unf_drill_in) * kInch,
                     .hand_tight_engagement = 0,
                     .effective_thread_length = 0,
                     .taper = 0};
}

std::optional<ThreadRow> npt_thread_rows(std::size_t size) {
    if (size >= kNpt.size()) return std::nullopt;
    const NptSize& s = kNpt[size];
    // Size 5 has 11.5 threads per inch, which gives a pitch of about 2.209 mm. The taper is a
    // ratio and is therefore not converted, unlike the lengths.
    return ThreadRow{.designation = fmt::format("{}-{} NPT", s.name, format_number(s.tpi)),
                     .major_diameter = s.major_in * kInch,
                     .pitch = kInch / s.tpi,
                     .form = ThreadForm::TaperedNpt,
                     .standard = HoleStandard::AnsiNpt,
                     .tap_drill_label = s.label,
                     .tap_drill = s.drill_in * kInch,
                     .hand_tight_engagement = s.l1_in * kInch,
                     .effective_thread_length = s.l2_in * kInch,
                     .taper = 0.0625};
}

std::optional<ScrewHoleRow> screw_hole_row(HoleStandard standard, std::size_t size) {
    switch (standard) {
        case HoleStandard::IsoMetric: return metric_row(size);
        case HoleStandard::AnsiInch: return row_of(kInchHoles, size, kInchCountersinkAngle);
        // Leaves the switch for the empty answer below, so callers must check the result before
        // using it.
        case HoleStandard::AnsiNpt: break;
    }
    return std::nullopt;
}

double clearance_diameter(const ScrewHoleRow& row, ClearanceFit fit) {
    switch (fit) {
        case ClearanceFit::Close: return row.close;
        case ClearanceFit::Loose: return row.loose;
        // Normal shares the final return, so a fit value outside the enumerators also reads as
        // Normal.
        case ClearanceFit::Normal: break;
    }
    return row.normal;
}

double clearance_hole_diameter(std::size_t size, int fit) {
    const ScrewHoleRow h = metric_row(size);
    // Unlike clearance_diameter, an unknown fit number ends up as Loose here. Size 6 with fit 1
    // gives 6.6.
    return fit == 0 ? h.close : fit == 1 ? h.normal : h.loose;
}

std::pair<double, double> counterbore_dimensions(std::size_t size) {
    const ScrewHoleRow h = metric_row(size);
    return {h.cbore_diameter, h.cbore_depth};
}

}  // namespace cad
