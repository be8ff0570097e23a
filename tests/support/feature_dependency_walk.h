#pragma once
// Whether one feature reaches another through the features' dependency lists. The rebuild answers
// this for every feature at once; the tests ask it of one pair.

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cad_core/ids.h"

namespace cad::test {

// Whether x reaches t through the lists of `dependencies`; `visited` stops cycles.
bool feature_depends_on(const FeatureId& x, const FeatureId& t,
                        const std::unordered_map<FeatureId, std::vector<FeatureId>>& dependencies,
                        std::unordered_set<FeatureId>& visited);

}  // namespace cad::test
