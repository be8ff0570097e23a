#include "document/feature_json_codec.h"

// The reader of the face and edge kinds; see feature_json_codec.h.

namespace cad {

bool read_face_kinds(json::JsonReader& r, FeatureDef& def, std::size_t kind) {
    return FeatureDefCodec::read_payload<kFirstFaceKind, kFirstPatternKind>(r, def, kind);
}

}  // namespace cad
