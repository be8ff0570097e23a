#pragma once
// The sketch's codec, compiled once in the sketch module (sketch_json*.cpp) instead of in every
// unit that reads or writes a part: the sketch, its entities and its relations each have an
// out-of-line codec, run over the descriptions in sketch.h. Every unit that writes, values or
// reads a sketch includes this header (document_json.h does), so that none instantiates the
// generic codec of these three types under the declared one.

#include "json/forwarding_codec.h"
#include "sketch/sketch.h"

namespace cad::json {

// Selects the generic codec over the descriptions, in sketch_json*.cpp.
struct SketchCodecBody {};

CAD_JSON_OUT_OF_LINE_CODEC(sketch::Sketch)
CAD_JSON_OUT_OF_LINE_CODEC(sketch::Entity)
CAD_JSON_OUT_OF_LINE_VARIANT_CODEC(sketch::Constraint, SketchCodecBody)

}  // namespace cad::json
