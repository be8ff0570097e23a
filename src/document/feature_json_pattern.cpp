#include "document/feature_json_codec.h"

// The writer and the debug text of the pattern kinds; see feature_json_codec.h.

namespace cad {

bool write_pattern_kinds(json::PrettyJsonWriter& w, const FeatureDef& def) {
    return FeatureDefCodec::write_alternatives<kFirstPatternKind, kFirstBodyKind>(w, def);
}

void debug_pattern_kinds(std::string& out, const FeatureDef& def) {
    debug_alternatives<kFirstPatternKind, kFirstBodyKind>(out, def);
}

}  // namespace cad
