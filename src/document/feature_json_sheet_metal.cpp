#include "document/feature_json_codec.h"

// The writer and the debug text of the sheet-metal kinds; see feature_json_codec.h.

namespace cad {

bool write_sheet_metal_kinds(json::PrettyJsonWriter& w, const FeatureDef& def) {
    return FeatureDefCodec::write_alternatives<0, kFirstSolidKind>(w, def);
}

void debug_sheet_metal_kinds(std::string& out, const FeatureDef& def) {
    debug_alternatives<0, kFirstSolidKind>(out, def);
}

}  // namespace cad
