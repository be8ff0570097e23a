#pragma once
// The variant spelling of an error, for tests that compare errors field by field.

#include <string>

#include "cad_core/error.h"

namespace cad::test {

// Names the variant: Kernel("..."), Feature { feature: FeatureId(..), message: "..." },
// Io(Os { code: 2, message: "..." }), ...
std::string error_debug_string(const CadError& error);

}  // namespace cad::test
