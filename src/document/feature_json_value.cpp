#include "document/feature_json.h"

// The feature definition's compact value (fingerprints, comparisons); see feature_json.cpp.
#include "document/feature_json_codec.h"

namespace cad {

bool value_feature_def(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx) {
    return FeatureDefCodec::value(def, out, cx);
}

}  // namespace cad
