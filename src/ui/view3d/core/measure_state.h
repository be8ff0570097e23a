#pragma once
// The Measure panel's last report, kept with the hash of the inputs it was computed from so that
// the kernel's mass properties run only when the selection, units or model change.

#include <cstdint>

#include "document/measure_report.h"

namespace cad::ui {

struct MeasureCache {
    bool valid = false;
    std::uint64_t hash = 0;
    MeasureReport report;
};

}  // namespace cad::ui
