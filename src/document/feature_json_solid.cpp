#include "document/feature_json_codec.h"

// The writer and the debug text of the solid-from-sketch kinds; see feature_json_codec.h.

namespace cad {

bool write_solid_kinds(json::PrettyJsonWriter& w, const FeatureDef& def) {
    return FeatureDefCodec::write_alternatives<kFirstSolidKind, kFirstFaceKind>(w, def);
}

void debug_solid_kinds(std::string& out, const FeatureDef& def) {
    debug_alternatives<kFirstSolidKind, kFirstFaceKind>(out, def);
}

}  // namespace cad
