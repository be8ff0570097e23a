#include "document/feature_json_codec.h"

// The value writer of the pattern kinds; see feature_json_codec.h.

namespace cad {

bool value_pattern_kinds(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx) {
    return FeatureDefCodec::value_alternatives<kFirstPatternKind, kFirstBodyKind>(def, out, cx);
}

}  // namespace cad
