#pragma once
// The generic codec of the feature definition, for the translation units that instantiate it
// (feature_json*.cpp). Nothing else includes it: every other caller goes through the out-of-line
// functions of feature_json.h.
//
// Each direction over all 53 kinds takes 20 to 40 s to compile, so the kinds are split into six
// stretches of the variant's order, each direction of a stretch in a unit of its own
// (feature_json_<stretch>.cpp writes, _value.cpp values, _read.cpp reads); feature_json.cpp picks
// the stretch of a definition's kind and reads the variant's frame around it.

#include <cstddef>

// Everything the 53 kinds hold, described: references and planes beside the kinds' own records.
#include "document/feature_json.h"
#include "document/feature_refs_json.h"
#include "geometry/reference_json.h"
#include "json/codec.h"

namespace cad {

// Codec<FeatureDef, Auto> is the out-of-line one declared in feature_json.h, which forwards here.
using FeatureDefCodec = json::Codec<FeatureDef, json::FeatureDefBody>;

// The first kind of each stretch after the first (sheet metal, from BaseFlange): the solids from
// sketches, the face and edge kinds, the patterns, the bodies and surfaces, the reference geometry.
inline constexpr std::size_t kFirstSolidKind = feature_kind_index<ExtrudeBoss>();
inline constexpr std::size_t kFirstFaceKind = feature_kind_index<Fillet>();
inline constexpr std::size_t kFirstPatternKind = feature_kind_index<LinearPattern>();
inline constexpr std::size_t kFirstBodyKind = feature_kind_index<ImportedBody>();
inline constexpr std::size_t kFirstReferenceKind = feature_kind_index<ReferenceAxis>();

// A stretch of kinds, from where the one before it ends up to `end`, and its three directions;
// `kind` is the index read from the tag.
struct FeatureKindStretch {
    std::size_t end;
    bool (*write)(json::PrettyJsonWriter& w, const FeatureDef& def);
    bool (*value)(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx);
    bool (*read)(json::JsonReader& r, FeatureDef& def, std::size_t kind);
};

bool write_sheet_metal_kinds(json::PrettyJsonWriter& w, const FeatureDef& def);
bool value_sheet_metal_kinds(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx);
bool read_sheet_metal_kinds(json::JsonReader& r, FeatureDef& def, std::size_t kind);

bool write_solid_kinds(json::PrettyJsonWriter& w, const FeatureDef& def);
bool value_solid_kinds(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx);
bool read_solid_kinds(json::JsonReader& r, FeatureDef& def, std::size_t kind);

bool write_face_kinds(json::PrettyJsonWriter& w, const FeatureDef& def);
bool value_face_kinds(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx);
bool read_face_kinds(json::JsonReader& r, FeatureDef& def, std::size_t kind);

bool write_pattern_kinds(json::PrettyJsonWriter& w, const FeatureDef& def);
bool value_pattern_kinds(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx);
bool read_pattern_kinds(json::JsonReader& r, FeatureDef& def, std::size_t kind);

bool write_body_kinds(json::PrettyJsonWriter& w, const FeatureDef& def);
bool value_body_kinds(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx);
bool read_body_kinds(json::JsonReader& r, FeatureDef& def, std::size_t kind);

bool write_reference_kinds(json::PrettyJsonWriter& w, const FeatureDef& def);
bool value_reference_kinds(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx);
bool read_reference_kinds(json::JsonReader& r, FeatureDef& def, std::size_t kind);

}  // namespace cad
