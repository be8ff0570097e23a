#include "sketch/sketch_json.h"

#include "geometry/reference_json.h"
#include "json/codec.h"

// The writers of the sketch, its entities and its relations. The readers and the value writers are
// larger instantiations of the generic codec, in units of their own (sketch_json_value.cpp,
// sketch_json_read.cpp, sketch_constraint_json_read.cpp).

namespace cad::json {

CAD_JSON_DEFINE_FORWARDING_WRITE(sketch::Sketch, SketchCodecBody)
CAD_JSON_DEFINE_FORWARDING_WRITE(sketch::Entity, SketchCodecBody)
CAD_JSON_DEFINE_FORWARDING_WRITE(sketch::Constraint, SketchCodecBody)

}  // namespace cad::json
