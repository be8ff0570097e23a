#pragma once
// The Measure panel's last report, kept with the hash of the inputs it was computed from so that
// the kernel's mass properties run only when the selection, units or model change.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/vec.h"

namespace cad::ui {

struct MeasureRow {
    std::string label;
    std::string value;  // formatted
    std::string unit;   // length units carry their own leading space
    friend bool operator==(const MeasureRow&, const MeasureRow&) = default;
};

struct MeasureReport {
    std::optional<Vec3> centre_of_mass;
    std::vector<MeasureRow> rows;
    std::optional<std::string> message;
    friend bool operator==(const MeasureReport&, const MeasureReport&) = default;
};

struct MeasureCache {
    bool valid = false;
    std::uint64_t hash = 0;
    MeasureReport report;
};

}  // namespace cad::ui
