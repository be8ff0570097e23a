// Explode-step and component-pattern row texts (step_pattern_rows.h).
#include "assembly/step_pattern_rows.h"

#include <cmath>

#include <fmt/format.h>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_patterns.h"
#include "assembly/mate_texts.h"
#include "assembly/placement.h"
#include "cad_core/format.h"
#include "document/rebuild_texts.h"

namespace cad {

namespace {

// An absolute tolerance is enough here because it is compared with the components of a unit
// vector, whatever length the direction had.
constexpr double kAxisTolerance = 1e-9;

// NaN compares false, so a non-finite component never counts as lying on an axis.
bool near(double value, double target) { return std::abs(value - target) <= kAxisTolerance; }

// "+{axis}" / "-{axis}" when `along` is ±1 and the other two are zero; none otherwise.
std::optional<std::string> axis_text(double along, double other1, double other2, char axis) {
    if (!near(other1, 0.0) || !near(other2, 0.0)) return std::nullopt;
    if (near(along, 1.0)) return fmt::format("+{}", axis);
    if (near(along, -1.0)) return fmt::format("-{}", axis);
    return std::nullopt;
}

}  // namespace

std::string format_step_number(double value) {
    std::string text = format_trimmed(value, 2);
    // A small negative value such as -0.001 rounds to zero but keeps its sign in the text.
    if (text == "-0") return "0";
    return text;
}

std::string explode_direction_text(const Vec3& d) {
    const double r = 1.0 / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    Vec3 u{0, 0, 0};
    // A zero length makes r infinite, an overflowing one makes it 0 and a NaN stays NaN; all three
    // fail this test and leave u at zero, which matches no axis below.
    if (std::isfinite(r) && r > 0) u = Vec3{d[0] * r, d[1] * r, d[2] * r};
    // A unit vector can match one axis at most, so the order of the three tests does not matter:
    // (0, 0, -5) gives r = 0.2, u = (0, 0, -1) and "-Z".
    if (auto x = axis_text(u[0], u[1], u[2], 'X')) return *x;
    if (auto y = axis_text(u[1], u[0], u[2], 'Y')) return *y;
    if (auto z = axis_text(u[2], u[0], u[1], 'Z')) return *z;
    // Rounding comes after the axis test, so (1, 0.000001, 0) misses the tolerance and reads "(1,
    // 0, 0)" instead of "+X".
    return fmt::format("({}, {}, {})", format_step_number(u[0]), format_step_number(u[1]), format_step_number(u[2]));
}

ExplodeStepRow explode_step_row(const AssemblyDoc& assembly, const ExplodedStep& step, UnitSystem units) {
    ExplodeStepRow row;
    // The distance is stored in millimetres, so 25.4 reads as 1 when the units are inches.
    row.label = fmt::format("{} — {}{} along {}", step.name, format_step_number(step.distance / mm_per_unit(units)),
                            unit_suffix(units), explode_direction_text(step.direction));
    std::vector<std::string> labels;
    labels.reserve(step.components.size());
    for (const ComponentId& id : step.components) labels.push_back(component_display_name(assembly, id));
    row.components = mate_name_list(labels);
    return row;
}

std::vector<ExplodeStepRow> explode_step_summaries(const AssemblyDoc& assembly, UnitSystem units) {
    std::vector<ExplodeStepRow> rows;
    rows.reserve(assembly.exploded_view.steps.size());
    for (const ExplodedStep& step : assembly.exploded_view.steps)
        rows.push_back(explode_step_row(assembly, step, units));
    return rows;
}

ComponentPatternRow component_pattern_row(const AssemblyDoc& assembly, const ComponentPattern& pattern) {
    const std::string seed = component_instance_label(assembly, pattern.seed).value_or("(missing)");
    std::string kind;
    // The occurrences the pattern has: a stored count of 0 still shows the seed itself.
    if (std::holds_alternative<LinearPatternDef>(pattern.kind)) {
        kind = fmt::format("Linear ×{}", pattern_instance_count(pattern.kind));
    } else if (std::holds_alternative<CircularPatternDef>(pattern.kind)) {
        kind = fmt::format("Circular ×{}", pattern_instance_count(pattern.kind));
    } else {
        // Every kind that is neither linear nor circular lands here, so a new alternative needs
        // its own branch above.
        kind = "Mirror";
    }
    return ComponentPatternRow{pattern.id, fmt::format("{} — {} of {}", pattern.name, kind, seed)};
}

}  // namespace cad
