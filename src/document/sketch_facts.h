#pragma once
// Plain questions about the sketches of a part that several wings ask: how many hole centres a
// sketch holds, whether it holds the one line of a bend, whether it is an open profile a flange
// can follow. Pure reads of the document; any thread.

#include <cstddef>

#include "cad_core/ids.h"
#include "document/document.h"

namespace cad {

// The hole centres of a sketch: its points that are not construction geometry (0 for a missing
// sketch).
std::size_t count_sketch_points(const Document& document, const SketchId& sketch);
// A sketch with exactly one non-construction line of length above 1e-7 mm; other
// non-construction entities that are not lines do not count.
bool is_bend_sketch(const Document& part, const SketchId& sketch);

// The sketch exists and the open-flange analysis accepts it (closed or open, not an error).
bool sketch_suits_base_flange(const Document& part, const SketchId& sketch);
// The sketch exists and holds an open flange profile.
bool sketch_is_open_flange_profile(const Document& part, const SketchId& sketch);

}  // namespace cad
