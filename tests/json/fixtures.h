/*
 * Pairs each test type with a constexpr description that ties its members or alternatives to their
 * JSON names. Most descriptions are overloads of `json_description` on `json::Tag<T>`, which
 * argument-dependent lookup can find because they stand in the namespace of the type or of its
 * alternatives; `Shape` needs a specialisation instead. Member pointers carry the names of record
 * fields, while enumerators and variant alternatives are matched by their order. A type and its
 * description therefore have to be changed together. The defaulted comparisons let a test compare
 * a value read back with the one written.
 */
#pragma once
// Small test-only records described the way the document modules describe theirs: nested
// records, optional and defaulted members, members left out when empty, maps keyed by ids,
// texts, counts and enumerations, id sets, f32 colours, vectors, plain enumerations, variants
// with unit, newtype and struct alternatives (one of them recursive through a box), and
// lower-case spellings beside declared names.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "json/describe.h"

namespace cad::jtest {

// A value-semantic box as the document modules keep one (copying copies the value).
template <class T>
class Box {
public:
    // The box is never empty: each constructor allocates a value, so dereferencing needs no null
    // check.
    Box() : p_(new T()) {}
    Box(const T& v) : p_(new T(v)) {}
    // Moves the value into a new allocation. Declaring the copy constructor leaves `Box` without a
    // move constructor, so moving a box copies it and the source keeps its value.
    Box(T&& v) : p_(new T(std::move(v))) {}
    Box(const Box& o) : p_(new T(*o)) {}
    // Assigns through the pointer and keeps the allocation, so references to the held value stay
    // valid and the two boxes never share one.
    Box& operator=(const Box& o) {
        if (this != &o) *p_ = *o;
        return *this;
    }
    ~Box() { delete p_; }
    T& operator*() { return *p_; }
    const T& operator*() const { return *p_; }
    // Compares the held values, not the pointers. The defaulted comparison of `PlaneOffset` relies
    // on this to compare whole chains of planes.
    friend bool operator==(const Box& a, const Box& b) { return *a == *b; }

private:
    T* p_;
};

enum class Units : std::uint8_t { Millimeters, Centimeters, Meters, Inches, Feet };
constexpr auto json_description(json::Tag<Units>) {
    // The strings carry no enumerator values, so position pairs them: `Feet` has value 4 and is
    // the fifth string. Reordering either list alone would give values the wrong names.
    return json::enumeration<Units>("UnitSystem", "Millimeters", "Centimeters", "Meters", "Inches", "Feet");
}

enum class Series : std::uint8_t { Coarse, Fine };
constexpr auto json_description(json::Tag<Series>) {
    return json::enumeration<Series>("ThreadSeries", "Coarse", "Fine");
}

enum class Orientation : std::uint8_t { Front, Top, Right, Isometric };
// A name table kept beside the enumeration serves its description.
inline constexpr std::array<std::string_view, 4> kOrientationNames{"Front", "Top", "Right", "Isometric"};
constexpr auto json_description(json::Tag<Orientation>) {
    return json::enumeration<Orientation>("StandardViewOrientation", kOrientationNames);
}

enum class TopoKind : std::uint8_t { Face, Edge, Vertex };
constexpr auto json_description(json::Tag<TopoKind>) {
    return json::enumeration<TopoKind>("TopoKind", "Face", "Edge", "Vertex");
}

struct TopoHint {
    Vec3 point{};
    std::optional<Vec3> direction;
    double measure = 0.0;
    std::uint32_t index_at_creation = 0;
    friend bool operator==(const TopoHint&, const TopoHint&) = default;
};
constexpr auto json_description(json::Tag<TopoHint>) {
    return json::record<TopoHint>("TopoHint", json::required("point", &TopoHint::point, json::dvec3),
                                  json::optional("direction", &TopoHint::direction, json::dvec3),
                                  json::required("measure", &TopoHint::measure),
                                  json::required("index_at_creation", &TopoHint::index_at_creation));
}

struct GeometryRef {
    FeatureId owning_feature;
    TopoKind kind = TopoKind::Face;
    TopoHint hint;
    friend bool operator==(const GeometryRef&, const GeometryRef&) = default;
};
constexpr auto json_description(json::Tag<GeometryRef>) {
    return json::record<GeometryRef>("GeometryRef", json::required("owning_feature", &GeometryRef::owning_feature),
                                     json::required("kind", &GeometryRef::kind),
                                     json::required("hint", &GeometryRef::hint));
}

// The version probe: one member, everything else skipped.
struct Envelope {
    std::uint32_t format_version = 0;
    friend bool operator==(const Envelope&, const Envelope&) = default;
};
constexpr auto json_description(json::Tag<Envelope>) {
    return json::record<Envelope>("FormatEnvelope", json::required("format_version", &Envelope::format_version));
}

struct Appearance {
    Vec3f color{};
    float roughness = 0.5f;
    friend bool operator==(const Appearance&, const Appearance&) = default;
};
constexpr auto json_description(json::Tag<Appearance>) {
    // The default for `roughness` is written twice, in the struct and here. The two must agree, or
    // a default-made value and one read without the member would differ.
    return json::record<Appearance>("Appearance", json::required("color", &Appearance::color),
                                    json::defaulted_to("roughness", &Appearance::roughness, 0.5f));
}

// All members defaulted: a short array leaves the rest at their defaults.
struct Configuration {
    std::set<FeatureId> suppressed;
    std::map<std::string, std::string> global_overrides;
    friend bool operator==(const Configuration&, const Configuration&) = default;
};
constexpr auto json_description(json::Tag<Configuration>) {
    return json::record<Configuration>("Configuration", json::defaulted("suppressed", &Configuration::suppressed),
                                       json::defaulted("global_overrides", &Configuration::global_overrides));
}

// A defaulted member before a required one (the array-form index names the required one).
struct Row {
    double spacing = 1.0;
    std::uint32_t count = 0;
    std::optional<double> angle;
    std::optional<double> radius;
    friend bool operator==(const Row&, const Row&) = default;
};
constexpr auto json_description(json::Tag<Row>) {
    // `angle` and `radius` have the same C++ type but are described by `optional` and
    // `optional_defaulted`, so one record covers both kinds. In array form `count` is at index 1,
    // behind the defaulted `spacing`.
    return json::record<Row>("Row", json::defaulted_to("spacing", &Row::spacing, 1.0),
                             json::required("count", &Row::count), json::optional("angle", &Row::angle),
                             json::optional_defaulted("radius", &Row::radius));
}

struct Sample {
    std::string name;
    // JSON object keys are strings, so the maps keyed by ids, integers and enumerators need their
    // keys turned into text and back, unlike `globals`.
    std::map<BodyId, bool> visibility;
    std::map<std::string, std::string> globals;
    std::map<std::uint64_t, Vec2> origins;
    std::map<Orientation, double> cells;
    std::set<BodyId> bodies;
    std::vector<GeometryRef> refs;
    std::optional<double> radius;
    std::optional<std::string> label;
    Units units = Units::Millimeters;
    Vec3f color{};
    std::uint8_t precision = 2;
    std::filesystem::path file;
    char32_t mark = U'A';
    std::optional<Series> series;
    friend bool operator==(const Sample&, const Sample&) = default;
};
constexpr auto json_description(json::Tag<Sample>) {
    using namespace json;
    // Only `name` and `color` are required. The four members with `omit_when` are left out in just
    // the state an absent member reads back as: empty, none or `Millimeters`, which is enumerator
    // 0. A rule that held for another value would lose that value on a round trip.
    return record<Sample>(
        "Sample", required("name", &Sample::name), defaulted("visibility", &Sample::visibility),
        defaulted("globals", &Sample::globals), defaulted("origins", &Sample::origins).omit_when(is_empty),
        defaulted("cells", &Sample::cells), defaulted("bodies", &Sample::bodies), defaulted("refs", &Sample::refs),
        optional("radius", &Sample::radius), optional_defaulted("label", &Sample::label).omit_when(is_none),
        defaulted("units", &Sample::units).omit_when(equals<Units::Millimeters>), required("color", &Sample::color),
        defaulted_to("precision", &Sample::precision, 2), defaulted("file", &Sample::file).omit_when(is_empty),
        defaulted_to("mark", &Sample::mark, U'A'), optional_defaulted("series", &Sample::series));
}

// ---- a recursive variant with unit, newtype and struct alternatives ----

enum class RefPlane : std::uint8_t { XY, YZ, XZ };
constexpr auto json_description(json::Tag<RefPlane>) {
    return json::enumeration<RefPlane>("RefPlane", "XY", "YZ", "XZ");
}

// Declared ahead because `PlaneOffset` below refers to a type that in turn contains `PlaneOffset`.
struct PlaneRef;
struct PlaneReference {
    RefPlane plane = RefPlane::XY;
    friend bool operator==(const PlaneReference&, const PlaneReference&) = default;
};
struct PlaneOffset {
    // A plane offset from another plane, to any depth. The box holds a pointer, so `PlaneRef` may
    // still be incomplete here; held by value the type would contain itself.
    Box<PlaneRef> base;
    double distance = 0.0;
    friend bool operator==(const PlaneOffset&, const PlaneOffset&) = default;
};
struct PlaneDatum {
    FeatureId feature;
    friend bool operator==(const PlaneDatum&, const PlaneDatum&) = default;
};
struct PlaneSketch {
    friend bool operator==(const PlaneSketch&, const PlaneSketch&) = default;
};
// A struct deriving from the variant, since an alias could not be declared ahead and so could not
// be recursive. `PlaneSketch` must stay in front: a default `PlaneRef` takes the first
// alternative, and with `PlaneOffset` there its box would create another `PlaneRef` without end.
struct PlaneRef : std::variant<PlaneSketch, PlaneReference, GeometryRef, PlaneOffset, PlaneDatum> {
    using variant::variant;
};
constexpr auto json_description(json::Tag<PlaneRef>) {
    using namespace json;
    // The entries follow the order of the variant's alternatives. `Reference` and `Datum` name the
    // single member that forms their payload, while `Face` names none and stands for the whole
    // `GeometryRef`, which has a description of its own.
    return variant_of<PlaneRef>(
        "PlaneRef", unit("SketchPlane"), newtype("Reference", &PlaneReference::plane), newtype("Face"),
        struct_variant("Offset", required("base", &PlaneOffset::base), required("distance", &PlaneOffset::distance)),
        newtype("Datum", &PlaneDatum::feature));
}

// ---- lower-case spellings beside declared names ----

struct Coincident {
    friend bool operator==(const Coincident&, const Coincident&) = default;
};
struct Distance {
    double value = 0.0;
    friend bool operator==(const Distance&, const Distance&) = default;
};
struct RackPinion {
    double pitch_radius = 0.0;
    std::optional<double> phase;
    friend bool operator==(const RackPinion&, const RackPinion&) = default;
};
using MateKind = std::variant<Coincident, Distance, RackPinion>;
constexpr auto json_description(json::Tag<MateKind>) {
    using namespace json;
    // Each alternative gets its own spelling, `rack_pinion` beside `RackPinion`, in the order of
    // the variant. For `Distance` the payload is the bare `value`, not an object with a member of
    // that name.
    return variant_of<MateKind>("MateKind", unit("Coincident").spelled("coincident"),
                                newtype("Distance", &Distance::value).spelled("distance"),
                                struct_variant("RackPinion", required("pitch_radius", &RackPinion::pitch_radius),
                                               optional("phase", &RackPinion::phase))
                                    .spelled("rack_pinion"));
}

// A kernel kind code stored in files by name.
enum class SurfaceKind : std::uint8_t { Plane, Cylinder, Cone, Sphere, Torus, Other };
constexpr auto json_description(json::Tag<SurfaceKind>) {
    return json::enumeration<SurfaceKind>("SurfaceKind", "Plane", "Cylinder", "Cone", "Sphere", "Torus", "Other");
}
struct VertexFace {
    // Held as a plain number but described through `SurfaceKind`, so code 1 goes by the name
    // `Cylinder`. The codes depend on the order of the enumerators above.
    std::uint8_t surface = 0;
    std::optional<Vec3> normal;
    friend bool operator==(const VertexFace&, const VertexFace&) = default;
};
constexpr auto json_description(json::Tag<VertexFace>) {
    using namespace json;
    // `normal` is described as required although its type is optional, unlike `direction` in
    // `TopoHint`.
    return record<VertexFace>("VertexFace", required("surface", &VertexFace::surface, as_enum<SurfaceKind>),
                              required("normal", &VertexFace::normal, dvec3));
}

// A struct alternative whose fields come from its type's own record description.
using Finish = std::variant<PlaneSketch, Appearance>;
constexpr auto json_description(json::Tag<Finish>) {
    using namespace json;
    // `PlaneSketch` serves here only as an empty alternative, under the name `Bare`. `Painted`
    // lists no fields, so a change to the record of `Appearance` changes this form too.
    return variant_of<Finish>("Finish", unit("Bare"), struct_variant("Painted"));
}

}  // namespace cad::jtest

// An alias in an outer namespace over alternatives of a nested one, described by specialisation.
namespace cad::jtest::shapes {
// The alternatives live in `shapes`, so argument-dependent lookup for a variant of them searches
// `shapes` and `std` but not `cad::jtest`, where the alias stands. An alias adds no namespace of
// its own to that lookup.
struct Dot {
    friend bool operator==(const Dot&, const Dot&) = default;
};
struct Ring {
    double radius = 0.0;
    friend bool operator==(const Ring&, const Ring&) = default;
};
}  // namespace cad::jtest::shapes
namespace cad::jtest {
using Shape = std::variant<shapes::Dot, shapes::Ring>;
}
// A specialisation has to be declared in a namespace that encloses the template, hence at global
// scope after `cad::jtest` is closed. It must also come before the first use that would
// instantiate `Description` for this variant.
template <>
struct cad::json::Description<cad::jtest::Shape> {
    static constexpr auto value = json::variant_of<cad::jtest::Shape>(
        "Shape", json::unit("Dot"),
        json::struct_variant("Ring", json::required("radius", &cad::jtest::shapes::Ring::radius)));
};
