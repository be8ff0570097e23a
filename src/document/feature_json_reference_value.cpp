#include "document/feature_json_codec.h"

// The value writer of the reference-geometry kinds; see feature_json_codec.h.

namespace cad {

bool value_reference_kinds(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx) {
    return FeatureDefCodec::value_alternatives<kFirstReferenceKind, kFeatureKindCount>(def, out, cx);
}

}  // namespace cad
