#include "document/feature_json_codec.h"

// The writer of the solid-from-sketch kinds; see feature_json_codec.h.

namespace cad {

bool write_solid_kinds(json::PrettyJsonWriter& w, const FeatureDef& def) {
    return FeatureDefCodec::write_alternatives<kFirstSolidKind, kFirstFaceKind>(w, def);
}

}  // namespace cad
