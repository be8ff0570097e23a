#include "document/feature_json_codec.h"

// The writer and the debug text of the face and edge kinds; see feature_json_codec.h.

namespace cad {

bool write_face_kinds(json::PrettyJsonWriter& w, const FeatureDef& def) {
    return FeatureDefCodec::write_alternatives<kFirstFaceKind, kFirstPatternKind>(w, def);
}

void debug_face_kinds(std::string& out, const FeatureDef& def) {
    debug_alternatives<kFirstFaceKind, kFirstPatternKind>(out, def);
}

}  // namespace cad
