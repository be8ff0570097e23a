#pragma once
// The sketch dimensions a global drives, directly or through the globals that use it. Editing a
// global re-evaluates every equation and rebuilds the whole part, so only the tests and the
// equations benchmark ask.

#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"

namespace cad::test {

struct DimensionKey {
    SketchId sketch;
    ConstraintId relation;
    friend bool operator==(const DimensionKey&, const DimensionKey&) = default;
    friend auto operator<=>(const DimensionKey&, const DimensionKey&) = default;
};

// The dimension equations, in (sketch, relation) order, that use `name` or a global depending on
// it through any number of other globals. Only the texts in `globals` are followed (not the
// configurations' replacements); texts that do not parse are skipped.
std::vector<DimensionKey> dimensions_affected_by_global(const Document& document, std::string_view name);

}  // namespace cad::test
