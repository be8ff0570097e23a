/*
 * Turns feature definitions and their member records into in-memory JSON values, and definitions
 * and sheet parameters into debug text. The functions hold no member knowledge themselves: the
 * parameter type picks the conversion from the included descriptions, and a failed conversion
 * comes back as the error half of the result. Equality of definitions is built on the same
 * conversion, so it follows the value form and not the structs' own comparison.
 */
#include "document/feature_value.h"

#include "document/document_json.h"
#include "document/feature_def.h"
#include "document/feature_json.h"
#include "document/feature_json_codec.h"
#include "document/feature_refs_json.h"
#include "geometry/reference_json.h"
#include "json/debug_text.h"
#include "json/id_text.h"
#include "json/io.h"
#include "json/value.h"
#include "json/value_equal.h"

namespace cad {

JsonValueResult feature_def_to_json(const FeatureDef& def) { return json::to_value(def); }

// Comparing structs directly would not do here: under a defaulted == such as ExtrudeBoss has, a
// NaN distance makes a definition differ from its own copy.
bool feature_defs_equal(const FeatureDef& a, const FeatureDef& b) {
    JsonValueResult x = feature_def_to_json(a);
    JsonValueResult y = feature_def_to_json(b);
    // Both results are tested first because dereferencing a std::expected that holds an error is
    // undefined.
    return x && y && json::values_equal(*x, *y);
}

void fmt_feature_def(std::string& out, const FeatureDef& def) { append_feature_def_debug(out, def); }

void fmt_sheet_params(std::string& out, const SheetParams& params) { json::append_debug(out, params); }

JsonValueResult topo_kind_to_json(TopoKind v) { return json::to_value(v); }
JsonValueResult topo_hint_to_json(const TopoHint& v) { return json::to_value(v); }
JsonValueResult geometry_ref_to_json(const GeometryRef& v) { return json::to_value(v); }
JsonValueResult open_profile_flange_to_json(const OpenProfileFlange& v) { return json::to_value(v); }
JsonValueResult flange_options_to_json(const FlangeOptions& v) { return json::to_value(v); }
JsonValueResult hem_type_to_json(const HemType& v) { return json::to_value(v); }
JsonValueResult hem_position_to_json(HemPosition v) { return json::to_value(v); }
JsonValueResult sketched_bend_options_to_json(const SketchedBendOptions& v) { return json::to_value(v); }
JsonValueResult jog_offset_measure_to_json(JogOffsetMeasure v) { return json::to_value(v); }
JsonValueResult jog_position_to_json(JogPosition v) { return json::to_value(v); }
JsonValueResult bend_record_to_json(const BendRecord& v) { return json::to_value(v); }
JsonValueResult vec3_to_json(const Vec3& v) { return json::to_value(v); }
JsonValueResult pair_to_json_array(const Vec2& v) { return json::to_value(v); }
JsonValueResult array4_to_json(const std::array<double, 4>& v) { return json::to_value(v); }
// The elements are handed over still as floats, so the widening happens in the conversion.
JsonValueResult vec3f_to_json(const std::array<float, 3>& v) { return json::to_value(v); }

}  // namespace cad
