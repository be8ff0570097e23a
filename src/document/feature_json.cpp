/*
 * Sends each write, value, debug or read of a FeatureDef to the codec functions of one of six
 * stretches of kinds. Writing, value and debug pick the stretch by the variant's index. Reading
 * picks it by the kind that read_framed hands to its callback.
 */
#include "document/feature_json.h"

#include <array>
#include <cstddef>
#include <variant>

#include "document/feature_json_codec.h"

// The feature definition's three directions, each handed to the stretch of kinds that holds the
// definition's kind (see feature_json_codec.h).

namespace cad {

namespace {

// Entries must stay in ascending order of `end`, which is exclusive: a kind equal to
// kFirstSolidKind skips the first entry and lands in the solid one.
constexpr std::array<FeatureKindStretch, 6> kStretches{{
    {kFirstSolidKind, write_sheet_metal_kinds, value_sheet_metal_kinds, read_sheet_metal_kinds,
     debug_sheet_metal_kinds},
    {kFirstFaceKind, write_solid_kinds, value_solid_kinds, read_solid_kinds, debug_solid_kinds},
    {kFirstPatternKind, write_face_kinds, value_face_kinds, read_face_kinds, debug_face_kinds},
    {kFirstBodyKind, write_pattern_kinds, value_pattern_kinds, read_pattern_kinds, debug_pattern_kinds},
    {kFirstReferenceKind, write_body_kinds, value_body_kinds, read_body_kinds, debug_body_kinds},
    {kFeatureKindCount, write_reference_kinds, value_reference_kinds, read_reference_kinds, debug_reference_kinds},
}};

const FeatureKindStretch& stretch_of(std::size_t kind) {
    for (const FeatureKindStretch& s : kStretches)
        if (kind < s.end) return s;
    // Reached only for an index at or past kFeatureKindCount, such as variant_npos.
    return kStretches.back();
}

}  // namespace

bool write_json_feature_def(json::PrettyJsonWriter& w, const FeatureDef& def) {
    return stretch_of(def.index()).write(w, def);
}

bool value_feature_def(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx) {
    return stretch_of(def.index()).value(def, out, cx);
}

void append_feature_def_debug(std::string& out, const FeatureDef& def) { stretch_of(def.index()).debug(out, def); }

bool read_feature_def(json::JsonReader& r, FeatureDef& def) {
    // The kind comes in as an argument because def.index() need not match the input yet.
    return FeatureDefCodec::read_framed(r, def, [](json::JsonReader& r, FeatureDef& def, std::size_t kind) {
        return stretch_of(kind).read(r, def, kind);
    });
}

}  // namespace cad
