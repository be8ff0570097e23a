#include "document/feature_json_codec.h"

// The writer of the body and surface kinds; see feature_json_codec.h.

namespace cad {

bool write_body_kinds(json::PrettyJsonWriter& w, const FeatureDef& def) {
    return FeatureDefCodec::write_alternatives<kFirstBodyKind, kFirstReferenceKind>(w, def);
}

}  // namespace cad
