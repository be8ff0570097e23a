#include "document/feature_json_codec.h"

// The value writer of the body and surface kinds; see feature_json_codec.h.

namespace cad {

bool value_body_kinds(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx) {
    return FeatureDefCodec::value_alternatives<kFirstBodyKind, kFirstReferenceKind>(def, out, cx);
}

}  // namespace cad
