#pragma once
// The ISO countersink of a metric size in one call, as the tests read the hole tables; the hole
// wizard takes its values from the table's rows.

#include <cstddef>
#include <utility>

#include "features/hole_tables.h"

namespace cad {

// (diameter in mm, included angle in radians).
inline std::pair<double, double> countersink_dimensions(std::size_t size) {
    const ScrewHoleRow row = *screw_hole_row(HoleStandard::IsoMetric, size);
    return {row.csink_diameter, row.csink_angle};
}

}  // namespace cad
