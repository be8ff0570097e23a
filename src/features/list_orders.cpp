/*
 * Sorts three kinds of list in place with std::stable_sort, so entries whose keys compare equal
 * stay in the order given.
 */
#include "features/list_orders.h"

#include <algorithm>

#include "sketch/sort_orders.h"

namespace cad {

using sketch::total_order_less;

void sort_flat_spans(std::vector<FlatSpan>& spans) {
    std::stable_sort(spans.begin(), spans.end(),
                     [](const FlatSpan& a, const FlatSpan& b) { return total_order_less(a.start, b.start); });
}

// Edges 7, 3, 7 with radii 2, 1, 5 come out as 3, 7, 7 with radii 1, 2, 5.
void sort_fillet_edges(std::vector<FilletEdgeEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FilletEdgeEntry& a, const FilletEdgeEntry& b) { return a.edge < b.edge; });
}

void sort_crossings(std::vector<double>& values) { std::stable_sort(values.begin(), values.end(), total_order_less); }

}  // namespace cad
