#include "document/document_json.h"
#include "json/codec.h"
#include "json/forwarding_codec.h"

// The history entry and the 3D sketch node, each written, valued and read through the generic codec
// once here; the other records of the document are in document_json_records.cpp and
// document_json_records_materials.cpp.

namespace cad::json {

CAD_JSON_DEFINE_FORWARDING_CODEC(FeatureNode, DocumentCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(Sketch3dNode, DocumentCodecBody)

}  // namespace cad::json
