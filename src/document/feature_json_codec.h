#pragma once
// The generic codec of the feature definition, for the three translation units that instantiate its
// writer, value writer and reader (feature_json.cpp, feature_json_value.cpp, feature_json_read.cpp).
// Nothing else includes it: every other caller goes through the out-of-line functions of feature_json.h.

// Everything the 53 kinds hold, described: references, planes, the sheet's relief names.
#include "document/document_json.h"
#include "document/feature_json.h"
#include "document/feature_refs_json.h"
#include "geometry/reference_json.h"
#include "json/codec.h"

namespace cad {

// Codec<FeatureDef, Auto> is the out-of-line one declared in feature_json.h, which forwards here.
using FeatureDefCodec = json::Codec<FeatureDef, json::FeatureDefBody>;

}  // namespace cad
