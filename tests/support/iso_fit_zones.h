#pragma once
// The deviations of a zone given as one letter and a grade number, which the tests reach the ISO
// 286 tables by one letter at a time; the program reads every fit from its designation text.

#include "drawing/iso_fits.h"

namespace cad {

// A one-letter zone and a grade number: "ISO 286 hole zone must use uppercase letters" or
// "ISO 286 shaft zone must use lowercase letters" for a letter of the wrong kind.
std::expected<IsoFitDeviations, CadError> hole_zone_deviations(double nominal_mm, char letter, std::uint8_t grade);

std::expected<IsoFitDeviations, CadError> shaft_zone_deviations(double nominal_mm, char letter, std::uint8_t grade);

}  // namespace cad
