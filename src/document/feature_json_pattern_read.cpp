#include "document/feature_json_codec.h"

// The reader of the pattern kinds; see feature_json_codec.h.

namespace cad {

bool read_pattern_kinds(json::JsonReader& r, FeatureDef& def, std::size_t kind) {
    return FeatureDefCodec::read_payload<kFirstPatternKind, kFirstBodyKind>(r, def, kind);
}

}  // namespace cad
