#include "document/feature_json_codec.h"

// The writer of the reference-geometry kinds; see feature_json_codec.h.

namespace cad {

bool write_reference_kinds(json::PrettyJsonWriter& w, const FeatureDef& def) {
    return FeatureDefCodec::write_alternatives<kFirstReferenceKind, kFeatureKindCount>(w, def);
}

}  // namespace cad
