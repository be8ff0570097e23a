#pragma once
// The rules a feature's sketches and reference lists must meet, read from the document alone:
// the sketch still there, its profile closed (the closed contours counted, remembered per sketch
// until it changes), the single line of a bend sketch and the side of it a pick lies on, and no
// reference named twice. Each check gives a CheckMessage: none when it passes, else the text the
// user reads. The pages run these several times per frame; the contour cache is for one thread,
// the one the pages run on.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/check_message.h"
#include "document/document.h"
#include "document/rebuild_planes.h"

namespace cad {

// The sketch `id` of the document, or null when it no longer exists.
const SketchNode* find_sketch(const Document& document, const SketchId& id);

// The closed contours of the sketch's profile, in the sketch's own coordinates, remembered until
// the sketch changes; none for a missing sketch or a profile that does not build.
std::optional<std::size_t> closed_contour_count(const Document& document, const SketchId& sketch);
// The sketch holds at least one closed contour, else "A closed sketch profile is required".
CheckMessage check_closed_profile(const Document& document, const SketchId& sketch);

// The same for one of a kind's lists, its entries named `word` ("Edge", "Face"): the first entry
// that names the same owner and kind as an earlier one, with hint points and measures within 1e-9.
CheckMessage duplicate_reference_in(const std::vector<GeometryRef>& refs, std::string_view word,
                                    std::string_view suffix = {});

// The one non-construction line of a sketch (first in key order, finite, longer than 1e-7 mm,
// no second one following), as (start, end) in sketch coordinates.
std::optional<std::pair<Vec2, Vec2>> sketch_single_line(const Document& document, const SketchId& sketch);
bool sketch_has_single_line(const Document& document, const SketchId& sketch);

enum class SheetSide : std::uint8_t { Left, Right };
// On which side of the sketch's bend line a picked model point lies; none without a single line,
// without a plane, or for a point on the line.
std::optional<SheetSide> sheet_side_from_pick(const Document& document, const PlaneResolution& planes,
                                              const SketchId& sketch, const Vec3& picked);

}  // namespace cad
