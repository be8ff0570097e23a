#pragma once
// The in-memory JSON values of the feature model and the tests and texts built on them, for the
// user interface: a feature edit is recorded only when the definition's value changed
// (feature_defs_equal), previews are keyed by debug texts, and the test mode reports records as
// values. Every value here is the value twin of the record's file form (feature_json.h and the
// descriptions it brings): the same member names, order, omission rules and variant names, with
// objects in key order, numbers of each kind kept apart and non-finite numbers as null. No
// member list is kept here; the descriptions are the only one.
//
// Pure functions on the calling thread (the user-interface thread); nothing is cached.

#include <array>
#include <expected>
#include <string>

#include "document/document.h"
#include "json/error.h"
#include "json/value_fwd.h"

namespace cad {

using JsonValueResult = std::expected<json::JsonValue, json::JsonWriteError>;

// The one conversion error real data raises is "path contains invalid UTF-8 characters", from
// the path of an imported or derived body; no partial value is returned.
JsonValueResult feature_def_to_json(const FeatureDef& def);

// True exactly when both definitions convert and their values are equal under
// json::values_equal: a NaN and an infinity in one member are equal (both null), 0.0 and -0.0
// are equal, a count never equals a length, and a definition whose value cannot be built
// differs even from itself. Both conversions are always made.
bool feature_defs_equal(const FeatureDef& a, const FeatureDef& b);

// The debug text of a definition: "Kind { member: value, ... }" with every member, the ones its
// file form leaves out included (json/debug_text.h gives the form).
void fmt_feature_def(std::string& out, const FeatureDef& def);
void fmt_sheet_params(std::string& out, const SheetParams& params);

// ---- the values of the member records, each the twin of its file form ----

JsonValueResult topo_kind_to_json(TopoKind v);
JsonValueResult topo_hint_to_json(const TopoHint& v);
JsonValueResult geometry_ref_to_json(const GeometryRef& v);
JsonValueResult open_profile_flange_to_json(const OpenProfileFlange& v);
// The option records write only what they hold: an all-default FlangeOptions is "{}", a
// sketched bend's side and position are always there.
JsonValueResult flange_options_to_json(const FlangeOptions& v);
JsonValueResult hem_type_to_json(const HemType& v);
JsonValueResult hem_position_to_json(HemPosition v);
JsonValueResult sketched_bend_options_to_json(const SketchedBendOptions& v);
JsonValueResult jog_offset_measure_to_json(JogOffsetMeasure v);
JsonValueResult jog_position_to_json(JogPosition v);
JsonValueResult bend_record_to_json(const BendRecord& v);
JsonValueResult vec3_to_json(const Vec3& v);
JsonValueResult pair_to_json_array(const Vec2& v);
JsonValueResult array4_to_json(const std::array<double, 4>& v);
// Each 32-bit number widened exactly: 0.45f gives 0.44999998807907104.
JsonValueResult vec3f_to_json(const std::array<float, 3>& v);

}  // namespace cad
