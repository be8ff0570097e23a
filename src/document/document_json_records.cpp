#include "document/document_json.h"
#include "json/codec.h"
#include "json/forwarding_codec.h"

// The document's small records, each written, valued and read through the generic codec once here.

namespace cad::json {

CAD_JSON_DEFINE_FORWARDING_CODEC(DocumentMeta, DocumentCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(Parameter, DocumentCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(MeshRef, DocumentCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(StandardPlaneVisibility, DocumentCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(SheetParams, DocumentCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(GaugeRow, DocumentCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(BendAllowanceRow, DocumentCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(BendRecord, DocumentCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(Configuration, DocumentCodecBody)
CAD_JSON_DEFINE_FORWARDING_CODEC(NamedView, DocumentCodecBody)

}  // namespace cad::json
