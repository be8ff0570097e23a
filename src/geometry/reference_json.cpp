/*
 * Defines the forwarding codecs of GeometryRef and VertexRef through ReferenceCodecBody.
 */
#include "geometry/reference_json.h"

#include "json/codec.h"

namespace cad::json {

CAD_JSON_DEFINE_FORWARDING_CODEC(GeometryRef, ReferenceCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(VertexRef, ReferenceCodecBody)

}  // namespace cad::json
