#pragma once
// The rules on a part's sheet parameters and the bend allowance every bend of the part uses.

#include <optional>
#include <string>

#include "document/members.h"

namespace cad {

// The hard rule every sheet-metal build applies: thickness and bend radius finite and positive,
// K-factor strictly between 0 and 1. The first failing rule's message, or none.
std::optional<std::string> validate_sheet_params(const SheetParams& params);

}  // namespace cad
