#include "geometry/reference_json.h"
#include "json/codec.h"
#include "sketch/sketch_json.h"

// The reader of the sketch's relations, the largest of its readers; see sketch_json.cpp.

namespace cad::json {

CAD_JSON_DEFINE_FORWARDING_READ(sketch::Constraint, SketchCodecBody)

}  // namespace cad::json
