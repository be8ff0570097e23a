#include "document/feature_json.h"

// Everything the 53 kinds hold, described: references, planes, the sheet's relief names.
#include "document/document_json.h"
#include "document/feature_refs_json.h"
#include "geometry/reference_json.h"
#include "json/codec.h"

namespace cad {

namespace {

// Codec<FeatureDef, Auto> is the out-of-line one declared in the header, which forwards here.
using Generic = json::Codec<FeatureDef, json::FeatureDefBody>;

}  // namespace

bool write_json_feature_def(json::PrettyJsonWriter& w, const FeatureDef& def) { return Generic::write(w, def); }

bool value_feature_def(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx) {
    return Generic::value(def, out, cx);
}

bool read_feature_def(json::JsonReader& r, FeatureDef& def) { return Generic::read(r, def); }

}  // namespace cad
