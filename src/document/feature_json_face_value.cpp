#include "document/feature_json_codec.h"

// The value writer of the face and edge kinds; see feature_json_codec.h.

namespace cad {

bool value_face_kinds(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx) {
    return FeatureDefCodec::value_alternatives<kFirstFaceKind, kFirstPatternKind>(def, out, cx);
}

}  // namespace cad
