#include "document/feature_json_codec.h"

// The writer and the debug text of the body and surface kinds; see feature_json_codec.h.

namespace cad {

bool write_body_kinds(json::PrettyJsonWriter& w, const FeatureDef& def) {
    return FeatureDefCodec::write_alternatives<kFirstBodyKind, kFirstReferenceKind>(w, def);
}

void debug_body_kinds(std::string& out, const FeatureDef& def) {
    debug_alternatives<kFirstBodyKind, kFirstReferenceKind>(out, def);
}

}  // namespace cad
