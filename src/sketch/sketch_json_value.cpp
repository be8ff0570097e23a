#include "geometry/reference_json.h"
#include "json/codec.h"
#include "sketch/sketch_json.h"

// The value writers of the sketch, its entities and its relations; see sketch_json.cpp.

namespace cad::json {

CAD_JSON_DEFINE_FORWARDING_VALUE(sketch::Sketch, SketchCodecBody)
CAD_JSON_DEFINE_FORWARDING_VALUE(sketch::Entity, SketchCodecBody)
CAD_JSON_DEFINE_FORWARDING_VALUE(sketch::Constraint, SketchCodecBody)

}  // namespace cad::json
