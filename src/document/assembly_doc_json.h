#pragma once
// File forms of the assembly document and of the records it holds: one description per record,
// from which the file writer, the value tree (assembly comparisons, fingerprints, the test
// report) and the reader with its exact error texts all come. The assembly file layer embeds
// the document record in its envelope through Codec<AssemblyDoc>; everything else goes through
// the entry points of assembly_doc.h.
//
// What a file may leave out: a component's appearance, display mode and configuration, and a
// mate's five reference states (lock rotation, gear, rack and pinion, screw, hinge), each only
// while absent. Every other optional member is written as null. On reading, the document's
// `meta` and `components`, a component's `id`, `name`, `part_path` and `transform`, a mate's
// `id`, `name`, `kind`, `a`, `b` and `suppressed` and a display state's `name` are required; the
// rest of those records take the values of a new record (a visible, free component; a mate
// aligned `closest`), and a configuration may leave out either set. Of the exploded view only
// `exploded` may be left out (collapsed); explode steps, patterns, placements and the small
// records of a mate need every member but a reference state's `phase`.
//
// The AssemblyDoc codec is compiled once (assembly_doc_json*.cpp).

#include <string_view>

#include "document/assembly_doc.h"
#include "document/document_json.h"
#include "json/codec.h"
#include "json/describe.h"
#include "json/forwarding_codec.h"

namespace cad::json {

// A stored path is its text.
template <class G>
struct Codec<RelativePath, G> {
    using Path = Codec<std::filesystem::path, Auto>;
    static bool write(PrettyJsonWriter& w, const RelativePath& v) { return Path::write(w, v.path); }
    static bool value(const RelativePath& v, JsonValue& out, ValueContext& cx) { return Path::value(v.path, out, cx); }
    static bool read(JsonReader& r, RelativePath& v) { return Path::read(r, v.path); }
};

}  // namespace cad::json

namespace cad {

template <int = 0>
constexpr auto json_description(json::Tag<ComponentDisplayMode>) {
    return named_enumeration<ComponentDisplayMode>();
}
template <int = 0>
constexpr auto json_description(json::Tag<MateEntityKind>) {
    return named_enumeration<MateEntityKind>();
}
template <int = 0>
constexpr auto json_description(json::Tag<MateAlignment>) {
    return named_enumeration<MateAlignment>();
}

template <int = 0>
constexpr auto json_description(json::Tag<Transform>) {
    using namespace json;
    return record<Transform>("Transform", required("rotation", &Transform::rotation),
                             required("translation", &Transform::translation));
}

template <int = 0>
constexpr auto json_description(json::Tag<PatternInstanceId>) {
    using namespace json;
    return record<PatternInstanceId>("PatternInstanceId", required("pattern", &PatternInstanceId::pattern),
                                     required("index", &PatternInstanceId::index));
}

template <int = 0>
constexpr auto json_description(json::Tag<ComponentInstance>) {
    using namespace json;
    using C = ComponentInstance;
    return record<C>("ComponentInstance", required("id", &C::id), required("name", &C::name),
                     required("part_path", &C::part_path), required("transform", &C::transform),
                     defaulted("fixed", &C::fixed), defaulted("custom_properties", &C::custom_properties),
                     defaulted("visible", &C::visible), defaulted("suppressed", &C::suppressed),
                     optional_defaulted("appearance", &C::appearance).omit_when(is_none),
                     optional_defaulted("display_mode", &C::display_mode).omit_when(is_none),
                     defaulted("transparent", &C::transparent),
                     optional_defaulted("configuration", &C::configuration).omit_when(is_none),
                     defaulted("flexible", &C::flexible), defaulted("flexible_poses", &C::flexible_poses));
}

template <int = 0>
constexpr auto json_description(json::Tag<EntityRef>) {
    using namespace json;
    return record<EntityRef>("EntityRef", required("kind", &EntityRef::kind),
                             required("signature", &EntityRef::signature));
}

template <int = 0>
constexpr auto json_description(json::Tag<RotationLock>) {
    using namespace json;
    return record<RotationLock>("RotationLock", required("relative_rotation", &RotationLock::relative_rotation));
}

template <int = 0>
constexpr auto json_description(json::Tag<GearReference>) {
    using namespace json;
    return record<GearReference>("GearReference", required("rotation_a", &GearReference::rotation_a),
                                 required("rotation_b", &GearReference::rotation_b),
                                 defaulted("phase", &GearReference::phase));
}

template <int = 0>
constexpr auto json_description(json::Tag<RackPinionReference>) {
    using namespace json;
    return record<RackPinionReference>(
        "RackPinionReference", required("rotation_pinion", &RackPinionReference::rotation_pinion),
        required("rack_origin", &RackPinionReference::rack_origin), defaulted("phase", &RackPinionReference::phase));
}

template <int = 0>
constexpr auto json_description(json::Tag<ScrewReference>) {
    using namespace json;
    return record<ScrewReference>("ScrewReference", required("rotation_b", &ScrewReference::rotation_b),
                                  required("axis_origin_b", &ScrewReference::axis_origin_b),
                                  defaulted("phase", &ScrewReference::phase));
}

template <int = 0>
constexpr auto json_description(json::Tag<HingeReference>) {
    using namespace json;
    return record<HingeReference>("HingeReference", required("relative_rotation", &HingeReference::relative_rotation));
}

template <int = 0>
constexpr auto json_description(json::Tag<SlotDef>) {
    using namespace json;
    return record<SlotDef>("SlotDef", required("origin", &SlotDef::origin), required("dir", &SlotDef::dir),
                           required("length", &SlotDef::length), required("normal", &SlotDef::normal));
}

template <int = 0>
constexpr auto json_description(json::Tag<MateDef>) {
    using namespace json;
    using M = MateDef;
    return record<M>("MateDef", required("id", &M::id), required("name", &M::name), required("kind", &M::kind),
                     required("a", &M::a), required("b", &M::b), required("suppressed", &M::suppressed),
                     optional_defaulted("min", &M::min), optional_defaulted("max", &M::max),
                     optional_defaulted("a2", &M::a2), optional_defaulted("b2", &M::b2),
                     optional_defaulted("mirror_plane", &M::mirror_plane),
                     optional_defaulted("lock_transform", &M::lock_transform), defaulted("alignment", &M::alignment),
                     optional_defaulted("lock_rotation", &M::lock_rotation).omit_when(is_none),
                     optional_defaulted("gear_reference", &M::gear_reference).omit_when(is_none),
                     optional_defaulted("rack_pinion_reference", &M::rack_pinion_reference).omit_when(is_none),
                     optional_defaulted("screw_reference", &M::screw_reference).omit_when(is_none),
                     optional_defaulted("hinge_reference", &M::hinge_reference).omit_when(is_none),
                     optional_defaulted("slot", &M::slot));
}

template <int = 0>
constexpr auto json_description(json::Tag<LinearPatternDef>) {
    using namespace json;
    return record<LinearPatternDef>("LinearPatternDef", required("direction", &LinearPatternDef::direction),
                                    required("spacing", &LinearPatternDef::spacing),
                                    required("count", &LinearPatternDef::count));
}

template <int = 0>
constexpr auto json_description(json::Tag<CircularPatternDef>) {
    using namespace json;
    return record<CircularPatternDef>("CircularPatternDef", required("axis_origin", &CircularPatternDef::axis_origin),
                                      required("axis_dir", &CircularPatternDef::axis_dir),
                                      required("total_angle_deg", &CircularPatternDef::total_angle_deg),
                                      required("count", &CircularPatternDef::count));
}

template <int = 0>
constexpr auto json_description(json::Tag<MirrorPatternDef>) {
    using namespace json;
    return record<MirrorPatternDef>("MirrorPatternDef", required("plane_point", &MirrorPatternDef::plane_point),
                                    required("plane_normal", &MirrorPatternDef::plane_normal));
}

template <int = 0>
constexpr auto json_description(json::Tag<ComponentPattern>) {
    using namespace json;
    return record<ComponentPattern>(
        "ComponentPattern", required("id", &ComponentPattern::id), required("name", &ComponentPattern::name),
        required("seed", &ComponentPattern::seed), required("kind", &ComponentPattern::kind));
}

template <int = 0>
constexpr auto json_description(json::Tag<ExplodedStep>) {
    using namespace json;
    return record<ExplodedStep>(
        "ExplodedStep", required("name", &ExplodedStep::name), required("components", &ExplodedStep::components),
        required("direction", &ExplodedStep::direction), required("distance", &ExplodedStep::distance));
}

template <int = 0>
constexpr auto json_description(json::Tag<ExplodedView>) {
    using namespace json;
    return record<ExplodedView>("ExplodedView", required("steps", &ExplodedView::steps),
                                defaulted("exploded", &ExplodedView::exploded));
}

template <int = 0>
constexpr auto json_description(json::Tag<AssemblyConfiguration>) {
    using namespace json;
    using C = AssemblyConfiguration;
    return record<C>("AssemblyConfiguration", defaulted("suppressed_components", &C::suppressed_components),
                     defaulted("suppressed_mates", &C::suppressed_mates));
}

template <int = 0>
constexpr auto json_description(json::Tag<AssemblyDisplayState>) {
    using namespace json;
    using S = AssemblyDisplayState;
    return record<S>("AssemblyDisplayState", required("name", &S::name), defaulted("visibility", &S::visibility),
                     defaulted("color_overrides", &S::color_overrides), defaulted("display_modes", &S::display_modes),
                     defaulted("transparency", &S::transparency));
}

template <int = 0>
constexpr auto json_description(json::Tag<AssemblyDoc>) {
    using namespace json;
    using D = AssemblyDoc;
    return record<D>("AssemblyDoc", required("meta", &D::meta), defaulted("custom_properties", &D::custom_properties),
                     required("components", &D::components), defaulted("mates", &D::mates),
                     defaulted("exploded_view", &D::exploded_view), defaulted("patterns", &D::patterns),
                     defaulted("named_views", &D::named_views), defaulted("display_states", &D::display_states),
                     optional_defaulted("active_display_state", &D::active_display_state),
                     defaulted("configurations", &D::configurations),
                     optional_defaulted("active_configuration", &D::active_configuration));
}

}  // namespace cad

namespace cad::json {

template <>
struct Description<SlotMode> {
    static constexpr auto value = variant_of<SlotMode>("SlotMode", unit("free"), unit("center"),
                                                       newtype("along_distance", &slot_mode::AlongDistance::value),
                                                       newtype("percent", &slot_mode::Percent::value));
};

template <>
struct Description<MateKind> {
    static constexpr auto value = variant_of<MateKind>(
        "MateKind", unit("coincident"), unit("concentric"), newtype("distance", &mate_kind::Distance::value),
        newtype("angle", &mate_kind::Angle::value), unit("parallel"), unit("perpendicular"), unit("width"),
        unit("symmetric"), unit("tangent"), unit("lock"),
        // The struct kinds are spelled in lower case in files but named by their declared
        // names in the reader's texts ("struct variant MateKind::RackPinion with 2 elements").
        struct_variant("Gear", required("ratio", &mate_kind::Gear::ratio),
                       defaulted("reverse", &mate_kind::Gear::reverse))
            .spelled("gear"),
        struct_variant("RackPinion", required("pitch_radius", &mate_kind::RackPinion::pitch_radius),
                       defaulted("reverse", &mate_kind::RackPinion::reverse))
            .spelled("rack_pinion"),
        struct_variant("Screw", required("pitch", &mate_kind::Screw::pitch),
                       defaulted("left_hand", &mate_kind::Screw::left_hand))
            .spelled("screw"),
        unit("hinge"), struct_variant("Slot", required("mode", &mate_kind::Slot::mode)).spelled("slot"));
};

template <>
struct Description<ComponentPatternKind> {
    static constexpr auto value = variant_of<ComponentPatternKind>("ComponentPatternKind", newtype("Linear"),
                                                                   newtype("Circular"), newtype("Mirror"));
};

// The records that the entry points and the file-form tests read or write on their own, compiled
// once each (assembly_doc_json_records.cpp, _views.cpp, _mates.cpp, _mate_parts.cpp) instead of in
// every caller; the AssemblyDoc codec calls them too.
struct AssemblyCodecBody {};

CAD_JSON_OUT_OF_LINE_CODEC(Transform)
CAD_JSON_OUT_OF_LINE_CODEC(ComponentInstance)
CAD_JSON_OUT_OF_LINE_CODEC(ComponentPattern)
CAD_JSON_OUT_OF_LINE_CODEC(ExplodedStep)
CAD_JSON_OUT_OF_LINE_CODEC(ExplodedView)
CAD_JSON_OUT_OF_LINE_CODEC(AssemblyDisplayState)
CAD_JSON_OUT_OF_LINE_CODEC(AssemblyConfiguration)
CAD_JSON_OUT_OF_LINE_CODEC(EntityRef)
CAD_JSON_OUT_OF_LINE_CODEC(RotationLock)
CAD_JSON_OUT_OF_LINE_CODEC(GearReference)
CAD_JSON_OUT_OF_LINE_CODEC(HingeReference)
CAD_JSON_OUT_OF_LINE_CODEC(SlotDef)
CAD_JSON_OUT_OF_LINE_CODEC(MateDef)

// Compiled once, in assembly_doc_json*.cpp.
template <>
struct Codec<AssemblyDoc, Auto> {
    static bool write(PrettyJsonWriter& w, const AssemblyDoc& v);
    static bool value(const AssemblyDoc& v, JsonValue& out, ValueContext& cx);
    static bool read(JsonReader& r, AssemblyDoc& v);
};

}  // namespace cad::json
