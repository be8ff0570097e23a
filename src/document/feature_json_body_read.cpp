#include "document/feature_json_codec.h"

// The reader of the body and surface kinds; see feature_json_codec.h.

namespace cad {

bool read_body_kinds(json::JsonReader& r, FeatureDef& def, std::size_t kind) {
    return FeatureDefCodec::read_payload<kFirstBodyKind, kFirstReferenceKind>(r, def, kind);
}

}  // namespace cad
