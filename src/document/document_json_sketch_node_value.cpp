#include "document/document_json.h"
#include "json/codec.h"
#include "json/forwarding_codec.h"

// The sketch node's value writer; see document_json_sketch_node.cpp.

namespace cad::json {

CAD_JSON_DEFINE_FORWARDING_VALUE(SketchNode, DocumentCodecBody)

}  // namespace cad::json
