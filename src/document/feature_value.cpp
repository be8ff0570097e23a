#include "document/feature_value.h"

namespace cad {

JsonValueResult feature_def_to_json(const FeatureDef& def) { return json::to_value(def); }

bool feature_defs_equal(const FeatureDef& a, const FeatureDef& b) {
    JsonValueResult x = feature_def_to_json(a);
    JsonValueResult y = feature_def_to_json(b);
    return x && y && json::values_equal(*x, *y);
}

void fmt_feature_def(std::string& out, const FeatureDef& def) { json::append_debug(out, def); }

std::string feature_def_debug_text(const FeatureDef& def) {
    std::string out;
    fmt_feature_def(out, def);
    return out;
}

void fmt_sheet_params(std::string& out, const SheetParams& params) { json::append_debug(out, params); }

std::string feature_status_debug_text(const FeatureStatus& status) { return json::debug_text(status); }

}  // namespace cad
