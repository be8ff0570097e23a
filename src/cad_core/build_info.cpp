/*
 * Hands out the source revision text that a macro fixes at compile time.
 */
#include "cad_core/build_info.h"

#include "cad_core/build_revision.h"

namespace cad {

std::string_view source_revision() { return KORVEX_SOURCE_REVISION; }

}  // namespace cad
