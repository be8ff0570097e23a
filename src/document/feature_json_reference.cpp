#include "document/feature_json_codec.h"

// The writer and the debug text of the reference-geometry kinds; see feature_json_codec.h.

namespace cad {

bool write_reference_kinds(json::PrettyJsonWriter& w, const FeatureDef& def) {
    return FeatureDefCodec::write_alternatives<kFirstReferenceKind, kFeatureKindCount>(w, def);
}

void debug_reference_kinds(std::string& out, const FeatureDef& def) {
    debug_alternatives<kFirstReferenceKind, kFeatureKindCount>(out, def);
}

}  // namespace cad
