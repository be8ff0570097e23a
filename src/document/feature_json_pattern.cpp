#include "document/feature_json_codec.h"

// The writer of the pattern kinds; see feature_json_codec.h.

namespace cad {

bool write_pattern_kinds(json::PrettyJsonWriter& w, const FeatureDef& def) {
    return FeatureDefCodec::write_alternatives<kFirstPatternKind, kFirstBodyKind>(w, def);
}

}  // namespace cad
