#include "geometry/reference_json.h"
#include "json/codec.h"
#include "sketch/sketch_json.h"

// The readers of the sketch and its entities; see sketch_json.cpp.

namespace cad::json {

CAD_JSON_DEFINE_FORWARDING_READ(sketch::Sketch, SketchCodecBody)
CAD_JSON_DEFINE_FORWARDING_READ(sketch::Entity, SketchCodecBody)

}  // namespace cad::json
