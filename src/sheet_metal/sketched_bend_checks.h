#pragma once
// The input check of a sketched bend, shared by its property page and its build. Whether its
// options are the defaults a file leaves out is `is_default` beside the options themselves.

#include <optional>
#include <string>

#include "document/feature_sheet_metal.h"

namespace cad {

// A present radius must be finite and greater than zero; Material Inside and Material Outside
// need an angle below 179.999999 degrees. The radius is told first when both fail.
std::optional<std::string> check_sketched_bend(const SketchedBendOptions& options, double angle_deg);

}  // namespace cad
