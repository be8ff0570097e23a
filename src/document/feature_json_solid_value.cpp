#include "document/feature_json_codec.h"

// The value writer of the solid-from-sketch kinds; see feature_json_codec.h.

namespace cad {

bool value_solid_kinds(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx) {
    return FeatureDefCodec::value_alternatives<kFirstSolidKind, kFirstFaceKind>(def, out, cx);
}

}  // namespace cad
