#include "document/assembly_doc_json.h"
#include "json/codec.h"
#include "json/forwarding_codec.h"

// The assembly's component and pattern records, each written, valued and read through the generic
// codec once here; the exploded view, display states and configurations are in
// assembly_doc_json_views.cpp, the mates' records in assembly_doc_json_mates.cpp and
// assembly_doc_json_mate_parts.cpp.

namespace cad::json {

CAD_JSON_DEFINE_FORWARDING_CODEC(Transform, AssemblyCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(ComponentInstance, AssemblyCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(ComponentPattern, AssemblyCodecBody)

}  // namespace cad::json
