#include "document/document_json.h"
#include "json/codec.h"
#include "json/forwarding_codec.h"

// The material, appearance and table-row records of the document, each written, valued and read
// through the generic codec once here.

namespace cad::json {

CAD_JSON_DEFINE_FORWARDING_CODEC(Material, DocumentCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(CustomMaterial, DocumentCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(Appearance, DocumentCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(RevisionRow, DocumentCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(BendDeductionRow, DocumentCodecBody)

}  // namespace cad::json
