#pragma once
// What a DXF layer name may hold: not blank, no control character, and none of the characters
// DXF reserves for its own syntax in table names (< > / \ " : ; ? * | , = `), which other
// programs refuse or rename on reading. The DXF export refuses a sheet layer that breaks the rule
// before anything is written. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace cad {

inline constexpr std::string_view kDxfReservedNameCharacters = "<>/\\\":;?*|,=`";

// The export's refusal text for a layer name that breaks the rule, none for one that keeps it:
// "DXF export: layer name cannot be blank or contain control characters", or "DXF export: layer
// name {name} contains '{c}', which DXF does not allow in layer names" for the first reserved
// character. `name` is UTF-8 (its other characters are allowed).
std::optional<std::string> dxf_layer_name_problem(std::string_view name);

}  // namespace cad
