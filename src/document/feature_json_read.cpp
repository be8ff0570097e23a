#include "document/feature_json.h"

// The feature definition's file reader; see feature_json.cpp.
#include "document/feature_json_codec.h"

namespace cad {

bool read_feature_def(json::JsonReader& r, FeatureDef& def) { return FeatureDefCodec::read(r, def); }

}  // namespace cad
