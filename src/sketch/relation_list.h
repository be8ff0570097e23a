#pragma once
// The list in which the sketch tools report the relations they removed, rewrote or added: each
// relation's id with its display label, in the order the tool met them.

#include <string>
#include <utility>
#include <vector>

#include "cad_core/ids.h"

namespace cad::sketch {

using RelationLabels = std::vector<std::pair<ConstraintId, std::string>>;

}  // namespace cad::sketch
