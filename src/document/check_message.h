#pragma once
// The result of every check a feature page runs: none when the check passes, else the text of the
// first failing rule, exactly as the user reads it. Its own header so the light page-object header
// and the value checks share one name without either pulling in the other's includes.

#include <optional>
#include <string>

namespace cad {

using CheckMessage = std::optional<std::string>;

}  // namespace cad
