#include "document/feature_json_codec.h"

// The value writer of the sheet-metal kinds; see feature_json_codec.h.

namespace cad {

bool value_sheet_metal_kinds(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx) {
    return FeatureDefCodec::value_alternatives<0, kFirstSolidKind>(def, out, cx);
}

}  // namespace cad
