#include "document/document_json.h"
#include "json/codec.h"
#include "json/forwarding_codec.h"

// A sketch node with the whole sketch it holds, the largest of the document's records: its writer
// here, its value writer and reader in units of their own (document_json_sketch_node_value.cpp,
// document_json_sketch_node_read.cpp), each a large instantiation of the generic codec.

namespace cad::json {

CAD_JSON_DEFINE_FORWARDING_WRITE(SketchNode, DocumentCodecBody)

}  // namespace cad::json
