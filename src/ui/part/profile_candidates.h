#pragma once
// Whether a sketch can be a profile: its closed contours, from the counts the kit keeps for the
// profile lists (`sketch_contour_count`), so a page drawn every frame builds no profile twice.
// UI thread only.

#include <cstddef>
#include <optional>

#include "cad_core/ids.h"

namespace cad {
struct Document;
}

namespace cad::ui {

// The number of closed contours of the sketch's profile; none for a missing sketch or a profile
// that does not build.
std::optional<std::size_t> profile_contour_count(const Document& document, const SketchId& sketch);
// At least one closed contour (what `sketch_has_closed_profile` answers, from the kept counts).
bool has_closed_profile(const Document& document, const SketchId& sketch);

}  // namespace cad::ui
