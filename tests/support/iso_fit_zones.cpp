/*
 * Checks that a zone letter has the case its kind requires, then looks the zone up by its
 * designation text.
 */
#include "support/iso_fit_zones.h"

#include <fmt/format.h>

namespace cad {

namespace {

std::expected<IsoFitDeviations, CadError> one_letter_zone(double nominal_mm, char letter, std::uint8_t grade) {
    // Letter H with grade 7 becomes "H7"; errors from the lookup pass to the caller unchanged.
    return iso_fit_deviations(fmt::format("{}{}", letter, static_cast<unsigned>(grade)), nominal_mm);
}

}  // namespace

std::expected<IsoFitDeviations, CadError> hole_zone_deviations(double nominal_mm, char letter, std::uint8_t grade) {
    // Case alone separates holes from shafts in the designation, so a lowercase letter is refused
    // before the shared lookup.
    if (!(letter >= 'A' && letter <= 'Z'))
        return std::unexpected(CadError::other("ISO 286 hole zone must use uppercase letters"));
    return one_letter_zone(nominal_mm, letter, grade);
}

std::expected<IsoFitDeviations, CadError> shaft_zone_deviations(double nominal_mm, char letter, std::uint8_t grade) {
    if (!(letter >= 'a' && letter <= 'z'))
        return std::unexpected(CadError::other("ISO 286 shaft zone must use lowercase letters"));
    return one_letter_zone(nominal_mm, letter, grade);
}

}  // namespace cad
