#pragma once
// The orderings the feature handlers put their small lists in, each with its key and tie-break
// fixed once: so that a flat stretch, a fillet edge or a scan-line crossing comes out in the
// same order whichever handler asks. Doubles compare in IEEE total order (NaNs at the ends,
// -0 before +0; sketch/sort_orders.h), which, unlike `<`, is a strict weak order for every
// input.

#include <cstdint>
#include <vector>

namespace cad {

// A flat stretch of sheet along a line: [start, end] along it, [cross_start, cross_end] across.
struct FlatSpan {
    double start = 0;
    double end = 0;
    double cross_start = 0;
    double cross_end = 0;
    friend bool operator==(const FlatSpan&, const FlatSpan&) = default;
};

// By start alone; equal starts keep their order.
void sort_flat_spans(std::vector<FlatSpan>& spans);

// One edge to round with the radius it was selected with.
struct FilletEdgeEntry {
    std::uint32_t edge = 0;
    double radius = 0;
    friend bool operator==(const FilletEdgeEntry&, const FilletEdgeEntry&) = default;
};

// By edge index alone. Stable, so of the entries of one edge the first selected comes first.
void sort_fillet_edges(std::vector<FilletEdgeEntry>& entries);

// Ascending; equal values keep their order.
void sort_crossings(std::vector<double>& values);

}  // namespace cad
