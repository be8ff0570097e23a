#pragma once
// Limit deviations of the ISO 286 tolerance classes (H7, g6, JS7, ...) for nominal sizes up to
// 500 mm, from built-in tables of standard tolerances and fundamental deviations. Pure; any
// thread.

#include <cstdint>
#include <expected>
#include <string_view>

#include "cad_core/error.h"

namespace cad {

struct IsoFitDeviations {
    const char* grade = "";  // "01", "0", "1" ... "18"
    const char* zone = "";   // upper case for a hole, lower case for a shaft
    double nominal_mm = 0;   // as handed in, not rounded
    double lower_mm = 0;     // EI or ei
    double upper_mm = 0;     // ES or es
};

// Errors are Other with the message alone: "ISO fit {} is not an ISO 286 tolerance class such as
// H7, g6 or JS7", "ISO fit {} needs a finite, positive size", "ISO fit {} is not supported at {} mm".
std::expected<IsoFitDeviations, CadError> iso_fit_deviations(std::string_view designation, double nominal_mm);

// The delta of a main size range (0..12) and grade number (3..8), in tenths of a micrometre.
std::expected<std::int32_t, CadError> iso286_delta(std::size_t main_range, int grade, std::string_view class_text,
                                                   double rounded_size);

// The standard tolerance in tenths of a micrometre of a grade index (0 = IT01 ... 19 = IT18) and
// main range; exposed for checks against the deviations.
std::int32_t iso286_standard_tolerance(std::size_t grade_index, std::size_t main_range);
// The upper bound of a main range in millimetres.
double iso286_main_range_bound(std::size_t main_range);

}  // namespace cad
