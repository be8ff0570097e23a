/*
 * Describes, at compile time, how feature definitions and the records inside them map to and from
 * JSON. Each json_description overload is found through its Tag argument and lists a type's
 * members, each with its rule for a missing or default value; variants built from nested
 * namespaces use Description specialisations instead. kind_alternative then joins the kinds into
 * one variant description. Codec<FeatureDef, Auto> forwards to three functions defined in
 * feature_json.cpp, so including this header does not instantiate the large codec, while the
 * generic codec over the same description is selected with FeatureDefBody.
 */
#pragma once
// File forms of the feature definitions: every one of the 53 kinds and the option, hole,
// pattern, sheet-metal and reference-geometry records inside them. A definition is a one-member
// object keyed by its kind's name in kFeatureKindTexts; Wrap carries its WrapFeature record as
// the member's value, every other kind an object of the named members of its record's
// description. The definition's alternatives are made from the variant's kinds in order, so a
// new kind describes its record and nothing else here.
//
// The rules a member follows are part of the format, and each kind has its own: most members
// are always written, even at their default, and optional ones are written as null when
// absent; a few are left out while they hold their reading default, so that files of simple
// parts stay short (a Hem with an open hem outside the bend writes three members). Where an
// array form may stop before an optional member, the member is optional_defaulted.
//
// FeatureDef's codec is compiled once, in feature_json*.cpp (see feature_json_codec.h): the 53
// kinds are costly to instantiate, and every file layer that writes a part would otherwise pay for
// them. The descriptions stay visible here for the description checks and for code that walks
// them.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "document/feature_def.h"
#include "document/names.h"
#include "json/codec.h"
#include "json/describe.h"

namespace cad::json {

// A text member held in any type that shows itself as a string_view and is made from a
// std::string (the embedded STEP text, which copies of a part share); written and read as a
// plain string.
struct AsText {};
// Passed as the last argument of a member description to select Codec<T, AsText> for that member,
// as EmbeddedStep does for step_text.
inline constexpr AsText as_text{};

// std::string would meet the other two conditions as well, so it is excluded by name. The
// conversion to string_view is what write and value need, and the construction from std::string is
// what read needs; a type lacking either does not match this codec.
template <class T>
requires(!std::is_same_v<T, std::string> && std::is_convertible_v<const T&, std::string_view> &&
         std::is_constructible_v<T, std::string>) struct Codec<T, AsText> {
    static bool write(PrettyJsonWriter& w, const T& v) {
        // The view borrows v's characters for the length of this call, so a large text is not
        // copied just to be written. Nothing here reports failure, hence the constant true.
        w.string(std::string_view(v));
        return true;
    }
    static bool value(const T& v, JsonValue& out, ValueContext&) {
        // The view is copied into a string of its own, so the resulting value does not depend on v
        // staying alive. The context parameter is unnamed because plain text needs nothing from
        // it.
        out = std::string(std::string_view(v));
        return true;
    }
    static bool read(JsonReader& r, T& v) {
        std::string_view s;
        // On failure this returns before v is assigned, so the caller's object keeps what it held.
        if (!read_text(r, "a string", s)) return false;
        // T is built from an owned std::string rather than from s, which is only a view of text
        // held elsewhere. The old content of v is replaced as a whole.
        v = T(std::string(s));
        return true;
    }
};

}  // namespace cad::json

namespace cad {

// An enumeration by the name table kept beside it.
template <class E>
constexpr auto named_enumeration() {
    // Both the type's name and its table of texts come from TypeNames<E>, so an enumeration whose
    // TypeNames lacks either member does not compile here. The texts in that table are the file
    // format: changing one changes what is written and what is accepted on reading.
    return json::enumeration<E>(TypeNames<E>::type_name, TypeNames<E>::names);
}

// ---- small enumerations ----

// The sheet's relief shapes, which a flange's options may override.
template <int = 0>
constexpr auto json_description(json::Tag<Relief>) {
    // The unused int parameter, repeated on the overloads below, makes each one a function
    // template, so its deduced return type is worked out only where the description is used. The
    // overload is found by argument-dependent lookup: Tag<Relief> brings in the namespace of
    // Relief, so these functions have to stay in that namespace.
    return named_enumeration<Relief>();
}

template <int = 0>
constexpr auto json_description(json::Tag<HoleStandard>) {
    // The one-line overloads from here to JogPosition differ only in their type. A new enumeration
    // used as a member needs its own overload of this shape as well as its name table.
    return named_enumeration<HoleStandard>();
}
template <int = 0>
constexpr auto json_description(json::Tag<ThreadForm>) {
    return named_enumeration<ThreadForm>();
}
template <int = 0>
constexpr auto json_description(json::Tag<ClearanceFit>) {
    return named_enumeration<ClearanceFit>();
}
template <int = 0>
constexpr auto json_description(json::Tag<ThreadSeries>) {
    return named_enumeration<ThreadSeries>();
}
template <int = 0>
constexpr auto json_description(json::Tag<Handedness>) {
    return named_enumeration<Handedness>();
}
template <int = 0>
constexpr auto json_description(json::Tag<WeldmentProfileKind>) {
    return named_enumeration<WeldmentProfileKind>();
}
template <int = 0>
constexpr auto json_description(json::Tag<WrapMode>) {
    return named_enumeration<WrapMode>();
}
template <int = 0>
constexpr auto json_description(json::Tag<CombineOp>) {
    return named_enumeration<CombineOp>();
}
template <int = 0>
constexpr auto json_description(json::Tag<FillPatternLayout>) {
    return named_enumeration<FillPatternLayout>();
}
template <int = 0>
constexpr auto json_description(json::Tag<FlangeDirection>) {
    return named_enumeration<FlangeDirection>();
}
template <int = 0>
constexpr auto json_description(json::Tag<EdgeFlangePosition>) {
    // MiterFlange leaves its position out while it is BendOutside, so that enumerator has to
    // remain the value a missing key reads as.
    return named_enumeration<EdgeFlangePosition>();
}
template <int = 0>
constexpr auto json_description(json::Tag<FlangeLengthReference>) {
    return named_enumeration<FlangeLengthReference>();
}
template <int = 0>
constexpr auto json_description(json::Tag<FlangeRelief>) {
    // FromSheet is the value SketchedBend reads when its relief key is missing, whatever its
    // record starts with.
    return named_enumeration<FlangeRelief>();
}
template <int = 0>
constexpr auto json_description(json::Tag<HemPosition>) {
    // Hem leaves its position out at BendOutside. Changing the reading default without changing
    // that rule would alter the meaning of files that lack the key.
    return named_enumeration<HemPosition>();
}
template <int = 0>
constexpr auto json_description(json::Tag<JogFixedSide>) {
    return named_enumeration<JogFixedSide>();
}
template <int = 0>
constexpr auto json_description(json::Tag<JogOffsetMeasure>) {
    return named_enumeration<JogOffsetMeasure>();
}
template <int = 0>
constexpr auto json_description(json::Tag<JogPosition>) {
    return named_enumeration<JogPosition>();
}

// ---- records ----

template <int = 0>
constexpr auto json_description(json::Tag<ThreadSpec>) {
    using namespace json;
    // Only `form` may be missing on reading, and it is still written at its default because it has
    // no omit_when. The order of members matters beyond looks: an array form has no keys, so a
    // member is known there by its place, and moving or inserting one changes that form.
    return record<ThreadSpec>("ThreadSpec", required("standard", &ThreadSpec::standard),
                              defaulted("form", &ThreadSpec::form), required("designation", &ThreadSpec::designation),
                              required("major_diameter", &ThreadSpec::major_diameter),
                              required("pitch", &ThreadSpec::pitch));
}

// Standard and size alone make a complete wizard choice, in either form.
template <int = 0>
constexpr auto json_description(json::Tag<HoleWizardSpec>) {
    using namespace json;
    // `fit` and `thread_series` have no omit_when, so a choice of standard and size alone is
    // written with four members, the last two null. Reading accepts the same choice with both of
    // those keys missing. Keeping them last is what lets an array end after its second entry.
    return record<HoleWizardSpec>("HoleWizardSpec", required("standard", &HoleWizardSpec::standard),
                                  required("size", &HoleWizardSpec::size),
                                  optional_defaulted("fit", &HoleWizardSpec::fit),
                                  optional_defaulted("thread_series", &HoleWizardSpec::thread_series));
}

template <int = 0>
constexpr auto json_description(json::Tag<WeldmentProfile>) {
    using namespace json;
    // All four members are required, so there is no profile with a dimension taken from a default.
    // The unit is part of the key, as in "width_mm", so renaming a key is a format change.
    return record<WeldmentProfile>(
        "WeldmentProfile", required("kind", &WeldmentProfile::kind), required("width_mm", &WeldmentProfile::width_mm),
        required("height_mm", &WeldmentProfile::height_mm), required("thickness_mm", &WeldmentProfile::thickness_mm));
}

template <int = 0>
constexpr auto json_description(json::Tag<WrapFeature>) {
    using namespace json;
    // This record is itself the kind's value in a definition: the outer key comes from
    // kFeatureKindTexts, not from the name given here. See kKindIsNewtype for the place where that
    // is decided.
    return record<WrapFeature>("WrapFeature", required("sketch", &WrapFeature::sketch),
                               required("face", &WrapFeature::face), required("mode", &WrapFeature::mode),
                               required("depth", &WrapFeature::depth));
}

// The reference axis is left out while there is none, as the part model's pattern record has
// it, rather than written as null; a reader takes a missing key and a null alike.
template <int = 0>
constexpr auto json_description(json::Tag<PatternDirection2>) {
    using namespace json;
    // The dvec3 argument selects the DVec3 record form for `direction`, where a plain vector
    // member would follow its own type's codec. A second direction with no reference axis is
    // written with three members; with one, `axis_ref` is added as a fourth.
    return record<PatternDirection2>("PatternDirection2", required("direction", &PatternDirection2::direction, dvec3),
                                     required("count", &PatternDirection2::count),
                                     required("spacing", &PatternDirection2::spacing),
                                     optional_defaulted("axis_ref", &PatternDirection2::axis_ref).omit_when(is_none));
}

template <int = 0>
constexpr auto json_description(json::Tag<TablePatternRow>) {
    using namespace json;
    // A row is an object with one `offset` member, not a bare vector, so an array of rows is an
    // array of such objects.
    return record<TablePatternRow>("TablePatternRow", required("offset", &TablePatternRow::offset, dvec3));
}

template <int = 0>
constexpr auto json_description(json::Tag<OpenProfileFlange>) {
    using namespace json;
    // `reverse_thickness` is written even when false. BaseFlange drops the whole open_profile
    // member when there is none, so this record appears only for a flange that has one.
    return record<OpenProfileFlange>("OpenProfileFlange", required("depth_mm", &OpenProfileFlange::depth_mm),
                                     defaulted("reverse_thickness", &OpenProfileFlange::reverse_thickness));
}

// Every member of the two option records may be missing; FlangeOptions writes only what it
// holds, so options holding nothing are "{}".
template <int = 0>
constexpr auto json_description(json::Tag<FlangeOptions>) {
    using namespace json;
    // Each member pairs a tolerant reading rule with a matching rule for leaving it out: is_none
    // for the two optionals and equals<false> for the flag. Options that hold just a radius
    // therefore write the one member `radius_mm`, and reading that back leaves the other two at
    // their defaults.
    return record<FlangeOptions>(
        "FlangeOptions", optional_defaulted("radius_mm", &FlangeOptions::radius_mm).omit_when(is_none),
        defaulted("reverse_direction", &FlangeOptions::reverse_direction).omit_when(equals<false>),
        optional_defaulted("relief_type", &FlangeOptions::relief_type).omit_when(is_none));
}

template <int = 0>
constexpr auto json_description(json::Tag<SketchedBendOptions>) {
    using namespace json;
    // Unlike FlangeOptions, this record always writes `fixed_side` and `position`, so it is never
    // an empty object. With no radius and no reversal it has exactly those two members.
    // SketchedBend avoids even that by leaving out options that are default as a whole.
    return record<SketchedBendOptions>(
        "SketchedBendOptions", defaulted("fixed_side", &SketchedBendOptions::fixed_side),
        defaulted("position", &SketchedBendOptions::position),
        defaulted("reverse_direction", &SketchedBendOptions::reverse_direction).omit_when(equals<false>),
        optional_defaulted("radius_mm", &SketchedBendOptions::radius_mm).omit_when(is_none));
}

// Left-out rules of a few members, as predicates on the member.
struct IsOpenHem {
    // The test looks only at which alternative is held, which is enough because Open has no
    // described members that could be lost. A predicate like this must hold only for the value
    // that a missing key reads as; otherwise writing and reading back would change the part.
    constexpr bool operator()(const HemType& t) const { return std::holds_alternative<hem_type::Open>(t); }
};
struct IsOneDirection {
    // The same rule as for open hems: OneDirection carries no described members, so dropping the
    // key loses nothing. MidPlane and TwoDirections make this false and are written.
    constexpr bool operator()(const RevolveDirection& d) const {
        return std::holds_alternative<revolve_direction::OneDirection>(d);
    }
};
// One predicate serves every options record, since its call operator is a template. That operator
// is not constexpr, but the empty object itself can still be part of a constexpr description.
struct IsDefaultOptions {
    template <class O>
    bool operator()(const O& options) const {
        // The call depends on O, so is_default is looked up again when the template is
        // instantiated, including in the namespace of O. An options record used with this
        // predicate needs an is_default that accepts it.
        return is_default(options);
    }
};

// ---- the feature kinds: each kind's members, under the kind's name (kFeatureKindTexts) ----

// ---- sheet metal ----

template <int = 0>
constexpr auto json_description(json::Tag<BaseFlange>) {
    using namespace json;
    // A closed profile has no `open_profile` key at all, so the flange then writes only `sketch`
    // and `direction`.
    return record<BaseFlange>("BaseFlange", required("sketch", &BaseFlange::sketch),
                              required("direction", &BaseFlange::direction),
                              optional_defaulted("open_profile", &BaseFlange::open_profile).omit_when(is_none));
}

template <int = 0>
constexpr auto json_description(json::Tag<EdgeFlange>) {
    using namespace json;
    // Only `edge` and `length_mm` must be present in a file. `angle_deg`, `position`, `relief` and
    // `length_reference` are written even at their defaults, while default `options` vanish as a
    // whole. A flange with default options therefore writes six members, and one with a changed
    // option writes seven.
    return record<EdgeFlange>(
        "EdgeFlange", required("edge", &EdgeFlange::edge), defaulted("angle_deg", &EdgeFlange::angle_deg),
        required("length_mm", &EdgeFlange::length_mm), defaulted("position", &EdgeFlange::position),
        defaulted("relief", &EdgeFlange::relief), defaulted("length_reference", &EdgeFlange::length_reference),
        defaulted("options", &EdgeFlange::options).omit_when(IsDefaultOptions{}));
}

template <int = 0>
constexpr auto json_description(json::Tag<MiterFlange>) {
    using namespace json;
    // The bend radius sits directly in this record instead of in an options record as for
    // EdgeFlange. `position` also differs: here it is left out at BendOutside, while EdgeFlange
    // writes its position in every case. The two forms cannot be swapped without changing files.
    return record<MiterFlange>(
        "MiterFlange", required("edges", &MiterFlange::edges), defaulted("angle_deg", &MiterFlange::angle_deg),
        required("length_mm", &MiterFlange::length_mm), defaulted("relief", &MiterFlange::relief),
        defaulted("length_reference", &MiterFlange::length_reference),
        defaulted("position", &MiterFlange::position).omit_when(equals<EdgeFlangePosition::BendOutside>),
        optional_defaulted("radius_mm", &MiterFlange::radius_mm).omit_when(is_none));
}

template <int = 0>
constexpr auto json_description(json::Tag<Hem>) {
    using namespace json;
    // `gap_mm` has no omit rule and is written for every hem type, next to `edge` and `length_mm`.
    // The last two members follow separate rules: a rolled hem at BendOutside writes four members,
    // and a rolled hem in another position writes five.
    return record<Hem>("Hem", required("edge", &Hem::edge), required("length_mm", &Hem::length_mm),
                       defaulted("gap_mm", &Hem::gap_mm), defaulted("hem_type", &Hem::hem_type).omit_when(IsOpenHem{}),
                       defaulted("position", &Hem::position).omit_when(equals<HemPosition::BendOutside>));
}

template <int = 0>
constexpr auto json_description(json::Tag<Jog>) {
    using namespace json;
    // The angle is the only member a file may lack. It is written regardless, so a changed default
    // does not affect jogs in files already written with this form.
    return record<Jog>("Jog", required("edge", &Jog::edge), defaulted("angle_deg", &Jog::angle_deg),
                       required("offset_mm", &Jog::offset_mm), required("length_mm", &Jog::length_mm));
}

template <int = 0>
constexpr auto json_description(json::Tag<SketchedJog>) {
    using namespace json;
    // Nothing here is left out, so all eight members are written for every sketched jog. On
    // reading, only `sketch` and `offset_mm` must be there; the other six fall back to their
    // defaults.
    return record<SketchedJog>(
        "SketchedJog", required("sketch", &SketchedJog::sketch), defaulted("fixed_side", &SketchedJog::fixed_side),
        required("offset_mm", &SketchedJog::offset_mm), defaulted("offset_measure", &SketchedJog::offset_measure),
        defaulted("position", &SketchedJog::position), defaulted("angle_deg", &SketchedJog::angle_deg),
        defaulted("reverse_direction", &SketchedJog::reverse_direction),
        defaulted("fix_projected_length", &SketchedJog::fix_projected_length));
}

// A file without `relief` means the sheet's relief, whatever a new bend starts with.
template <int = 0>
constexpr auto json_description(json::Tag<SketchedBend>) {
    using namespace json;
    // defaulted_to fixes the reading default here instead of taking the one in the record.
    // `relief` is still written in every case, including FromSheet, so a file states the choice
    // and the fallback matters only when the key is missing.
    return record<SketchedBend>("SketchedBend", required("sketch", &SketchedBend::sketch),
                                defaulted("angle_deg", &SketchedBend::angle_deg),
                                defaulted_to("relief", &SketchedBend::relief, FlangeRelief::FromSheet),
                                defaulted("options", &SketchedBend::options).omit_when(IsDefaultOptions{}));
}

template <int = 0>
constexpr auto json_description(json::Tag<ConvertToSheetMetal>) {
    using namespace json;
    // `rip_gap_mm` is written even when nothing is ripped. A conversion that does not reverse the
    // thickness writes three members: the fixed face, the bend edges and the gap.
    return record<ConvertToSheetMetal>(
        "ConvertToSheetMetal", required("fixed_face", &ConvertToSheetMetal::fixed_face),
        required("bend_edges", &ConvertToSheetMetal::bend_edges),
        defaulted("reverse_thickness", &ConvertToSheetMetal::reverse_thickness).omit_when(equals<false>),
        defaulted("rip_gap_mm", &ConvertToSheetMetal::rip_gap_mm));
}

template <int = 0>
constexpr auto json_description(json::Tag<InsertBends>) {
    using namespace json;
    // An empty list of rip edges and a missing key mean the same, so the empty list is not
    // written. Without rips the record has two members, `fixed_face` and `rip_gap_mm`; with at
    // least one edge it has three.
    return record<InsertBends>("InsertBends", required("fixed_face", &InsertBends::fixed_face),
                               defaulted("rip_edges", &InsertBends::rip_edges).omit_when(is_empty),
                               defaulted("rip_gap_mm", &InsertBends::rip_gap_mm));
}

template <int = 0>
constexpr auto json_description(json::Tag<Rip>) {
    using namespace json;
    // The edges are required here, while InsertBends may lack its rip edges: a rip record without
    // an edges key is not accepted.
    return record<Rip>("Rip", required("edges", &Rip::edges), defaulted("gap_mm", &Rip::gap_mm));
}

// ---- solids from sketches ----

template <int = 0>
constexpr auto json_description(json::Tag<ExtrudeBoss>) {
    using namespace json;
    // The first four members are required and the other seven may be missing when read. No omit
    // rule is used, so all eleven are written, with `selected_contours` as null when there is no
    // selection. The second direction's length and end are written even while `direction_2` is at
    // its default.
    return record<ExtrudeBoss>(
        "ExtrudeBoss", required("sketch", &ExtrudeBoss::sketch), required("distance", &ExtrudeBoss::distance),
        required("reverse", &ExtrudeBoss::reverse), required("symmetric", &ExtrudeBoss::symmetric),
        optional_defaulted("selected_contours", &ExtrudeBoss::selected_contours),
        defaulted("merge_result", &ExtrudeBoss::merge_result), defaulted("start", &ExtrudeBoss::start),
        defaulted("end", &ExtrudeBoss::end), defaulted("direction_2", &ExtrudeBoss::direction_2),
        defaulted("distance_2", &ExtrudeBoss::distance_2), defaulted("end_2", &ExtrudeBoss::end_2));
}

template <int = 0>
constexpr auto json_description(json::Tag<ExtrudeCut>) {
    using namespace json;
    // A cut has `through_all` in the place where a boss has `symmetric`, and it has no
    // `merge_result`, so ten members are written in every case. Since places differ from
    // ExtrudeBoss after the third member, an array for one cannot be read as the other.
    return record<ExtrudeCut>(
        "ExtrudeCut", required("sketch", &ExtrudeCut::sketch), required("distance", &ExtrudeCut::distance),
        required("reverse", &ExtrudeCut::reverse), required("through_all", &ExtrudeCut::through_all),
        optional_defaulted("selected_contours", &ExtrudeCut::selected_contours), defaulted("start", &ExtrudeCut::start),
        defaulted("end", &ExtrudeCut::end), defaulted("direction_2", &ExtrudeCut::direction_2),
        defaulted("distance_2", &ExtrudeCut::distance_2), defaulted("end_2", &ExtrudeCut::end_2));
}

template <int = 0>
constexpr auto json_description(json::Tag<Loft>) {
    using namespace json;
    // Both members are required, so a file has to say whether the loft is ruled instead of relying
    // on a default.
    return record<Loft>("Loft", required("sketches", &Loft::sketches), required("ruled", &Loft::ruled));
}

template <int = 0>
constexpr auto json_description(json::Tag<Revolve>) {
    using namespace json;
    // Neither axis vector passes dvec3, so each takes the form of its own type's codec; adding
    // dvec3 as in CircularPattern would select a different form. `direction` and `axis_ref` are
    // the members that can be left out: a one-direction revolve with no axis reference writes six
    // members, down from eight.
    return record<Revolve>("Revolve", required("sketch", &Revolve::sketch),
                           required("axis_origin", &Revolve::axis_origin), required("axis_dir", &Revolve::axis_dir),
                           required("angle", &Revolve::angle), defaulted("merge_result", &Revolve::merge_result),
                           defaulted("cut", &Revolve::cut),
                           defaulted("direction", &Revolve::direction).omit_when(IsOneDirection{}),
                           optional_defaulted("axis_ref", &Revolve::axis_ref).omit_when(is_none));
}

template <int = 0>
constexpr auto json_description(json::Tag<Sweep>) {
    using namespace json;
    // The two kinds of path are separate optional members, and both are written with null for an
    // absent one. A sweep along a sketch therefore has a value in `path_sketch` and null in
    // `helix_path`. Files may lack either key, which reads the same as null.
    return record<Sweep>("Sweep", required("profile_sketch", &Sweep::profile_sketch),
                         optional_defaulted("path_sketch", &Sweep::path_sketch),
                         optional_defaulted("helix_path", &Sweep::helix_path),
                         defaulted("merge_result", &Sweep::merge_result));
}

template <int = 0>
constexpr auto json_description(json::Tag<Helix>) {
    using namespace json;
    // `handedness` alone may be missing. Radius, pitch and revolutions have no fallback, so a
    // helix is not completed from defaults when one of them is absent.
    return record<Helix>("Helix", required("plane", &Helix::plane), required("radius", &Helix::radius),
                         required("pitch", &Helix::pitch), required("revolutions", &Helix::revolutions),
                         defaulted("handedness", &Helix::handedness));
}

template <int = 0>
constexpr auto json_description(json::Tag<Weldment>) {
    using namespace json;
    // `profile` is written through the WeldmentProfile description if that is its type, so its
    // dimensions nest one level below this record instead of standing beside `path_sketch`.
    return record<Weldment>("Weldment", required("path_sketch", &Weldment::path_sketch),
                            required("profile", &Weldment::profile));
}

// ---- faces and edges ----

template <int = 0>
constexpr auto json_description(json::Tag<Fillet>) {
    using namespace json;
    // A plain constant-radius fillet still writes four members, with `per_edge_radii` and
    // `end_radius` null. `radius` remains required even when per-edge radii are given, so a file
    // with those alone is not enough.
    return record<Fillet>("Fillet", required("edges", &Fillet::edges), required("radius", &Fillet::radius),
                          optional_defaulted("per_edge_radii", &Fillet::per_edge_radii),
                          optional_defaulted("end_radius", &Fillet::end_radius));
}

template <int = 0>
constexpr auto json_description(json::Tag<FaceFillet>) {
    using namespace json;
    // The two sets are separate required members, not a list of sets, so which face belongs to
    // which side is kept by the key.
    return record<FaceFillet>("FaceFillet", required("face_set1", &FaceFillet::face_set1),
                              required("face_set2", &FaceFillet::face_set2), required("radius", &FaceFillet::radius));
}

template <int = 0>
constexpr auto json_description(json::Tag<FullRoundFillet>) {
    using namespace json;
    // No radius appears in this form. The three faces are told apart by their keys; in an array
    // the centre face is the second entry.
    return record<FullRoundFillet>("FullRoundFillet", required("side_face1", &FullRoundFillet::side_face1),
                                   required("center_face", &FullRoundFillet::center_face),
                                   required("side_face2", &FullRoundFillet::side_face2));
}

template <int = 0>
constexpr auto json_description(json::Tag<Chamfer>) {
    using namespace json;
    // A chamfer given by distance alone writes `angle` as null instead of dropping the key.
    // Reading also accepts a record without it.
    return record<Chamfer>("Chamfer", required("edges", &Chamfer::edges), required("distance", &Chamfer::distance),
                           optional_defaulted("angle", &Chamfer::angle));
}

template <int = 0>
constexpr auto json_description(json::Tag<MoveFace>) {
    using namespace json;
    return record<MoveFace>("MoveFace", required("face", &MoveFace::face), required("offset", &MoveFace::offset));
}

template <int = 0>
constexpr auto json_description(json::Tag<Dome>) {
    using namespace json;
    // `reverse` and `elliptical` may be missing when read but are written even at their defaults,
    // so a dome is written with four members in every case.
    return record<Dome>("Dome", required("face", &Dome::face), required("height", &Dome::height),
                        defaulted("reverse", &Dome::reverse), defaulted("elliptical", &Dome::elliptical));
}

template <int = 0>
constexpr auto json_description(json::Tag<Draft>) {
    using namespace json;
    // The origin and normal of the neutral plane are required even when `neutral_plane` is also
    // given, so the geometry can be read without following a reference. That reference is dropped
    // while absent, leaving five members. The three vectors pass dvec3 and so use the DVec3 record
    // form.
    return record<Draft>("Draft", required("faces", &Draft::faces),
                         required("pull_direction", &Draft::pull_direction, dvec3), required("angle", &Draft::angle),
                         required("neutral_plane_origin", &Draft::neutral_plane_origin, dvec3),
                         required("neutral_plane_normal", &Draft::neutral_plane_normal, dvec3),
                         optional_defaulted("neutral_plane", &Draft::neutral_plane).omit_when(is_none));
}

template <int = 0>
constexpr auto json_description(json::Tag<Shell>) {
    using namespace json;
    // `outward` appears only when it is true: an inward shell writes two members and an outward
    // one writes three.
    return record<Shell>("Shell", required("faces", &Shell::faces), required("thickness", &Shell::thickness),
                         defaulted("outward", &Shell::outward).omit_when(equals<false>));
}

template <int = 0>
constexpr auto json_description(json::Tag<Hole>) {
    using namespace json;
    // A hole without a wizard choice has no `wizard` key, unlike the optional lengths inside its
    // kind, which are written as null.
    return record<Hole>("Hole", required("sketch", &Hole::sketch), required("kind", &Hole::kind),
                        optional_defaulted("wizard", &Hole::wizard).omit_when(is_none));
}

// ---- patterns ----

template <int = 0>
constexpr auto json_description(json::Tag<LinearPattern>) {
    using namespace json;
    // Two styles of absence meet here. `axis_ref` and `target_body` are written as null, while an
    // empty `skipped`, an empty `extra_features` and an absent `direction_2` are left out. The
    // simplest pattern thus writes six members and a full one nine. PatternDirection2 drops its
    // own `axis_ref` instead of writing null, so the rule cannot be copied from one to the other.
    return record<LinearPattern>("LinearPattern", required("feature", &LinearPattern::feature),
                                 required("direction", &LinearPattern::direction, dvec3),
                                 optional_defaulted("axis_ref", &LinearPattern::axis_ref),
                                 optional_defaulted("target_body", &LinearPattern::target_body),
                                 required("count", &LinearPattern::count), required("spacing", &LinearPattern::spacing),
                                 defaulted("skipped", &LinearPattern::skipped).omit_when(is_empty),
                                 defaulted("extra_features", &LinearPattern::extra_features).omit_when(is_empty),
                                 optional_defaulted("direction_2", &LinearPattern::direction_2).omit_when(is_none));
}

template <int = 0>
constexpr auto json_description(json::Tag<CircularPattern>) {
    using namespace json;
    // The axis is required as numbers even when `axis_ref` names one. With nothing skipped and no
    // extra features, seven members are written, two of which may be null; each list that holds
    // something adds one, up to nine.
    return record<CircularPattern>("CircularPattern", required("feature", &CircularPattern::feature),
                                   required("axis_origin", &CircularPattern::axis_origin, dvec3),
                                   required("axis_dir", &CircularPattern::axis_dir, dvec3),
                                   required("count", &CircularPattern::count),
                                   required("total_angle", &CircularPattern::total_angle),
                                   optional_defaulted("axis_ref", &CircularPattern::axis_ref),
                                   optional_defaulted("target_body", &CircularPattern::target_body),
                                   defaulted("skipped", &CircularPattern::skipped).omit_when(is_empty),
                                   defaulted("extra_features", &CircularPattern::extra_features).omit_when(is_empty));
}

template <int = 0>
constexpr auto json_description(json::Tag<Mirror>) {
    using namespace json;
    // `plane` is required whichever reference goes with it. `plane_ref` and `target_body` are null
    // when absent, but `plane_face` is dropped, so a mirror without a face reference writes four
    // members.
    return record<Mirror>("Mirror", required("features", &Mirror::features), required("plane", &Mirror::plane),
                          optional_defaulted("plane_ref", &Mirror::plane_ref),
                          optional_defaulted("target_body", &Mirror::target_body),
                          optional_defaulted("plane_face", &Mirror::plane_face).omit_when(is_none));
}

template <int = 0>
constexpr auto json_description(json::Tag<SketchPattern>) {
    using namespace json;
    // There is no count or spacing here; the feature and the sketch are all a file gives, and both
    // are required.
    return record<SketchPattern>("SketchPattern", required("feature", &SketchPattern::feature),
                                 required("sketch", &SketchPattern::sketch));
}

template <int = 0>
constexpr auto json_description(json::Tag<CurvePattern>) {
    using namespace json;
    // Four members are required: the feature, both ends of the curve and the count. The remaining
    // four may be missing on reading, yet all eight are written, `spacing` included when
    // `equal_spacing` is set.
    return record<CurvePattern>("CurvePattern", required("feature", &CurvePattern::feature),
                                required("curve_start", &CurvePattern::curve_start, dvec3),
                                required("curve_end", &CurvePattern::curve_end, dvec3),
                                required("count", &CurvePattern::count), defaulted("spacing", &CurvePattern::spacing),
                                defaulted("equal_spacing", &CurvePattern::equal_spacing),
                                defaulted("align_tangent", &CurvePattern::align_tangent),
                                optional_defaulted("target_body", &CurvePattern::target_body));
}

template <int = 0>
constexpr auto json_description(json::Tag<FillPattern>) {
    using namespace json;
    // The first nine members are required, so the frame, size and layout of the filled area have
    // no fallback. `stagger_angle` is written for every layout, not just one that uses it, and an
    // absent `target_body` is written as null. That makes eleven members each time.
    return record<FillPattern>(
        "FillPattern", required("feature", &FillPattern::feature), required("origin", &FillPattern::origin, dvec3),
        required("x_axis", &FillPattern::x_axis, dvec3), required("y_axis", &FillPattern::y_axis, dvec3),
        required("width", &FillPattern::width), required("height", &FillPattern::height),
        required("spacing", &FillPattern::spacing), required("margin", &FillPattern::margin),
        required("layout", &FillPattern::layout), defaulted("stagger_angle", &FillPattern::stagger_angle),
        optional_defaulted("target_body", &FillPattern::target_body));
}

template <int = 0>
constexpr auto json_description(json::Tag<TablePattern>) {
    using namespace json;
    // `offsets` is required even when `csv` is present, so a file cannot give the table as csv
    // alone. Without csv or a target body the last two members are null.
    return record<TablePattern>(
        "TablePattern", required("feature", &TablePattern::feature), required("offsets", &TablePattern::offsets),
        optional_defaulted("csv", &TablePattern::csv), optional_defaulted("target_body", &TablePattern::target_body));
}

// ---- bodies and surfaces ----

template <int = 0>
constexpr auto json_description(json::Tag<ImportedBody>) {
    using namespace json;
    // Both members are required, and nothing here loads what `path` points to: the description
    // only carries the two values to and from the file.
    return record<ImportedBody>("ImportedBody", required("path", &ImportedBody::path),
                                required("label", &ImportedBody::label));
}

template <int = 0>
constexpr auto json_description(json::Tag<EmbeddedStep>) {
    using namespace json;
    // as_text makes the STEP text an ordinary JSON string even though the member is not a
    // std::string. Without it the member would need a codec of its own type. The whole text is
    // stored in the definition, so no path is kept.
    return record<EmbeddedStep>("EmbeddedStep", required("label", &EmbeddedStep::label),
                                required("step_text", &EmbeddedStep::step_text, json::as_text));
}

template <int = 0>
constexpr auto json_description(json::Tag<DerivedBody>) {
    using namespace json;
    // Here `label` may be missing, while ImportedBody and EmbeddedStep require theirs. It is still
    // written at its default, and an absent `mirror` is written as null, so the record always has
    // three members.
    return record<DerivedBody>("DerivedBody", required("path", &DerivedBody::path),
                               optional_defaulted("mirror", &DerivedBody::mirror),
                               defaulted("label", &DerivedBody::label));
}

template <int = 0>
constexpr auto json_description(json::Tag<Combine>) {
    using namespace json;
    // The target and the tools have separate keys because their roles differ. All three members
    // are required, so the operation is never assumed.
    return record<Combine>("Combine", required("op", &Combine::op), required("target_body", &Combine::target_body),
                           required("tool_bodies", &Combine::tool_bodies));
}

template <int = 0>
constexpr auto json_description(json::Tag<SplitBody>) {
    using namespace json;
    return record<SplitBody>("SplitBody", required("body", &SplitBody::body), required("plane", &SplitBody::plane));
}

template <int = 0>
constexpr auto json_description(json::Tag<SplitLine>) {
    using namespace json;
    // `faces` may be missing when read but is written even when empty, unlike the lists that use
    // omit_when(is_empty). `mode` is required, so there is no assumed way of splitting.
    return record<SplitLine>("SplitLine", required("body", &SplitLine::body), defaulted("faces", &SplitLine::faces),
                             required("mode", &SplitLine::mode));
}

template <int = 0>
constexpr auto json_description(json::Tag<SurfaceExtrude>) {
    using namespace json;
    // This matches the first five members of ExtrudeBoss in names and order. It stops there, with
    // no start, end or second direction, so those keys have no place in a surface extrusion.
    return record<SurfaceExtrude>(
        "SurfaceExtrude", required("sketch", &SurfaceExtrude::sketch), required("distance", &SurfaceExtrude::distance),
        required("reverse", &SurfaceExtrude::reverse), required("symmetric", &SurfaceExtrude::symmetric),
        optional_defaulted("selected_contours", &SurfaceExtrude::selected_contours));
}

template <int = 0>
constexpr auto json_description(json::Tag<SurfaceRevolve>) {
    using namespace json;
    // As in Revolve, the axis vectors pass no dvec3 and follow their own type's form. All four
    // members are required; there is no direction, cut or axis reference to fall back on.
    return record<SurfaceRevolve>("SurfaceRevolve", required("sketch", &SurfaceRevolve::sketch),
                                  required("axis_origin", &SurfaceRevolve::axis_origin),
                                  required("axis_dir", &SurfaceRevolve::axis_dir),
                                  required("angle", &SurfaceRevolve::angle));
}

template <int = 0>
constexpr auto json_description(json::Tag<OffsetSurface>) {
    using namespace json;
    return record<OffsetSurface>("OffsetSurface", required("face", &OffsetSurface::face),
                                 required("distance", &OffsetSurface::distance));
}

template <int = 0>
constexpr auto json_description(json::Tag<TrimSurface>) {
    using namespace json;
    // The side to keep is a required flag and has no default, so a file that lacks it is not read
    // as keeping either side.
    return record<TrimSurface>("TrimSurface", required("body", &TrimSurface::body),
                               required("plane", &TrimSurface::plane),
                               required("keep_positive", &TrimSurface::keep_positive));
}

template <int = 0>
constexpr auto json_description(json::Tag<Knit>) {
    using namespace json;
    // A missing tolerance takes the record's default, but the value in use is written each time,
    // so reading the file back does not depend on that default.
    return record<Knit>("Knit", required("bodies", &Knit::bodies), defaulted("tolerance_mm", &Knit::tolerance_mm));
}

template <int = 0>
constexpr auto json_description(json::Tag<Thicken>) {
    using namespace json;
    // `symmetric` is written when false as well, so the record has three members in every case.
    return record<Thicken>("Thicken", required("body", &Thicken::body),
                           required("thickness_mm", &Thicken::thickness_mm),
                           defaulted("symmetric", &Thicken::symmetric));
}

// The transform's vectors are plain three-number arrays, not DVec3 records, and their
// errors say so ("an array of length 3").
template <int = 0>
constexpr auto json_description(json::Tag<MoveCopyBody>) {
    using namespace json;
    // `copies` and `copy_body_ids` may both be missing on reading, but they are written even for a
    // plain move, giving seven members. The description does not compare the number of copies with
    // the number of ids; it only carries both.
    return record<MoveCopyBody>(
        "MoveCopyBody", required("bodies", &MoveCopyBody::bodies), required("translation", &MoveCopyBody::translation),
        required("rotation_origin", &MoveCopyBody::rotation_origin),
        required("rotation_axis", &MoveCopyBody::rotation_axis), required("angle_deg", &MoveCopyBody::angle_deg),
        defaulted("copies", &MoveCopyBody::copies), defaulted("copy_body_ids", &MoveCopyBody::copy_body_ids));
}

template <int = 0>
constexpr auto json_description(json::Tag<DeleteKeepBody>) {
    using namespace json;
    // `keep` turns the meaning of `bodies` around, so it is written in both states even though a
    // missing key reads as the default.
    return record<DeleteKeepBody>("DeleteKeepBody", required("bodies", &DeleteKeepBody::bodies),
                                  defaulted("keep", &DeleteKeepBody::keep));
}

template <int = 0>
constexpr auto json_description(json::Tag<Rib>) {
    using namespace json;
    // All four members are required, including `flip`, so the side of the rib is stated in each
    // file.
    return record<Rib>("Rib", required("sketch", &Rib::sketch), required("thickness_mm", &Rib::thickness_mm),
                       required("height_mm", &Rib::height_mm), required("flip", &Rib::flip));
}

// ---- reference geometry ----

template <int = 0>
constexpr auto json_description(json::Tag<ReferenceAxis>) {
    using namespace json;
    // The record keeps its own `source` key, so a definition nests twice: the kind's name holds an
    // object, and that object holds `source`. The four reference kinds share this one-member
    // shape.
    return record<ReferenceAxis>("ReferenceAxis", required("source", &ReferenceAxis::source));
}

template <int = 0>
constexpr auto json_description(json::Tag<ReferencePlane>) {
    using namespace json;
    return record<ReferencePlane>("ReferencePlane", required("plane", &ReferencePlane::plane));
}

template <int = 0>
constexpr auto json_description(json::Tag<ReferencePoint>) {
    using namespace json;
    return record<ReferencePoint>("ReferencePoint", required("source", &ReferencePoint::source));
}

template <int = 0>
constexpr auto json_description(json::Tag<CoordinateSystem>) {
    using namespace json;
    // Giving the value directly under the kind's name, as a newtype would, is a different form and
    // would not match files that carry the `system` key.
    return record<CoordinateSystem>("CoordinateSystem", required("system", &CoordinateSystem::system));
}

// ---- the feature definition ----

namespace feature_json_detail {
// Wrap's member holds its record as the value, written as the other kinds' members are.
template <class Kind>
inline constexpr bool kKindIsNewtype = std::is_same_v<Kind, WrapFeature>;

// A definition is a one-member object keyed by its kind's name; its value is the kind's record.
template <std::size_t I>
constexpr auto kind_alternative() {
    using Kind = std::variant_alternative_t<I, FeatureDef::Variant>;
    constexpr std::string_view name = kFeatureKindTexts[I].name;
    // The choice is made during compilation, so only one of the two branches is instantiated for a
    // given kind.
    if constexpr (kKindIsNewtype<Kind>) {
        // No member pointer is given: the alternative's own record is the value, handled through
        // its description.
        return json::newtype(name);
    } else {
        // No members are listed either; they come from the description of the alternative's
        // record, which is why each kind needs one.
        return json::struct_variant(name);
    }
}
}  // namespace feature_json_detail

// The alternatives in the variant's order, one per kind: a new kind's file form is its record's.
template <int = 0>
constexpr auto json_description(json::Tag<FeatureDef>) {
    return []<std::size_t... I>(std::index_sequence<I...>) {
        // Expanding the pack keeps the indices in order, so the place of an alternative in the
        // description equals FeatureDef's index(). The dispatch by index in feature_json.cpp
        // relies on the same numbering.
        return json::variant_of<FeatureDef>("FeatureDef", feature_json_detail::kind_alternative<I>()...);
    }
    (std::make_index_sequence<kFeatureKindCount>{});
}

// ---- entry points ----

// The pretty file text of one definition at the writer's position; fails only on a path that is
// not UTF-8 (or holds a NUL).
bool write_json_feature_def(json::PrettyJsonWriter& w, const FeatureDef& def);
// The value twin: an object with the kind's name as its one key.
bool value_feature_def(const FeatureDef& def, json::JsonValue& out, json::ValueContext& cx);
// Reads one definition at the reader's position.
bool read_feature_def(json::JsonReader& r, FeatureDef& def);

}  // namespace cad

// The variant types whose alternatives live in nested namespaces, which argument-dependent
// lookup of the alias does not reach.
namespace cad::json {

template <>
struct Description<HemType> {
    // unit("Closed") names no C++ type, so the alternatives match those of the variant by position
    // and must be listed in its order. TearDrop and Rolled have equal member names, which makes
    // the key the only thing that tells them apart in a file.
    static constexpr auto value =
        variant_of<HemType>("HemType", unit("Closed"), unit("Open"),
                            struct_variant("TearDrop", required("angle_deg", &hem_type::TearDrop::angle_deg),
                                           required("radius_mm", &hem_type::TearDrop::radius_mm)),
                            struct_variant("Rolled", required("angle_deg", &hem_type::Rolled::angle_deg),
                                           required("radius_mm", &hem_type::Rolled::radius_mm)));
};

template <>
struct Description<ExtrudeStart> {
    // The newtype takes a member pointer, so the offset stands directly under its key: an offset
    // of 5 is held as "Offset" with the value 5, not as an object with a `value` member.
    // SketchPlane has nothing to carry.
    static constexpr auto value =
        variant_of<ExtrudeStart>("ExtrudeStart", unit("SketchPlane"), newtype("Offset", &extrude_start::Offset::value));
};

template <>
struct Description<ExtrudeEnd> {
    // The first five ends are names without data. UpToFace and UpToVertex hold one value each and
    // put it straight under the key, while OffsetFromSurface has two values and needs an object
    // with `face` and `offset`, both required. As in the other variants, the order has to follow
    // the C++ type.
    static constexpr auto value = variant_of<ExtrudeEnd>(
        "ExtrudeEnd", unit("Blind"), unit("MidPlane"), unit("ThroughAllOneWay"), unit("ThroughAll"), unit("UpToNext"),
        newtype("UpToFace", &extrude_end::UpToFace::value), newtype("UpToVertex", &extrude_end::UpToVertex::value),
        struct_variant("OffsetFromSurface", required("face", &extrude_end::OffsetFromSurface::face),
                       required("offset", &extrude_end::OffsetFromSurface::offset)));
};

template <>
struct Description<RevolveDirection> {
    // Only the second angle is stored in TwoDirections; the first is the revolve's own `angle`.
    // OneDirection still has a name here although Revolve leaves it out, so a file that states it
    // can be read.
    static constexpr auto value = variant_of<RevolveDirection>(
        "RevolveDirection", unit("OneDirection"), unit("MidPlane"),
        struct_variant("TwoDirections", required("angle_2", &revolve_direction::TwoDirections::angle_2)));
};

template <>
struct Description<SplitLineMode> {
    // Each mode carries data, so none is a bare name. Projection and Silhouette both have a
    // `direction` in the DVec3 record form, while Intersection has a plane instead.
    static constexpr auto value = variant_of<SplitLineMode>(
        "SplitLineMode",
        struct_variant("Projection", required("sketch", &split_line_mode::Projection::sketch),
                       required("direction", &split_line_mode::Projection::direction, dvec3)),
        struct_variant("Intersection", required("plane", &split_line_mode::Intersection::plane)),
        struct_variant("Silhouette", required("direction", &split_line_mode::Silhouette::direction, dvec3)));
};

template <>
struct Description<HoleRecess> {
    // "None" is an alternative of its own, not an absent value. UpToNext and Slot holes require
    // their `recess`, so a hole without one has to say None instead of leaving the key out or
    // writing null.
    static constexpr auto value =
        variant_of<HoleRecess>("HoleRecess", unit("None"),
                               struct_variant("Counterbore", required("diameter", &hole_recess::Counterbore::diameter),
                                              required("depth", &hole_recess::Counterbore::depth)),
                               struct_variant("Countersink", required("diameter", &hole_recess::Countersink::diameter),
                                              required("angle", &hole_recess::Countersink::angle)));
};

// The optional lengths of a hole are written as null when absent; the array form must still
// hold them.
template <>
struct Description<HoleKind> {
    // `optional` is used here instead of optional_defaulted because these lengths can stand before
    // required members. A counterbored hole with no depth writes four members, with
    // `depth_or_through` null in second place; an array needs that null too, or `cb_diameter`
    // would move from third place to second. Tapped has two such lengths in a row, so both places
    // must be filled before `cosmetic`. Order and number of alternatives follow the HoleKind
    // variant.
    static constexpr auto value = variant_of<HoleKind>(
        "HoleKind",
        struct_variant("UpToNext", required("diameter", &hole_kind::UpToNext::diameter),
                       required("recess", &hole_kind::UpToNext::recess)),
        struct_variant("Through", required("diameter", &hole_kind::Through::diameter)),
        struct_variant("Blind", required("diameter", &hole_kind::Blind::diameter),
                       required("depth", &hole_kind::Blind::depth)),
        struct_variant("Counterbore", required("diameter", &hole_kind::Counterbore::diameter),
                       optional("depth_or_through", &hole_kind::Counterbore::depth_or_through),
                       required("cb_diameter", &hole_kind::Counterbore::cb_diameter),
                       required("cb_depth", &hole_kind::Counterbore::cb_depth)),
        struct_variant("Countersink", required("diameter", &hole_kind::Countersink::diameter),
                       optional("depth_or_through", &hole_kind::Countersink::depth_or_through),
                       required("cs_diameter", &hole_kind::Countersink::cs_diameter),
                       required("cs_angle", &hole_kind::Countersink::cs_angle)),
        struct_variant("Tapped", required("tap_drill", &hole_kind::Tapped::tap_drill),
                       required("thread", &hole_kind::Tapped::thread),
                       optional("thread_depth", &hole_kind::Tapped::thread_depth),
                       optional("drill_depth", &hole_kind::Tapped::drill_depth),
                       required("cosmetic", &hole_kind::Tapped::cosmetic)),
        struct_variant("Slot", required("width", &hole_kind::Slot::width), required("length", &hole_kind::Slot::length),
                       required("angle", &hole_kind::Slot::angle),
                       optional("depth_or_through", &hole_kind::Slot::depth_or_through),
                       required("recess", &hole_kind::Slot::recess)));
};

// Selects the generic variant codec over FeatureDef's description (used by feature_json*.cpp
// and by the description checks).
struct FeatureDefBody {};

// Compiled in feature_json*.cpp (see the top of this file).
template <>
struct Codec<FeatureDef, Auto> {
    // Named only: using its members here would instantiate it, description and all, in every unit
    // that includes this header.
    using Generic = Codec<FeatureDef, FeatureDefBody>;

    // Because this specialisation is the one chosen by default, code that handles a FeatureDef as
    // a member reaches the functions in feature_json.cpp without naming them. The body codec uses
    // another selector, FeatureDefBody, so it does not come back here and loop.
    static bool write(PrettyJsonWriter& w, const FeatureDef& v) { return write_json_feature_def(w, v); }
    static bool value(const FeatureDef& v, JsonValue& out, ValueContext& cx) { return value_feature_def(v, out, cx); }
    // Success or failure is passed on unchanged. This layer does not restore v, so a caller should
    // not rely on its earlier content after false.
    static bool read(JsonReader& r, FeatureDef& v) { return read_feature_def(r, v); }
};

}  // namespace cad::json
