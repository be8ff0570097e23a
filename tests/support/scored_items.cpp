/*
 * Folds the items into a running best; std::strong_order ranks NaN too, so a positive NaN beats
 * infinity.
 */
#include "support/scored_items.h"

#include <compare>

namespace cad::test {

ScoredItem highest_scored_item(std::span<const ScoredItem> items, ScoredItem best) {
    for (const ScoredItem& item : items) {
        if (std::strong_order(item.score, best.score) != std::strong_ordering::less) best = item;
    }
    return best;
}

}  // namespace cad::test
