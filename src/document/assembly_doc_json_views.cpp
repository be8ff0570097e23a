#include "document/assembly_doc_json.h"
#include "json/codec.h"
#include "json/forwarding_codec.h"

// The assembly's exploded view, display-state and configuration records, each written, valued and
// read through the generic codec once here; see assembly_doc_json_records.cpp.

namespace cad::json {

CAD_JSON_DEFINE_FORWARDING_CODEC(ExplodedStep, AssemblyCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(ExplodedView, AssemblyCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(AssemblyDisplayState, AssemblyCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(AssemblyConfiguration, AssemblyCodecBody)

}  // namespace cad::json
