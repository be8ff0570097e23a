#pragma once
// The best-scored of a list of ids, for the tests that rank candidates by a score.

#include <limits>
#include <span>

#include "cad_core/ids.h"

namespace cad::test {

struct ScoredItem {
    UuidBytes id{};
    double score = -std::numeric_limits<double>::infinity();
    friend bool operator==(const ScoredItem&, const ScoredItem&) = default;
};
// The item with the largest score in the total order of doubles; a tie goes to the later item.
// `best` is the running best the fold starts from.
ScoredItem highest_scored_item(std::span<const ScoredItem> items, ScoredItem best);

}  // namespace cad::test
