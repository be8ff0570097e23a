#include "document/assembly_doc_json.h"
#include "json/codec.h"
#include "json/forwarding_codec.h"

// The mate record, written, valued and read through the generic codec once here; the records inside
// it are in assembly_doc_json_mate_parts.cpp.

namespace cad::json {

CAD_JSON_DEFINE_FORWARDING_CODEC(MateDef, AssemblyCodecBody)

}  // namespace cad::json
