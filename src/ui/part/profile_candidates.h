#pragma once
// The sketches the profile pages offer (Revolve, Sweep, Loft and the profile plane pages): the
// part's sketches in feature-tree order whose profile holds at least one closed contour. Building
// a sketch's profile runs the loop search over its curves, which a page drawn every frame cannot
// afford for every sketch of a large part; so the contour count of each sketch is kept and used
// again for as long as the sketch's entities are what they were (the profile depends on nothing
// else). The lists themselves are cheap and made afresh from the counts. UI thread only (the
// kept counts are the thread's own).

#include <cstddef>
#include <optional>
#include <vector>

#include "cad_core/ids.h"

namespace cad {
struct Document;
}

namespace cad::ui {

struct AppState;
struct DocumentSession;

// The number of closed contours of the sketch's profile; none for a missing sketch or a profile
// that does not build.
std::optional<std::size_t> profile_contour_count(const Document& document, const SketchId& sketch);
// At least one closed contour (what `sketch_has_closed_profile` answers, from the kept counts).
bool has_closed_profile(const Document& document, const SketchId& sketch);

// The part's sketches in feature-tree order with at least one closed contour.
std::vector<SketchId> closed_profile_sketches(const Document& document);
std::vector<SketchId> closed_profile_sketches(const DocumentSession& state);
// The same, leaving out the sketches some feature of the history uses.
std::vector<SketchId> unused_closed_profile_sketches(const Document& document);

}  // namespace cad::ui
