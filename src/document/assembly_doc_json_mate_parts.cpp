#include "document/assembly_doc_json.h"
#include "json/codec.h"
#include "json/forwarding_codec.h"

// The records inside a mate (its entity references, reference states and slot), each written,
// valued and read through the generic codec once here; see assembly_doc_json_mates.cpp.

namespace cad::json {

CAD_JSON_DEFINE_FORWARDING_CODEC(EntityRef, AssemblyCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(RotationLock, AssemblyCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(GearReference, AssemblyCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(HingeReference, AssemblyCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(SlotDef, AssemblyCodecBody)

}  // namespace cad::json
