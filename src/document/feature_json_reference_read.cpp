#include "document/feature_json_codec.h"

// The reader of the reference-geometry kinds; see feature_json_codec.h.

namespace cad {

bool read_reference_kinds(json::JsonReader& r, FeatureDef& def, std::size_t kind) {
    return FeatureDefCodec::read_payload<kFirstReferenceKind, kFeatureKindCount>(r, def, kind);
}

}  // namespace cad
