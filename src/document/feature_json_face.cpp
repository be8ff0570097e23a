#include "document/feature_json_codec.h"

// The writer of the face and edge kinds; see feature_json_codec.h.

namespace cad {

bool write_face_kinds(json::PrettyJsonWriter& w, const FeatureDef& def) {
    return FeatureDefCodec::write_alternatives<kFirstFaceKind, kFirstPatternKind>(w, def);
}

}  // namespace cad
