#pragma once
// The edit of one feature's value replacements in a configuration. No command edits them (they
// come with the file); the tests set them up with it.

#include <expected>
#include <string_view>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "document/document.h"

namespace cad::test {

// Replaces the feature's value replacements; an empty list removes them. In the active
// configuration the feature and every later one are invalidated.
std::expected<void, CadError> set_configuration_param_overrides(Document& document, std::string_view config,
                                                                FeatureId feature,
                                                                std::vector<ParamOverride> overrides);

}  // namespace cad::test
