#pragma once
// The value tree's name without its library, for headers that only declare functions taking or
// giving a tree: their includers then do not parse the whole JSON library.

#include <nlohmann/json_fwd.hpp>

namespace cad::json {

using JsonValue = nlohmann::json;

}  // namespace cad::json
