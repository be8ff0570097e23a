#pragma once
// The bend records a sheet-metal build leaves for each bend it made, and those records' hints
// written in another frame.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/members.h"
#include "geometry/reference.h"

namespace cad {

// One bend a sheet-metal build created: its bend line from start to end, and its angle.
struct BendEdge {
    Vec3 start{};
    Vec3 end{};
    double angle = 0;  // radians
};

// One record per bend edge, in order: the edge's midpoint, unit direction and length as its
// hint, the i-th numbered first_index + i. Radius, K-factor and override are the same for all.
std::vector<BendRecord> bend_records_from_edges(std::span<const BendEdge> edges, const FeatureId& feature,
                                                std::uint32_t first_index, double radius, double k_factor,
                                                std::optional<double> allowance_override_mm);

// An origin and two unit axes.
struct HintFrame {
    Vec3 origin{};
    Vec3 x_axis{1, 0, 0};
    Vec3 y_axis{0, 1, 0};
};

// The records with their hints' points and directions written in the frame's (x, y, 0); measure
// and index stay.
std::vector<BendRecord> bend_records_into_frame(std::span<const BendRecord> records, const HintFrame& frame);

}  // namespace cad
