#include "document/sheet_params.h"

#include <cmath>

namespace cad {

std::optional<std::string> validate_sheet_params(const SheetParams& params) {
    if (!(std::isfinite(params.thickness_mm) && params.thickness_mm > 0))
        return "Sheet thickness must be finite and greater than zero";
    if (!(std::isfinite(params.bend_radius_mm) && params.bend_radius_mm > 0))
        return "Bend radius must be finite and greater than zero";
    if (!(std::isfinite(params.k_factor) && params.k_factor > 0 && params.k_factor < 1))
        return "K-factor must be finite, greater than 0, and less than 1";
    return std::nullopt;
}

}  // namespace cad
