#include "document/feature_json_codec.h"

// The reader of the sheet-metal kinds; see feature_json_codec.h.

namespace cad {

bool read_sheet_metal_kinds(json::JsonReader& r, FeatureDef& def, std::size_t kind) {
    return FeatureDefCodec::read_payload<0, kFirstSolidKind>(r, def, kind);
}

}  // namespace cad
