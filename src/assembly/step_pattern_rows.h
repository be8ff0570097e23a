#pragma once
// The texts of an assembly's explode-step and component-pattern rows, as its panel lists them. Pure functions of
// the assembly document, callable from any thread.

#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "document/assembly_doc.h"

namespace cad {

// Two decimals rounded from the stored value, trailing zeros and point removed, "-0" as "0":
// 25.4 -> "25.4", 10 -> "10", -0.001 -> "0", 1.005 -> "1". NaN and infinities keep their text.
std::string format_step_number(double value);

// "+X", "-Y", ... when the normalised direction lies on an axis within 1e-9, otherwise
// "(x, y, z)" of the normalised direction; a zero or non-finite direction gives "(0, 0, 0)".
std::string explode_direction_text(const Vec3& direction);

struct ExplodeStepRow {
    std::string label;       // "{name} — {distance}{unit} along {direction}"
    std::string components;  // the component labels joined with ", "
    friend bool operator==(const ExplodeStepRow&, const ExplodeStepRow&) = default;
};
ExplodeStepRow explode_step_row(const AssemblyDoc& assembly, const ExplodedStep& step, UnitSystem units);
// One row per step of the assembly's exploded view, in step order.
std::vector<ExplodeStepRow> explode_step_summaries(const AssemblyDoc& assembly, UnitSystem units);

struct ComponentPatternRow {
    PatternId id;
    std::string label;  // "{name} — Linear ×{n} of {seed}"
    friend bool operator==(const ComponentPatternRow&, const ComponentPatternRow&) = default;
};
ComponentPatternRow component_pattern_row(const AssemblyDoc& assembly, const ComponentPattern& pattern);

}  // namespace cad
