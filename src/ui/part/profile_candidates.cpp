/*
 * Reads the kept contour count of a sketch as a yes or no, where a missing count and a zero both
 * mean no.
 */
#include "ui/part/profile_candidates.h"

#include "document/document.h"
#include "ui/kit/list_building.h"

namespace cad::ui {

std::optional<std::size_t> profile_contour_count(const Document& document, const SketchId& sketch) {
    return sketch_contour_count(document, sketch);
}

bool has_closed_profile(const Document& document, const SketchId& sketch) {
    const auto count = profile_contour_count(document, sketch);
    return count && *count > 0;
}

}  // namespace cad::ui
