#include "document/feature_json_codec.h"

// The reader of the solid-from-sketch kinds; see feature_json_codec.h.

namespace cad {

bool read_solid_kinds(json::JsonReader& r, FeatureDef& def, std::size_t kind) {
    return FeatureDefCodec::read_payload<kFirstSolidKind, kFirstFaceKind>(r, def, kind);
}

}  // namespace cad
