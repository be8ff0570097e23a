#include "document/feature_json.h"

// The feature definition's file writer. The writer, the value writer and the reader of the 53 kinds are
// each a large instantiation of the generic codec, so each has a translation unit of its own
// (feature_json_value.cpp, feature_json_read.cpp): one unit holding all three needs over 2 GB to compile.
#include "document/feature_json_codec.h"

namespace cad {

bool write_json_feature_def(json::PrettyJsonWriter& w, const FeatureDef& def) { return FeatureDefCodec::write(w, def); }

}  // namespace cad
