/*
 * Moves several point lists by one shared offset, handing each to translate_points and leaving the
 * input unchanged.
 */
#include "support/view_point_lists.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <type_traits>
#include <utility>
#include <variant>
#include "cad_core/fatal.h"
#include "drawing/drawing_layout.h"
#include "drawing/view_detail.h"
#include "drawing/view_labels.h"
#include "drawing/view_ownership.h"
#include "drawing/view_placement.h"

namespace cad {

using namespace sheet2d;

std::vector<std::vector<Point2>> translate_point_lists(std::span<const std::vector<Point2>> lists, Point2 offset) {
    std::vector<std::vector<Point2>> out;
    out.reserve(lists.size());
    // One result is pushed for each input list, so indices in the two outer vectors match.
    for (const auto& list : lists) out.push_back(translate_points(list, offset));
    return out;
}

}  // namespace cad
