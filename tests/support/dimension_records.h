#pragma once
// Dimension records built for the tests from other records: the program edits its dimensions in
// place (set_fit_designation), the tests also keep the record they started from.

#include <string>
#include <utility>

#include "drawing/drawing_sheets.h"

namespace cad {

// A copy of `dimension` with a Fit tolerance of that designation.
inline Dimension with_fit_designation(Dimension dimension, std::string designation) {
    set_fit_designation(dimension, std::move(designation));
    return dimension;
}

}  // namespace cad
