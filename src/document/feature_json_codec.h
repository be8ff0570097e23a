#pragma once
// The generic codec of the feature definition, for the translation units that instantiate it
// (feature_json*.cpp), and for the debug text of feature_value.cpp. Nothing else includes it: every
// other caller goes through the out-of-line functions of feature_json.h.
//
// Each direction over all 53 kinds takes 20 to 40 s to compile, so the kinds are split into six
// stretches of the variant's order, each direction of a stretch in a unit of its own
// (feature_json_<stretch>.cpp writes and gives the debug text, _value.cpp values, _read.cpp reads);
// feature_json.cpp picks the stretch of a definition's kind and reads the variant's frame around it.

#include <cstddef>
#include <string>
#include <utility>

// Everything the 53 kinds hold, described: references and planes beside the kinds' own records.
#include "document/feature_json.h"
#include "document/feature_refs_json.h"
#include "geometry/reference_json.h"
#include "json/codec.h"
#include "json/debug_text.h"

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
    void (*debug)(std::string& out, const FeatureDef& def);
};

// The debug text of the kinds [K0, K1) (json/debug_text.h), compiled with each stretch's writer:
// the description of all 53 kinds, which costs seconds to instantiate, is there already.
template <std::size_t K0, std::size_t K1>
void debug_alternatives(std::string& out, const FeatureDef& def) {
    [&]<std::size_t... J>(std::index_sequence<J...>) {
        ((def.index() == K0 + J ? (json::DebugText<FeatureDef>::alternative<K0 + J>(out, def), true) : false) || ...);
    }
    (std::make_index_sequence<K1 - K0>{});
}

// The debug text of a definition (feature_value.h), picked by the stretch of its kind.
void append_feature_def_debug(std::string& out, const FeatureDef& def);

bool write_sheet_metal_kinds(json::PrettyJsonWriter& w, const FeatureDef& def);
bool value_sheet_metal_kinds(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx);
bool read_sheet_metal_kinds(json::JsonReader& r, FeatureDef& def, std::size_t kind);
void debug_sheet_metal_kinds(std::string& out, const FeatureDef& def);

bool write_solid_kinds(json::PrettyJsonWriter& w, const FeatureDef& def);
bool value_solid_kinds(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx);
bool read_solid_kinds(json::JsonReader& r, FeatureDef& def, std::size_t kind);
void debug_solid_kinds(std::string& out, const FeatureDef& def);

bool write_face_kinds(json::PrettyJsonWriter& w, const FeatureDef& def);
bool value_face_kinds(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx);
bool read_face_kinds(json::JsonReader& r, FeatureDef& def, std::size_t kind);
void debug_face_kinds(std::string& out, const FeatureDef& def);

bool write_pattern_kinds(json::PrettyJsonWriter& w, const FeatureDef& def);
bool value_pattern_kinds(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx);
bool read_pattern_kinds(json::JsonReader& r, FeatureDef& def, std::size_t kind);
void debug_pattern_kinds(std::string& out, const FeatureDef& def);

bool write_body_kinds(json::PrettyJsonWriter& w, const FeatureDef& def);
bool value_body_kinds(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx);
bool read_body_kinds(json::JsonReader& r, FeatureDef& def, std::size_t kind);
void debug_body_kinds(std::string& out, const FeatureDef& def);

bool write_reference_kinds(json::PrettyJsonWriter& w, const FeatureDef& def);
bool value_reference_kinds(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx);
bool read_reference_kinds(json::JsonReader& r, FeatureDef& def, std::size_t kind);
void debug_reference_kinds(std::string& out, const FeatureDef& def);

}  // namespace cad
